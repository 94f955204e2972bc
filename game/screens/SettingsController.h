#pragma once
// The settings screen's account part and the main menu's answer to a social login made from it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/account/LoginTypes.h"

namespace orv {

// What the window draws of the settings screen.
struct SettingsView {
  enum class Social { Guest, SigningIn, SignedIn, Failed };
  bool open = false;
  Social social = Social::Guest;
  bool online = false;          // signing in needs the backend; offline the button rests
  std::string account;          // "Playing as NAME (guest)" / "Signed in as NAME"
  std::string status;           // what the last sign-in or sign-out did; empty when nothing to say
  std::string socialButton;     // "Sign in with an account" or "Sign out"
};

struct SettingsHooks {
  // The menus are online (login state Sync and the connectivity check answering).
  std::function<bool()> online;
  // Signed out with no guest account behind: the start-up scene takes over (its login screen).
  std::function<void()> backToStartup;
};

// Lives while the menus do. Signing in from here runs LoginManager's social login (a guest's
// account gets the social account linked to it); the menu then fetches the social details and
// picture, tells the backend the new profile and login type, reports ConnectSocialnet and reads
// the statistics and the balance again. Signing out returns to the guest, or to the start-up when
// the device has no guest account.
class SettingsController {
 public:
  explicit SettingsController(SettingsHooks hooks);
  ~SettingsController();
  SettingsController(const SettingsController&) = delete;
  SettingsController& operator=(const SettingsController&) = delete;

  void Open();
  void OnBtnClose();
  // Signs in with what the popup asked for, or signs out when signed in socially.
  void OnBtnSocial(const std::string& name, const std::string& password);

  const SettingsView& View();

 private:
  void OnLogin(LoginType type, LoginStatus status, ServerError error);
  void OnPictureAddress(const std::string& url);
  void Refresh();

  SettingsHooks hooks_;
  SettingsView view_;
  bool signingIn_ = false;
  bool awaitingDetails_ = false;  // signed in here; the social name and picture are on their way
  unsigned long long loginHandle_ = 0, nameHandle_ = 0, picHandle_ = 0;
  uint64_t pictureRequest_ = 0;
  // Answers that come after this controller is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orv
