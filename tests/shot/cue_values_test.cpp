/*
 * Checks the shipped cue catalogue, the lookup that turns a cue's level into a playing value, the
 * parsing errors and the notice sent when the cue changes. The catalogue test reads the shared
 * manager, while the test that changes the cue uses a manager of its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/economy/CueStatsManager.h"
#include "game/platform/FixedStep.h"
#include "game/table/Ball.h"

namespace orv {
namespace {

TEST(CueStats, ShippedCatalogueAndPlayValues) {
  const CueStatsManager& m = CueStatsManager::Instance();
  EXPECT_EQ(m.GetVersion(), 1.0f);
  ASSERT_GE(m.localCues.Cues.size(), 12u);
  EXPECT_EQ(m.CurrentCueID(), 1);
  std::set<std::string> categories;
  float bestForce = 0.0f;
  for (const Cue& c : m.localCues.Cues) {
    // The set keeps each tier once however many cues belong to it, so a size of 4 means that every
    // tier occurs.
    for (const char* cat : {"Beginner", "Professional", "Champion", "Legendary"})
      if (c.cueCategory.find(cat) != std::string::npos) categories.insert(cat);
    bestForce = std::max(bestForce, CueStatsManager::Normalized(m.normalizedCueData.force, c.force));
    // Better cues hit harder and carry more spin than the starter.
    if (c.cueID != 1) {
      EXPECT_GE(c.force, m.FindCue(1)->force);
      EXPECT_GE(c.spin, m.FindCue(1)->spin);
    }
  }
  EXPECT_EQ(categories.size(), 4u);
  // At the best cue's top speed a ball moves less than one radius per fixed step.
  EXPECT_LT(bestForce * FIXED_STEP, DEFAULT_BALL_RADIUS);
  EXPECT_GT(m.CurrentCueForce(), 3.5f);
  EXPECT_GT(m.CurrentCueSpin(), 0.0f);
  EXPECT_GT(m.CurrentCueAim(), 0.0f);
}

TEST(CueStats, LevelsOutsideTheTableUseItsFirstValue) {
  // Levels count from 1, so level 2 reads index 1 and gives 2.5. Levels 0 and 4 fall outside and
  // give 1.5, and an empty table gives 0.
  const std::vector<float> table{1.5f, 2.5f, 3.5f};
  EXPECT_EQ(CueStatsManager::Normalized(table, 2), 2.5f);
  EXPECT_EQ(CueStatsManager::Normalized(table, 3), 3.5f);
  EXPECT_EQ(CueStatsManager::Normalized(table, 0), 1.5f);
  EXPECT_EQ(CueStatsManager::Normalized(table, 4), 1.5f);
  EXPECT_EQ(CueStatsManager::Normalized({}, 1), 0.0f);
}

TEST(CueStats, MalformedDataIsRejectedWithTheField) {
  struct Case {
    const char* json;
    const char* needle;
  };
  // The text is expected to name the field at fault, so a rejection for some other reason fails
  // the test.
  for (const Case c : {Case{"[1,2", "not JSON"}, Case{R"({"Cues": []})", "version"},
                       Case{R"({"version": 1, "Cues": [{"cueID": "x"}]})", "cueID"},
                       Case{R"({"version": 1, "Cues": [{"cueID": 1, "cueName": "A"}]})", "cueCategory"}}) {
    try {
      ParseCueCollections(c.json);
      ADD_FAILURE() << c.json;
    } catch (const CueDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ParseNormalizedCueData(R"({"aim": [1], "spin": [1], "force": ["a"], "time": [1]})"), CueDataError);
  EXPECT_THROW(ParseNormalizedCueData(R"({"aim": [1], "spin": [1], "force": [], "time": [1]})"), CueDataError);
}

TEST(CueStats, ChangingTheCurrentCueRaisesTheNotice) {
  // A local manager keeps cue 12 out of the shared instance, which the next check uses as the
  // starter's value.
  CueStatsManager m;
  int raised = 0;
  m.CueStickChanged.Subscribe([&] { ++raised; });
  ASSERT_TRUE(m.SetCurrentCueWithID(12));
  EXPECT_EQ(raised, 1);
  EXPECT_GT(m.CurrentCueForce(), CueStatsManager::Instance().CurrentCueForce());
  // An unknown id returns false and leaves the current cue as it was.
  EXPECT_FALSE(m.SetCurrentCueWithID(999));
  EXPECT_EQ(m.CurrentCueID(), 12);
}

}  // namespace
}  // namespace orv
