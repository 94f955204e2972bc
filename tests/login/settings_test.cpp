// The settings screen's social button against a real server: signing in from the menus links the
// guest's account, signing out returns to the guest, or to the start-up without one.
#include "LoginFixture.h"
#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/screens/SettingsController.h"
#include "host/net/HeadlessBoot.h"
#ifdef ORVANEL_HAVE_PICTURE_DECODER
#include "host/image/SdlImageDecoder.h"
#endif

namespace orv::logintest {
namespace {

using K = PersistentConstants;
using Social = SettingsView::Social;

// A start that reaches the menus, and the settings screen on them.
struct Menus {
  Menus(const std::string& dir, const std::string& url, std::optional<std::pair<std::string, std::string>> social = {})
      : storage(dir), boot({url, "", std::move(social), 30.0}) {
    GameConfig::ResetInstance();
#ifdef ORVANEL_HAVE_PICTURE_DECODER
    SetPictureDecoder(&pictures);
#endif
    ok = boot.Run(Shipped());
    if (ok) boot.Settle();
    settings = std::make_unique<SettingsController>(
        SettingsHooks{[] { return true; }, [this] { ++backToStartup; }});
  }
  ~Menus() {
    settings.reset();  // before the boot drops the login manager
    SetPictureDecoder(nullptr);
  }
  // Downloads start from the loop's sequences: frames between the waits let each one begin.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      boot.Frame();
      boot.Settle();
    }
  }
#ifdef ORVANEL_HAVE_PICTURE_DECODER
  SdlImageDecoder pictures;
#endif
  HostStorage storage;
  HeadlessBoot boot;
  bool ok = false;
  int backToStartup = 0;
  std::unique_ptr<SettingsController> settings;
};

TEST_F(LoginFixture, SigningInFromSettingsLinksTheGuestAndSigningOutGoesBackToIt) {
  ASSERT_EQ(Api().post("/social/v1/signup", {{"name", "Dana"}, {"password", "secret-dana"}}).status, 200);
  const int32_t start = StartingCoins();  // before the game's settings are installed
  const std::string dir = GameDir();
  Menus m(dir, Url());
  ASSERT_TRUE(m.ok) << m.boot.Reason();
  const std::string id = SocialParameters::BackendId;
  const std::string guestName = SocialParameters::PlayerName;
  const std::string ticket = m.boot.Ticket();
  AddCoins(ticket, 300);
  EXPECT_EQ(m.settings->View().social, Social::Guest);
  EXPECT_EQ(m.settings->View().socialButton, "Sign in");

  // A wrong password: the screen says so and the device stays a guest.
  m.settings->OnBtnSocial("Dana", "wrong");
  EXPECT_EQ(m.settings->View().social, Social::SigningIn);
  m.Settle();
  EXPECT_EQ(m.settings->View().social, Social::Failed);
  EXPECT_FALSE(PersistentManager::HasKey(K::PlayViaSocialnet));

  // The social account has no backend account: it is linked to the guest, who keeps the account.
  m.settings->OnBtnSocial("Dana", "secret-dana");
  m.Settle();
  EXPECT_EQ(m.settings->View().social, Social::SignedIn) << m.settings->View().status;
  EXPECT_EQ(m.settings->View().account, "Signed in as Dana");
  EXPECT_EQ(m.settings->View().socialButton, "Sign out");
  EXPECT_TRUE(PersistentManager::HasKey(K::PlayViaSocialnet));
  EXPECT_EQ(SocialParameters::BackendId, id);
  EXPECT_EQ(SocialParameters::loginType, LoginType::Socialnet);
#ifdef ORVANEL_HAVE_PICTURE_DECODER
  // The provider's picture is the profile picture.
  EXPECT_EQ(PersistentManager::GetString(K::CurrentAvatarId, ""), "0");
  EXPECT_EQ(SocialParameters::ProfileImage.width, 128);
#endif
  // The backend has the new profile and login type, and the balance was read again.
  EXPECT_EQ(Api().get("/v1/me/data", ticket).json["data"].value("LoginType", ""), "Socialnet");
  const auto profile = Api().get("/v1/me/profile", ticket).json;
  EXPECT_EQ(profile.value("displayName", ""), "Dana");
  EXPECT_EQ(profile.value("avatarUrl", ""), SocialParameters::AvatarUrl);
  EXPECT_FALSE(SocialParameters::AvatarUrl.empty());
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), start + 300);

  // Signing out keeps the player in the menus as the guest.
  m.settings->OnBtnSocial("", "");
  EXPECT_EQ(m.settings->View().social, Social::Guest);
  EXPECT_EQ(m.settings->View().account, "Playing as " + guestName + " (guest)");
  EXPECT_FALSE(PersistentManager::HasKey(K::PlayViaSocialnet));
  EXPECT_EQ(SocialParameters::loginType, LoginType::Guest);
  EXPECT_EQ(m.backToStartup, 0);
  EXPECT_EQ(LoginManager::Instance().currentState, CurrentState::Sync);
}

TEST_F(LoginFixture, SigningOutWithoutAGuestAccountReturnsToTheStartUp) {
  ASSERT_EQ(Api().post("/social/v1/signup", {{"name", "Eve"}, {"password", "secret-eve"}}).status, 200);
  Menus m(GameDir(), Url(), std::make_pair(std::string("Eve"), std::string("secret-eve")));
  ASSERT_TRUE(m.ok) << m.boot.Reason();
  ASSERT_FALSE(PersistentManager::HasKey(K::PlayAsGuest));
  EXPECT_EQ(m.settings->View().social, Social::SignedIn);
  m.settings->OnBtnSocial("", "");
  EXPECT_EQ(m.backToStartup, 1);
  EXPECT_EQ(LoginManager::Instance().currentState, CurrentState::None);
  EXPECT_FALSE(PersistentManager::HasKey(K::PlayViaSocialnet));
}

}  // namespace
}  // namespace orv::logintest
