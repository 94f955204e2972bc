/*
 * Asks the player for a name and stores it once it is accepted. OnMenusShown opens the prompt,
 * OnTextChanged fills the field, and OnBtnSubmit checks the trimmed text before sending it or,
 * without a service, keeping it locally. The state sits behind a shared pointer because the answer
 * can outlive the controller.
 */
#include "game/screens/NamePromptController.h"

#include <algorithm>

#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/audio/AudioController.h"

namespace orv {
namespace {

using K = PersistentConstants;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Characters of a UTF-8 text (continuation bytes are not counted).
size_t CharacterCount(const std::string& s) {
  // Continuation bytes have the form 10xxxxxx: "é" is C3 A9, A9 is skipped, and the count is 1.
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The name everywhere on this device: the profile bar, the player data's copy, the login's name.
void KeepName(const std::string& name) {
  // This key also stops OnMenusShown from asking again.
  PersistentManager::SaveString(K::ManualUserName, name);
  PersistentManager::SaveString(K::Username, name);
  PersistentManager::Save();
  SocialParameters::PlayerName = name;
}

}  // namespace

NamePromptController::NamePromptController() = default;
NamePromptController::~NamePromptController() = default;

std::string NamePromptController::LengthError(const std::string& name) {
  const size_t n = CharacterCount(Trim(name));
  if (n < MIN_LENGTH) return "A name needs at least 3 characters";
  if (n > MAX_LENGTH) return "A name has at most 25 characters";
  // Unsigned bytes keep UTF-8 letters, which are 0x80 and above, out of the control range.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "A name cannot hold control characters";
  return "";
}

void NamePromptController::OnMenusShown() {
  State& s = *state_;
  if (s.view.visible || s.putOff) return;
  if (!PersistentManager::HasKey(K::TutorialComplete) || PersistentManager::HasKey(K::ManualUserName)) return;
  s.view = NamePromptView{};
  s.view.visible = true;
}

// With a two-byte letter at bytes 99 and 100, the cut at 100 would land inside it, so end steps
// back to 99 and the whole letter goes.
void NamePromptController::OnTextChanged(const std::string& text) {
  // Cut at the field's size without splitting a letter.
  size_t end = std::min(text.size(), MAX_FIELD_BYTES);
  while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  state_->view.text = text.substr(0, end);
  state_->view.error.clear();
}

void NamePromptController::OnBtnSubmit() {
  State& s = *state_;
  if (!s.view.visible || s.view.busy) return;
  const std::string name = Trim(s.view.text);
  s.view.error = LengthError(name);
  if (!s.view.error.empty()) return;
  AudioController::PlayUISFX(2);
  LoginManager& lm = LoginManager::Instance();
  if (!lm.Service()) {
    KeepName(name);
    s.view.visible = false;
    return;
  }
  // Set before the call, so that an answer arriving inside UpdateName still ends with busy off.
  s.view.busy = true;
  std::weak_ptr<State> weak = state_;
  lm.UpdateName(name, true, [weak, name](bool ok, const std::string& message) {
    // Kept before the lock: an accepted name is stored even when the prompt is already gone.
    if (ok) KeepName(name);
    auto st = weak.lock();
    if (!st) return;
    st->view.busy = false;
    if (ok) {
      st->view.visible = false;
    } else {
      st->view.error = "The name was not saved: " + (message.empty() ? std::string("please try again") : message);
    }
  });
}

void NamePromptController::OnBtnLater() {
  // Nothing here clears putOff, so it holds for this controller's lifetime.
  state_->putOff = true;
  state_->view.visible = false;
}

}  // namespace orv
