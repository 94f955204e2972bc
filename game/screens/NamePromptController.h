#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace orv {

struct NamePromptView {
  bool visible = false;
  std::string text;   // what the field holds
  std::string error;  // why the last submit was refused; empty when none
  bool busy = false;  // the backend has the name and has not answered yet
};

// The name prompt: asked once the tutorial is complete and no name was ever typed. The name goes
// to the backend as the display name; once taken it is the player's name here too. Without a
// backend the name is kept on this device only.
class NamePromptController {
 public:
  static constexpr size_t MIN_LENGTH = 3;   // characters, as the backend counts them
  static constexpr size_t MAX_LENGTH = 25;
  static constexpr size_t MAX_FIELD_BYTES = 100;  // what the field takes while typing

  NamePromptController();
  ~NamePromptController();
  NamePromptController(const NamePromptController&) = delete;
  NamePromptController& operator=(const NamePromptController&) = delete;

  // The menus are up: opens the prompt when the tutorial is complete, no name was typed yet and
  // the player has not put it off during this run.
  void OnMenusShown();
  void OnTextChanged(const std::string& text);
  // Checks the length (3 to 25 characters after trimming), then sends the name.
  void OnBtnSubmit();
  // Not now: closed until the menus open again (after the next match).
  void OnBtnLater();

  const NamePromptView& View() const { return state_->view; }

  // The error for a name of this text, or empty when the length is right.
  static std::string LengthError(const std::string& name);

 private:
  struct State {
    NamePromptView view;
    bool putOff = false;
  };
  // Shared with the backend's answer, which may come after the menus are gone.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orv
