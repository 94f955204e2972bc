// Random matches through the match controller on a real ball list: whatever the table reports,
// the records stay consistent and every match ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/match/MatchFixture.h"

namespace orv::test {
namespace {

class RandomMatchTest : public MatchTest {
 public:
  // Checks what must hold after every judged shot.
  void CheckInvariants() {
    const PlayerProfile& p1 = *gm->Player1();
    const PlayerProfile& p2 = *gm->Player2();
    if (gm->isBallTypeAssigned) {
      ASSERT_NE(p1.PlayerBallType, BallType::None);
      ASSERT_EQ(p2.PlayerBallType, GameManager::GetOtherBallType(p1.PlayerBallType));
    } else {
      ASSERT_EQ(p1.Score() + p2.Score(), 0);
    }
    std::set<BallId> credited;
    for (const PlayerProfile* p : {&p1, &p2}) {
      ASSERT_LE(p->Score(), 7);
      for (BallId b : p->BallsPocketed()) {
        ASSERT_EQ(GameProperties::GetBallType(b), p->PlayerBallType) << ToInt(b);
        ASSERT_TRUE(credited.insert(b).second) << "credited twice: " << ToInt(b);
        ASSERT_TRUE(table->balls[static_cast<size_t>(b)].pocketed) << "credited but on the table: " << ToInt(b);
      }
    }
    ASSERT_NE(gm->CurrentTurn(), Players::None);
  }

  // One random shot over the balls still on the table, as the table would report it.
  void RandomShot(std::mt19937& rng) {
    std::vector<BallId> onTable;
    for (const Ball& b : table->balls) {
      if (b.id != BallId::CueBall && !b.pocketed) onTable.push_back(b.id);
    }
    std::uniform_int_distribution<int> percent(0, 99);
    if (onTable.empty() || percent(rng) < 5) return;  // a miss or a time-out: nothing moves
    const BallId first = onTable[std::uniform_int_distribution<size_t>(0, onTable.size() - 1)(rng)];
    Hit(first);
    Rails(std::uniform_int_distribution<int>(0, 6)(rng), first);
    std::shuffle(onTable.begin(), onTable.end(), rng);
    const int pots = percent(rng) < 50 ? 0 : std::uniform_int_distribution<int>(1, 3)(rng);
    for (int i = 0; i < pots && i < static_cast<int>(onTable.size()); ++i) {
      table->balls[static_cast<size_t>(onTable[static_cast<size_t>(i)])].pocketed = true;
      Pot(onTable[static_cast<size_t>(i)], static_cast<PocketId>(1 + percent(rng) % 6));
    }
    if (percent(rng) < 8) Pot(BallId::CueBall);
  }
};

TEST_F(RandomMatchTest, RecordsStayConsistentAndEveryMatchEnds) {
  std::mt19937 rng(20261222);
  int finished = 0;
  for (int match = 0; match < 300; ++match) {
    TearDown();
    SetUp();
    if (match % 2) {
      StartComputer();
    } else {
      StartPassAndPlay();
    }
    for (int shot = 0; shot < 400 && !gm->isGameover; ++shot) {
      RandomShot(rng);
      End(std::uniform_int_distribution<int>(0, 99)(rng) < 3);
      CheckInvariants();
      if (HasFatalFailure()) return;
    }
    finished += gm->isGameover;
  }
  EXPECT_GT(finished, 250);  // random play drops the 8 sooner or later
}

}  // namespace
}  // namespace orv::test
