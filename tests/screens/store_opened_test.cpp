// The pager's timed "StoreOpened" event: opened on arriving at the store, closed on arriving
// anywhere else, untouched by arriving at the store again.
#include <gtest/gtest.h>

#include "game/platform/Analytics.h"
#include "game/screens/MultipageController.h"
#include "host/headless/RecordingAnalytics.h"

namespace orv {
namespace {

TEST(StoreOpenedTest, OpensOnTheStoreAndClosesOnlyWhenThePagerLeavesIt) {
  headless::RecordingAnalytics analytics;
  SetAnalytics(&analytics);
  MultipageController pager;
  pager.Start(false, false, true);  // the rooms page
  pager.GoToPage(MenuPages::STORE);
  ASSERT_EQ(analytics.Count("StoreOpened"), 1u);
  EXPECT_TRUE(analytics.Last("StoreOpened")->isTimed);
  pager.GoToPage(MenuPages::STORE);
  pager.OpenStore();
  EXPECT_EQ(analytics.Count("StoreOpened"), 1u);
  EXPECT_EQ(analytics.openTimedEvents, std::vector<std::string>{"StoreOpened"});
  pager.GoToPage(MenuPages::EVENTS);
  EXPECT_TRUE(analytics.openTimedEvents.empty());
  pager.GoToPage(MenuPages::ROOMS);
  pager.OpenStore();
  EXPECT_EQ(analytics.Count("StoreOpened"), 2u);
  pager.OnBtnBack();
  EXPECT_TRUE(analytics.openTimedEvents.empty());
  SetAnalytics(nullptr);
}

}  // namespace
}  // namespace orv
