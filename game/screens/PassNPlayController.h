#pragma once
#include <functional>
#include <string>


namespace orv {

// The coin side of starting a pass-and-play match: the local wallet, the fee and the backend
// charge. The economy's adapter implements it.
class IPassAndPlayFee {
 public:
  virtual ~IPassAndPlayFee() = default;
  virtual int Chips() const = 0;
  virtual int PracticeFee() const = 0;
  // Lowers the local balance (unchanged when the balance is smaller).
  virtual void DecreaseChipsByAmount(int amount) = 0;
  // Charges the fee at the backend (a failed charge is owed for the next login), then lowers the
  // local balance and calls startMatch; opens the store instead when the balance is short.
  virtual void ChargePassAndPlayFee(std::function<void()> startMatch, std::function<void()> openStore) = 0;
};

// What the window draws of the pass-and-play page (pager page 4).
struct PassNPlayView {
  std::string player1Name, player2Name;  // the two input fields
  int editingField = -1;                 // 0 or 1 while a field is typed into (it moves up), else -1
  bool isGameDesignEnabled = true;       // the rest of the menu is shown
  bool playInteractable = true;
  bool continueVisible = false;          // offline: back to the start-up screen to sign in
};

// What the page asks of the screens; every hook is optional.
struct PassNPlayHooks {
  std::function<void()> openStore;
  std::function<void()> showLoading;
  std::function<void(const std::string&, const std::string&)> startGameWithNames;
  std::function<void()> hideMenuPages;
  std::function<void()> backToStartup;
  std::function<void(const std::string&, float)> toast;  // text, seconds
  std::function<void(const std::string&)> analytics;     // event name
  std::function<void(int)> playUISFX;
};

// The pass-and-play set-up page: the two names, the fee and the start of the match.
class PassNPlayController {
 public:
  PassNPlayController(IPassAndPlayFee& fee, PassNPlayHooks hooks = {});

  // The page opens; synced is whether the account is synchronised with the backend.
  void Open(bool synced);
  // The fields' change handlers: every change is stored.
  void Player1NameChanged(const std::string& text);
  void Player2NameChanged(const std::string& text);
  // Which field is being typed into (-1 none); the window reports it each frame.
  void SetEditingField(int field);
  // The play button.
  void OnBtnPassNPlay();
  // Offline Continue: back to sign in.
  void OnBtnContinue();
  // The main menu's pass-and-play button: fixed names, local fee only.
  void OnBtnMainMenuPassAndPlay();

  const PassNPlayView& View() const { return view_; }

 private:
  IPassAndPlayFee& fee_;
  PassNPlayHooks hooks_;
  PassNPlayView view_;
  bool editSoundPlayed_ = false;
};

}  // namespace orv
