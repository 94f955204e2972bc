/*
 * Checks what GameConfig and PersistentManager store, read back and fall back to, against a
 * settings store held in memory. Both reach the same keys, so a test can write through one and
 * read through the other, or plant a bad value and see what the getter makes of it. GameConfig is
 * a singleton, which the fixture resets around each test, while its static limits and flags are
 * handled inside the tests that touch them. Lists are stored as delimited text, so the splitting
 * and number parsing are checked here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentList.h"
#include "game/account/PersistentManager.h"
#include "game/platform/Engine.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv {
namespace {
using K = PersistentConstants;

// mem is built before SetUp and destroyed after TearDown, so both resets run while the store still
// exists.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { GameConfig::ResetInstance(); }
  void TearDown() override { GameConfig::ResetInstance(); }
  ScopedMemorySettingsStore mem;
  GameConfig& cfg() { return GameConfig::Instance(); }
};

TEST_F(SettingsTest, FreshInstallDefaults) {
  EXPECT_EQ(cfg().SFXVolume(), 1.0f);
  EXPECT_EQ(cfg().MusicVolume(), 0.2f);
  EXPECT_EQ(cfg().OpponentSpeakerVolume(), 0.25f);
  EXPECT_EQ(cfg().OpponentMicVolume(), 0.25f);
  EXPECT_EQ(cfg().CueSensetivity(), 1);
  EXPECT_EQ(cfg().GraphicSettings(), 2);
  EXPECT_TRUE(cfg().ShouldVibrate());
  EXPECT_TRUE(cfg().isEnteringRoomFirstTime());
  EXPECT_EQ(cfg().Player1Name(), "Player 1");
  EXPECT_EQ(cfg().Player2Name(), "Player 2");
  EXPECT_EQ(PersistentManager::GetInt(K::CurrentLevel, 1), 1);
  EXPECT_EQ(PersistentManager::GetInt(K::CurrentXP, 0), 0);
  EXPECT_EQ(mem.store.Size(), 0u) << "reading defaults must not write them";
}

TEST_F(SettingsTest, SettersRoundTripAndDamagedValuesFallBack) {
  cfg().SetSFXVolume(0.5f);
  cfg().SetCueSensetivity(3);
  cfg().SetGraphicsSettings(0);
  cfg().SetVibrate(false);
  cfg().SetPlayer1Name("Ann");
  EXPECT_EQ(cfg().SFXVolume(), 0.5f);
  EXPECT_EQ(cfg().CueSensetivity(), 3);
  EXPECT_EQ(cfg().GraphicSettings(), 0);
  EXPECT_FALSE(cfg().ShouldVibrate());
  EXPECT_EQ(PersistentManager::GetInt(K::ShouldVibrate), 0);
  EXPECT_EQ(cfg().Player1Name(), "Ann");

  // Values written by hand or by an older build: aiming divides by the sensitivity, so 0 must
  // never come out; volumes stay in 0..1.
  PersistentManager::SetInt(K::CueSensetivity, 0);
  PersistentManager::SetInt(K::GraphicsSettings, 9);
  // NaN compares false with everything, so a range test written as "below 0 or above 1" would let
  // it through; the getter has to return the default 0.2 instead.
  PersistentManager::SetFloat(K::MusicVolume, std::numeric_limits<float>::quiet_NaN());
  PersistentManager::SetFloat(K::SFXVolume, 7.0f);
  // A stored 5 reads as off although the default is on: a present but odd value does not bring the
  // default back here.
  PersistentManager::SetInt(K::ShouldVibrate, 5);
  EXPECT_EQ(cfg().CueSensetivity(), 1);
  EXPECT_EQ(cfg().GraphicSettings(), 2);
  EXPECT_EQ(cfg().MusicVolume(), 0.2f);
  EXPECT_EQ(cfg().SFXVolume(), 1.0f);
  EXPECT_FALSE(cfg().ShouldVibrate()) << "only the value 1 means on";
}

TEST_F(SettingsTest, ValuesAreTyped) {
  PersistentManager::SetInt("k", 3);
  // The stored 3 is not converted to 3.0: a read of another type gets the caller's default, as if
  // the key were absent.
  EXPECT_EQ(PersistentManager::GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(PersistentManager::GetString("k", "d"), "d");
  EXPECT_TRUE(PersistentManager::HasKey("k"));
  PersistentManager::RemoveKey("k");
  EXPECT_FALSE(PersistentManager::HasKey("k"));
  // Nothing is expected afterwards; the test passes as long as removing an absent key returns
  // normally.
  PersistentManager::RemoveKey("never-there");
}

TEST_F(SettingsTest, IncrementByCountStoresAndFlushes) {
  PersistentManager::IncrementByCount(K::TotalGames, 4);
  EXPECT_EQ(PersistentManager::GetInt(K::TotalGames), 4);
  PersistentManager::IncrementByCount(K::TotalGames, -1);
  // Written after the last increment, so that increment's flush cannot have covered it and
  // DropUnsaved must discard it.
  PersistentManager::SetInt("unsaved", 1);
  mem.store.DropUnsaved();
  EXPECT_EQ(PersistentManager::GetInt(K::TotalGames), 3) << "an increment is flushed at once";
  EXPECT_FALSE(PersistentManager::HasKey("unsaved"));

  // One below the maximum plus 5 would overflow by 4; the sum must stop at the maximum instead of
  // wrapping to a negative number.
  PersistentManager::SetInt("big", std::numeric_limits<int32_t>::max() - 1);
  PersistentManager::IncrementByCount("big", 5);
  EXPECT_EQ(PersistentManager::GetInt("big"), std::numeric_limits<int32_t>::max());
}

TEST_F(SettingsTest, FirstTimeRoomCountsPresenceOnly) {
  cfg().SetIsEnteringRoomFirstTime(false);
  EXPECT_FALSE(cfg().isEnteringRoomFirstTime());
  EXPECT_EQ(PersistentManager::GetString(K::FirstTimeRoom), "False");
  cfg().SetIsEnteringRoomFirstTime(true);
  // Once the key exists the answer is false, even after setting true. The true answer needs an
  // absent key, as on a fresh install.
  EXPECT_FALSE(cfg().isEnteringRoomFirstTime());
}

TEST_F(SettingsTest, ListEncodings) {
  PersistentList<int> cues{1, 4, 12};
  cues.Save(K::CurrentCueIDs);
  EXPECT_EQ(PersistentManager::GetString(K::CurrentCueIDs), "1,4,12");

  PersistentList<std::string> news{"a", "b"};
  news.Save(K::ReadNews);
  EXPECT_EQ(PersistentManager::GetString(K::ReadNews), "a,b");

  PersistentList<int>().Save(K::Price);
  EXPECT_TRUE(PersistentManager::HasKey(K::Price));
  // An empty list is stored as an empty string, not left out, so the default "x" is not used.
  EXPECT_EQ(PersistentManager::GetString(K::Price, "x"), "");

  struct Case {
    const char* stored;  // nullptr: key absent
    std::optional<std::vector<std::string>> expected;
  };
  const Case cases[] = {
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"7", std::vector<std::string>{"7"}},
      {"1,4,12", std::vector<std::string>{"1", "4", "12"}},
      {"1,,2,", std::vector<std::string>{"1", "", "2", ""}},
  };
  for (const auto& c : cases) {
    // Clears the previous row's value; without this the row for an absent key could read a
    // leftover.
    PersistentManager::RemoveKey("list");
    if (c.stored) PersistentManager::SaveString("list", c.stored);
    // Retrieve hands back text pieces even for a list of int and keeps empty ones: "1,,2," has
    // three commas and so gives four pieces. A stored empty string counts as no list, the same as
    // an absent key.
    EXPECT_EQ(PersistentList<int>::Retrieve("list"), c.expected) << (c.stored ? c.stored : "(absent)");
  }

  EXPECT_EQ(GameConfig::IntListToDelimitedString({3, -1, 0}, ","), "3,-1,0");
  EXPECT_EQ(GameConfig::IntListToDelimitedString({}, ","), "");
  EXPECT_EQ(GameConfig::SplitString("a::b::", "::"), (std::vector<std::string>{"a", "b", ""}));
}

TEST(ListItems, SplitSkipsEmptyPiecesAndNumbersMustBeWhole) {
  EXPECT_EQ(SplitNonEmpty("1,,2,"), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(SplitNonEmpty(",,").empty());
  EXPECT_TRUE(SplitNonEmpty("").empty());

  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  // The whole text must be a number in int32 range: 2147483648 is one too large, and the leading
  // space and plus sign, which strtol would accept, are refused.
  const Case cases[] = {
      {"42", 42},          {"-7", -7},          {"-2147483648", INT32_MIN}, {"", std::nullopt},
      {"x", std::nullopt}, {"3x", std::nullopt}, {" 3", std::nullopt},      {"+3", std::nullopt},
      {"2147483648", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

struct FakeCamera final : ICamera {
  float w, h;
  FakeCamera(float width, float height) : w(width), h(height) {}
  float ScreenWidth() const override { return w; }
  float ScreenHeight() const override { return h; }
  Vector2 WorldToViewport(const Vector3&) const override { return {}; }
  Vector3 ScreenToWorld(const Vector2&, float) const override { return {}; }
  float Height() const override { return 1.0f; }
};

TEST_F(SettingsTest, CameraLimitsByAspect) {
  struct Case {
    float width, height, minCameraX, minOrtho, maxOrtho;
  };
  // Up to an aspect of 1.6 the zoom limits are a constant divided by the aspect: 1.456 / 1.6 =
  // 0.91 and 2.24 / 1.6 = 1.4, while at 1.2 they grow to about 1.213 and 1.867. Above 1.6 they are
  // fixed.
  const Case cases[] = {
      {2000, 1000, -0.12f, 0.83f, 1.0f},      // 2:1
      {1600, 1000, -0.18f, 0.91f, 1.4f},      // exactly 1.6 is not wide
      {1601, 1000, -0.12f, 0.83f, 1.0f},      // just wider
      {1200, 1000, -0.18f, 1.456f / 1.2f, 2.24f / 1.2f},
  };
  for (const auto& c : cases) {
    FakeCamera cam(c.width, c.height);
    Engine::camera = &cam;
    // The reset follows the camera change so that Instance builds a new object for this screen,
    // before the static limits are read.
    GameConfig::ResetInstance();
    GameConfig& g = GameConfig::Instance();
    SCOPED_TRACE(c.width);
    EXPECT_FLOAT_EQ(GameConfig::MinCameraX, c.minCameraX);
    EXPECT_FLOAT_EQ(GameConfig::MinOrthoSize, c.minOrtho);
    EXPECT_FLOAT_EQ(GameConfig::MaxOrthoSize, c.maxOrtho);
    EXPECT_FLOAT_EQ(g.TableSize(), c.minOrtho) << "default table size is the fully zoomed-in one";
    EXPECT_FLOAT_EQ(GameConfig::CameraXForTableSize(c.minOrtho), c.minCameraX);
    // cam dies at the end of this pass, so the global pointer must not keep its address.
    Engine::camera = nullptr;
  }
  cfg().SaveTableSize(0.95f);
  // 0.95 is below the last row's lower limit of about 1.213 and still comes back as it was saved.
  EXPECT_EQ(cfg().TableSize(), 0.95f);
}

TEST_F(SettingsTest, StoredTableSizeReachesTheCameraOnlyWhileEnabled) {
  cfg().SaveTableSize(0.95f);
  ASSERT_FALSE(GameConfig::shouldEnableTableSize);
  EXPECT_EQ(cfg().AppliedTableSize(), std::nullopt) << "stored, but no visible effect";
  GameConfig::shouldEnableTableSize = true;
  const std::optional<float> applied = cfg().AppliedTableSize();
  // The flag is static and would outlive this test, so the result is taken first and the flag put
  // back before it is checked.
  GameConfig::shouldEnableTableSize = false;
  EXPECT_EQ(applied, 0.95f);
}

TEST_F(SettingsTest, ViewedEvents) {
  PersistentManager::SaveString(K::ViewedEvents, "e1,,e9");
  int raised = 0;
  cfg().OnEventViewd.Subscribe([&] { ++raised; });
  cfg().InitViewedEvents({"e1", "e2", "e3"});
  // The empty piece is dropped, and e9 stays viewed although it is not among the current events.
  EXPECT_EQ(cfg().viewdEvents, (std::vector<std::string>{"e1", "e9"}));

  cfg().AddViewdEvent("e1");
  EXPECT_EQ(raised, 0) << "an id already viewed changes nothing";
  // The stored text still has its empty piece, which shows that nothing was rewritten.
  EXPECT_EQ(PersistentManager::GetString(K::ViewedEvents), "e1,,e9");

  cfg().ViewAllCurrentEvent();
  // e1 was viewed already, so e2 and e3 raise the event once each and are appended in that order.
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(PersistentManager::GetString(K::ViewedEvents), "e1,e9,e2,e3");

  cfg().InitViewedEvents({"e4"});
  EXPECT_EQ(cfg().currentEvents, (std::vector<std::string>{"e4"}));
  // A second InitViewedEvents replaces the current events but neither loses nor doubles the four
  // viewed ones.
  EXPECT_EQ(cfg().viewdEvents.size(), 4u);
}

TEST_F(SettingsTest, IsUserInGameRaises) {
  int raised = 0;
  cfg().IsInGameAction.Subscribe([&] { ++raised; });
  cfg().IsUserInGame(true);
  EXPECT_TRUE(cfg().isInGame);
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace orv
