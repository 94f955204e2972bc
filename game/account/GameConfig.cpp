/*
 * Gives the player's settings a typed face over the settings store. Getters read the store on
 * every call and setters write straight to it, so the object caches no setting; numeric values are
 * checked or clamped in both directions. The viewed-event list is different: it is held in memory
 * and written back whole whenever an id is added. The constructor derives the static camera limits
 * from the screen's aspect, and CameraXForTableSize later works from those statics. Listeners are
 * told of changes only after the new state is in place.
 */
#include "game/account/GameConfig.h"

#include <algorithm>
#include <cmath>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentList.h"
#include "game/account/PersistentManager.h"
#include "game/platform/Device.h"
#include "game/platform/Engine.h"

namespace orv {
namespace {
using K = PersistentConstants;

// The holder is a local static, built on the first call, so code that runs during static
// initialisation can use it too.
std::unique_ptr<GameConfig>& Slot() {
  static std::unique_ptr<GameConfig> instance;
  return instance;
}

// A stored volume outside 0..1 (or not a number) is clamped, so a damaged value cannot blow up
// the mixer.
float Volume(std::string_view key, float fallback) {
  // NaN has to be caught before the clamp: it compares false with both bounds, so std::clamp would
  // hand it back unchanged. An infinite value is clamped to 0 or 1.
  const float v = PersistentManager::GetFloat(key, fallback);
  if (std::isnan(v)) return fallback;
  return std::clamp(v, 0.0f, 1.0f);
}
float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

constexpr float WIDE_ASPECT = 1.6f;  // screens wider than this get the fixed wide limits
}  // namespace

GameConfig& GameConfig::Instance() {
  auto& slot = Slot();
  // Plain new is used because the constructor is private and std::make_unique could not call it.
  if (!slot) slot.reset(new GameConfig());
  return *slot;
}

// References obtained earlier from Instance() dangle after this call. The static camera limits
// keep their values until the next Instance() computes them again.
void GameConfig::ResetInstance() { Slot().reset(); }

GameConfig::GameConfig() { ComputeCameraLimits(ScreenAspect()); }

// --- Events ---------------------------------------------------------------------------------------

void GameConfig::InitViewedEvents(const std::vector<std::string>& eventIdsByDate) {
  currentEvents = eventIdsByDate;
  viewdEvents = SplitNonEmpty(PersistentManager::GetString(K::ViewedEvents, ""));
}

void GameConfig::AddViewdEvent(std::string_view eventID) {
  // A known id returns before the save and the callback, so repeated calls cost no write and the
  // stored list gains no duplicates.
  if (std::find(viewdEvents.begin(), viewdEvents.end(), eventID) != viewdEvents.end()) return;
  viewdEvents.emplace_back(eventID);
  // The list is stored before listeners are called, so one that reads the settings store already
  // finds the new id.
  PersistentManager::SaveString(K::ViewedEvents, JoinList(viewdEvents));
  OnEventViewd.Raise();
}

void GameConfig::ViewAllCurrentEvent() {
  const std::vector<std::string> ids = currentEvents;  // a callback may change currentEvents
  for (const auto& id : ids) AddViewdEvent(id);
}

// --- Settings -------------------------------------------------------------------------------------

float GameConfig::SFXVolume() const { return Volume(K::SFXVolume, 1.0f); }
void GameConfig::SetSFXVolume(float volume) { PersistentManager::SetFloat(K::SFXVolume, ClampVolume(volume)); }
float GameConfig::MusicVolume() const { return Volume(K::MusicVolume, 0.2f); }
void GameConfig::SetMusicVolume(float volume) { PersistentManager::SetFloat(K::MusicVolume, ClampVolume(volume)); }
float GameConfig::OpponentSpeakerVolume() const { return Volume(K::OpponentSpeaker, 0.25f); }
void GameConfig::SetOpponentSpeakerVolume(float volume) {
  PersistentManager::SetFloat(K::OpponentSpeaker, ClampVolume(volume));
}
float GameConfig::OpponentMicVolume() const { return Volume(K::OpponentMic, 0.25f); }
void GameConfig::SetOpponentMicVolume(float volume) {
  PersistentManager::SetFloat(K::OpponentMic, ClampVolume(volume));
}

// Aiming divides by the sensitivity, so anything outside 1..3 reads as the default 1.
int32_t GameConfig::CueSensetivity() const {
  const int32_t v = PersistentManager::GetInt(K::CueSensetivity, 1);
  return (v >= 1 && v <= 3) ? v : 1;
}
// Setter and getter treat bad values differently: setting 7 stores 3, the nearest limit, while a 7
// already in the store reads as 1.
void GameConfig::SetCueSensetivity(int32_t value) {
  PersistentManager::SetInt(K::CueSensetivity, std::clamp<int32_t>(value, 1, 3));
}
// Here a stored value out of range moves to the nearest level: 9 reads as 2 and -4 as 0.
int32_t GameConfig::GraphicSettings() const {
  return std::clamp<int32_t>(PersistentManager::GetInt(K::GraphicsSettings, 2), 0, 2);
}
void GameConfig::SetGraphicsSettings(int32_t value) {
  PersistentManager::SetInt(K::GraphicsSettings, std::clamp<int32_t>(value, 0, 2));
}

// Only a stored 1 means on; any other number reads as off.
bool GameConfig::ShouldVibrate() const { return PersistentManager::GetInt(K::ShouldVibrate, 1) == 1; }
void GameConfig::SetVibrate(bool on) { PersistentManager::SetInt(K::ShouldVibrate, on ? 1 : 0); }

float GameConfig::TableSize() const {
  // The fallback is worked out from the current screen on each call, so until a size is saved the
  // default follows a change of aspect. Requiring a positive result also keeps CameraXForTableSize
  // from dividing by zero.
  const float fallback = DefaultTableSize(ScreenAspect());
  const float v = PersistentManager::GetFloat(K::TableSize, fallback);
  return (std::isfinite(v) && v > 0.0f) ? v : fallback;
}
void GameConfig::SaveTableSize(float size) {
  // An unusable size is dropped, which leaves the previously stored one in force.
  if (std::isfinite(size) && size > 0.0f) PersistentManager::SetFloat(K::TableSize, size);
}
std::optional<float> GameConfig::AppliedTableSize() const {
  if (!shouldEnableTableSize) return std::nullopt;
  return TableSize();
}

bool GameConfig::isEnteringRoomFirstTime() const { return !PersistentManager::HasKey(K::FirstTimeRoom); }
void GameConfig::SetIsEnteringRoomFirstTime(bool value) {
  PersistentManager::SaveString(K::FirstTimeRoom, value ? "True" : "False");
}

std::string GameConfig::Player1Name() const { return PersistentManager::GetString(K::Player1Name, "Player 1"); }
void GameConfig::SetPlayer1Name(std::string_view name) { PersistentManager::SaveString(K::Player1Name, name); }
std::string GameConfig::Player2Name() const { return PersistentManager::GetString(K::Player2Name, "Player 2"); }
void GameConfig::SetPlayer2Name(std::string_view name) { PersistentManager::SaveString(K::Player2Name, name); }

// --- Camera limits --------------------------------------------------------------------------------

float GameConfig::ScreenAspect() {
  if (const ICamera* cam = Engine::camera) {
    // Both dimensions must be positive before dividing, so a camera that reports no size yet gets
    // the 16:9 default and LimitsFor is not handed a zero aspect.
    const float w = cam->ScreenWidth(), h = cam->ScreenHeight();
    if (w > 0.0f && h > 0.0f) return w / h;
  }
  return 16.0f / 9.0f;
}

// The comparison is in float: a 16:10 screen's aspect is 1.6f, which is not wider than 1.6f
// (it would be wider than the double 1.6).
GameConfig::CameraLimits GameConfig::LimitsFor(float aspect) {
  if (aspect > WIDE_ASPECT) return {-0.12f, 0.83f, 1.0f};
  // Dividing by the aspect keeps size times aspect constant at 1.456 and 2.24, so the same table
  // width stays in view on narrower screens. At 4:3 the limits come to about 1.092 and 1.68.
  return {-0.18f, 1.456f / aspect, 2.24f / aspect};
}

void GameConfig::ComputeCameraLimits(float aspect) {
  const CameraLimits l = LimitsFor(aspect);
  MinCameraX = l.minCameraX;
  MinOrthoSize = l.minOrthoSize;
  MaxOrthoSize = l.maxOrthoSize;
}

// Goes through LimitsFor and not the static MinOrthoSize, so the answer fits the given aspect
// whatever ComputeCameraLimits last stored.
float GameConfig::DefaultTableSize(float aspect) { return LimitsFor(aspect).minOrthoSize; }

// At the minimum size this gives exactly MinCameraX, and larger sizes bring x nearer to 0: with
// the wide limits, size 1.0 gives -0.12 * 0.83 / 1.0, about -0.0996. The size must not be zero.
float GameConfig::CameraXForTableSize(float size) { return MinCameraX * MinOrthoSize / size; }

// --- Device ---------------------------------------------------------------------------------------

void GameConfig::IsUserInGame(bool value) {
  // Set before raising, so listeners, which get no argument, can read the new value from isInGame.
  isInGame = value;
  IsInGameAction.Raise();
}
void GameConfig::TapVibrate() const {
  if (ShouldVibrate()) Device().Vibrate();
}
void GameConfig::TapVibrateCustom(int milliseconds) const {
  if (ShouldVibrate()) Device().VibrateFor(milliseconds);
}
void GameConfig::TapCancelVibrate() const {
  if (ShouldVibrate()) Device().CancelVibration();
}
void GameConfig::TapPopVibrate() const {
  if (ShouldVibrate()) Device().Haptic(HapticPattern::Pop);
}
void GameConfig::TapPeekVibrate() const {
  if (ShouldVibrate()) Device().Haptic(HapticPattern::Peek);
}
void GameConfig::TapNopeVibrate() const {
  if (ShouldVibrate()) Device().Haptic(HapticPattern::Nope);
}

// --- List encoding --------------------------------------------------------------------------------

std::vector<std::string> GameConfig::SplitString(std::string_view text, std::string_view delimiter) {
  return SplitText(text, delimiter);
}
std::string GameConfig::IntListToDelimitedString(const std::vector<int32_t>& list, std::string_view delimiter) {
  return JoinList(list, delimiter);
}

}  // namespace orv
