// Promotional banners by their per-device counts: shown on each successful download up to the
// count, never while the voice-chat introduction is open, not counted when the download fails.
#include "EconomyFixture.h"
#include "game/economy/BannerViewController.h"
#include "host/headless/ScriptedHttp.h"

namespace orv::test {
namespace {

class BannerTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    SetHttp(&http);
    http.SetResponse(url, ScriptedHttp::Ok("picture-bytes"));
  }
  void TearDown() override {
    SetHttp(nullptr);
    EconomyTest::TearDown();
  }
  bool Show(bool voiceIntro = false) {
    BannerViewController banner;
    banner.ShowBanner(url, 3, "winner7", voiceIntro);
    http.Deliver();
    return banner.Visible();
  }
  ScriptedHttp http;
  const std::string url = "http://127.0.0.1/WinnerBanner.png";
};

TEST_F(BannerTest, ABannerWithCountThreeShowsThreeTimesAndNeverAgain) {
  EXPECT_FALSE(Show(true));  // the voice-chat introduction is open: not shown, not counted
  EXPECT_EQ(BannerViewController::DisplayCount("winner7"), 0);
  http.SetOffline(true);
  EXPECT_FALSE(Show());
  EXPECT_EQ(BannerViewController::DisplayCount("winner7"), 0);
  http.SetOffline(false);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Show()) << i;
  EXPECT_FALSE(Show());
  EXPECT_EQ(BannerViewController::DisplayCount("winner7"), 3);
  EXPECT_EQ(store.GetInt("com.vantorel.bannerCountwinner7"), 3);
}

TEST_F(BannerTest, ABannerDestroyedBeforeItsPictureArrivesIsNeitherShownNorCounted) {
  {
    BannerViewController banner;
    banner.ShowBanner(url, 3, "winner7");
  }
  EXPECT_EQ(http.Deliver(), 0u);
  EXPECT_EQ(BannerViewController::DisplayCount("winner7"), 0);
}

}  // namespace
}  // namespace orv::test
