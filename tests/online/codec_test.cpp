// The byte forms of the match protocol's payloads: exact layouts, round trips, and every kind of
// malformed payload rejected without a change.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "game/core/Random.h"
#include "game/online/MatchCodec.h"
#include "game/platform/Log.h"

namespace orv {
namespace {

// Installs itself as the log for as long as it lives and counts the error lines. The destructor
// sets the log to null and does not restore an earlier one, so two of these should not overlap.
struct QuietLog : ILog {
  QuietLog() { SetLog(this); }
  ~QuietLog() override { SetLog(nullptr); }
  void Info(std::string_view) override {}
  void Error(std::string_view) override { ++errors; }
  int errors = 0;
};

using Bytes = std::vector<uint8_t>;

// Writes big-endian, high byte first, so -3 becomes FF FF FF FD. The bytes are built here without
// the codec, so a mistake in the codec cannot hide itself in the test data.
void PutI32(Bytes& b, int32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
}
void PutI16(Bytes& b, int16_t v) {
  b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

// The values have to pass the decoder's checks: the rotation has length 1 (four times 0.25) and
// the positions stay on the table. The rail hits repeat Ball1 and CueBall, so a round trip must
// keep both duplicates and order.
GameState SixteenBalls() {
  GameState s;
  for (int i = 0; i < 16; ++i) {
    s.ballIds.push_back(i);
    s.ballPositions.push_back({0.01f * static_cast<float>(i), 0.0286f, -0.5f + 0.05f * static_cast<float>(i)});
    s.ballRotation.push_back({0.5f, -0.5f, 0.5f, 0.5f});
  }
  s.pocketedBalls = {BallId::Ball3, BallId::Ball11};
  s.movedBalls = {BallId::Ball1, BallId::Ball2, BallId::Ball3, BallId::Ball9, BallId::Ball11};
  s.railHitBalls = {BallId::CueBall, BallId::Ball1, BallId::Ball1, BallId::Ball2, BallId::Ball9, BallId::Ball11,
                    BallId::CueBall};
  s.ballContactPair = {{BallId::CueBall, BallId::Ball1}, {BallId::Ball1, BallId::Ball3}, {BallId::Ball3, BallId::Ball9},
                       {BallId::CueBall, BallId::Ball11}};
  s.ballAssignedInThisTurn = true;
  return s;
}

TEST(MatchCodec, GameStateLaysOutItsBytesAndRoundTrips) {
  Bytes empty;
  // An empty state is six 4-byte counts and a 4-byte flag word, 28 bytes in all.
  EXPECT_EQ(SerializeGameState(empty, GameState{}), 28);
  EXPECT_EQ(empty, Bytes(28, 0));

  const GameState s = SixteenBalls();
  Bytes b;
  // On top of the 28 fixed bytes come 16 balls of 32 bytes (id, position, rotation), 512 together,
  // then 2 pocketed, 5 moved and 7 rail ids of 4 bytes and 4 contact pairs of 8, which is 88. 28 +
  // 512 + 88 = 628.
  EXPECT_EQ(SerializeGameState(b, s), 628);
  ASSERT_EQ(b.size(), 628u);
  // The counts, then the first ball's id and x, big-endian.
  EXPECT_EQ((Bytes{b.begin(), b.begin() + 24}),
            (Bytes{0, 0, 0, 16, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0, 4, 0, 0, 0, 0}));
  EXPECT_EQ((Bytes{b.begin() + 24 + 32, b.begin() + 24 + 36}), (Bytes{0, 0, 0, 1}));  // second ball's id
  const uint32_t x1 = std::bit_cast<uint32_t>(0.01f);
  // The second ball starts at 24 + 32 and its id takes 4 bytes, so its x fills bytes 24 + 36 to 24
  // + 39.
  EXPECT_EQ(b[24 + 36], x1 >> 24);
  EXPECT_EQ(b[24 + 39], x1 & 0xFF);
  EXPECT_EQ(b.back(), 1);
  const auto back = DeSerailizeGameState(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, s);

  // A flag word of 2 is true.
  Bytes flag(28, 0);
  // Byte 27 is the low byte of the flag word, which directly follows the counts when all the lists
  // are empty.
  flag[27] = 2;
  ASSERT_TRUE(DeSerailizeGameState(flag));
  EXPECT_TRUE(DeSerailizeGameState(flag)->ballAssignedInThisTurn);
}

TEST(MatchCodec, OpponentDetailsMeasuresTextsInUtf8Bytes) {
  Bytes empty;
  // Three 2-byte text lengths and two 4-byte integers make the 14 fixed bytes.
  EXPECT_EQ(SerializeOpponentData(empty, OpponentDetails{}), 14);

  // The name has 10 characters but 12 bytes, as ë and Ø take two each. A length counted in
  // characters would cut the text short and shift the ones after it.
  OpponentDetails d{"Zoë Ørsted", LoginType::Socialnet, "1234567", 42, 9, "B0B1"};
  Bytes b;
  EXPECT_EQ(SerializeOpponentData(b, d), 14 + 12 + 7 + 4);
  EXPECT_EQ((Bytes{b.begin(), b.begin() + 14}), (Bytes{0, 12, 0, 7, 0, 4, 0, 0, 0, 2, 0, 0, 0, 42}));
  const auto back = DeserializeOpponentData(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cueStickId, 0);  // not carried; filled by SendCueStickInUse
  // The original carried cue stick 9, so it is zeroed before the whole records are compared.
  d.cueStickId = 0;
  EXPECT_EQ(*back, d);
}

TEST(MatchCodec, CueHitInfoIsFortyBytes) {
  const CueHitInfo h{{1.25f, 0.0f, -2.5f}, {0.1f, 0.0286f, -0.7f}, {0.3f, -0.2f}, 3.5f, 1.0f};
  Bytes b;
  // Ten 4-byte floats: two vectors of three, one of two, and two single values.
  EXPECT_EQ(SerializeCueHitInfo(b, h), 40);
  ASSERT_EQ(b.size(), 40u);
  const uint32_t first = std::bit_cast<uint32_t>(1.25f);
  EXPECT_EQ((Bytes{b.begin(), b.begin() + 4}), (Bytes{static_cast<uint8_t>(first >> 24), static_cast<uint8_t>(first >> 16),
                                                      static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first)}));
  EXPECT_EQ(DeSerializeCueHitInfo(b), h);
}

TEST(MatchCodec, EventContentCarriesTheKindItsCodeNames) {
  const CueHitInfo h{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0286f, -0.7f}, {}, 3.5f, 1.0f};
  const Bytes hit = EncodeEventContent(h);
  // The 40 bytes of the stroke follow a 3-byte frame: the type code and a 2-byte length.
  ASSERT_EQ(hit.size(), 43u);
  EXPECT_EQ(hit[0], 'b');
  EXPECT_EQ(std::get<CueHitInfo>(*DecodeEventContent(7, hit)), h);
  // 6 is the highest pocket tried here that is accepted; 0 and 7 are among the malformed payloads.
  EXPECT_EQ(std::get<int32_t>(*DecodeEventContent(15, EncodeEventContent(int32_t{6}))), 6);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(*DecodeEventContent(10, {})));
  const auto state = DecodeEventContent(12, EncodeEventContent(SixteenBalls()));
  ASSERT_TRUE(state);
  EXPECT_EQ(std::get<GameState>(*state), SixteenBalls());
}

// One malformed payload per way of lying about its contents.
struct Malformed {
  const char* name;
  uint8_t code;
  Bytes content;
};

// Frames a body as the codec does: type code, then the length high byte first. A body of 628 bytes
// gets the length bytes 02 74.
Bytes Custom(uint8_t type, const Bytes& body) {
  Bytes b{type, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
// Appends extra zero bytes and then room for the flag word. Six counts without extra give 28
// bytes, so any count above zero announces something that is not there.
Bytes Counts(std::initializer_list<int32_t> counts, size_t extra = 0) {
  Bytes b;
  for (int32_t c : counts) PutI32(b, c);
  b.resize(b.size() + extra + 4, 0);
  return b;
}
Bytes OneBall(int32_t id, float x, float qw = 1.0f) {
  Bytes b = Counts({1, 0, 0, 0, 0, 0}, 0);
  // Drops the flag word that Counts added, so that the ball follows the counts directly; the flag
  // is written again after it. The result is 60 bytes, the right size for one ball, which leaves
  // only the values to be wrong.
  b.resize(24);
  PutI32(b, id);
  for (float f : {x, 0.0286f, 0.0f, 0.0f, 0.0f, 0.0f, qw}) PutI32(b, std::bit_cast<int32_t>(f));
  PutI32(b, 0);
  return b;
}
// The lengths are passed apart from the texts so that a case can announce more than it holds.
Bytes Names(int16_t l1, int16_t l2, int16_t l3, int32_t login, int32_t level, const std::string& texts) {
  Bytes b;
  PutI16(b, l1);
  PutI16(b, l2);
  PutI16(b, l3);
  PutI32(b, login);
  PutI32(b, level);
  b.insert(b.end(), texts.begin(), texts.end());
  return b;
}
// Only the first of the ten floats is v; the others are a harmless 0.5.
Bytes Stroke(float v) {
  Bytes b;
  for (int i = 0; i < 10; ++i) PutI32(b, std::bit_cast<int32_t>(i == 0 ? v : 0.5f));
  return b;
}
// An integer has only its type code in front and no length.
Bytes Int(int32_t v) {
  Bytes b{'i'};
  PutI32(b, v);
  return b;
}

// Most cases keep the rest of the payload valid so that one check alone has to catch them. The 50
// balls come with their full 50 * 32 = 1600 bytes, so the size fits and the count itself must be
// refused. Two counts of 0x7fffffff at 4 bytes each need a sum wider than 32 bits.
const Malformed MALFORMED[] = {
    {"snapshot shorter than its frame", 8, Custom('M', Bytes(27, 0))},
    {"snapshot with a negative count", 8, Custom('M', Counts({-1, 0, 0, 0, 0, 0}))},
    {"snapshot announcing a ball it does not hold", 8, Custom('M', Counts({1, 0, 0, 0, 0, 0}))},
    {"snapshot announcing pots it does not hold", 12, Custom('M', Counts({0, 3, 0, 0, 0, 0}, 8))},
    {"snapshot with trailing bytes", 8, Custom('M', Counts({0, 0, 0, 0, 0, 0}, 4))},
    {"snapshot counts that overflow 32 bits", 8, Custom('M', Counts({0, 0x7fffffff, 0x7fffffff, 0, 0, 0}))},
    {"snapshot with more balls than ids", 8, Custom('M', Counts({50, 0, 0, 0, 0, 0}, 1600))},
    {"snapshot ball id out of range", 8, Custom('M', OneBall(49, 0.0f))},
    {"snapshot ball off the table", 8, Custom('M', OneBall(1, 5.0f))},
    {"snapshot ball position not a number", 8, Custom('M', OneBall(1, std::bit_cast<float>(0x7fc00000u)))},
    {"snapshot rotation not a unit quaternion", 8, Custom('M', OneBall(1, 0.0f, 3.0f))},
    {"snapshot pocketed id negative", 8, [] { Bytes b = Counts({0, 1, 0, 0, 0, 0}, 0); b.resize(24); PutI32(b, -3); PutI32(b, 0); return Custom('M', b); }()},
    {"custom length beyond the content", 8, [] { Bytes b = Custom('M', Bytes(28, 0)); b[2] = 40; return b; }()},
    {"names with a negative length", 1, Custom('N', Names(-1, 0, 0, 1, 1, ""))},
    {"names announcing text they do not hold", 1, Custom('N', Names(5, 0, 0, 1, 1, "abc"))},
    {"names with an unknown login type", 1, Custom('N', Names(0, 0, 0, 3, 1, ""))},
    {"names with a negative level", 1, Custom('N', Names(0, 0, 0, 1, -2, ""))},
    {"names not in UTF-8", 1, Custom('N', Names(2, 0, 0, 1, 1, "\xC3\x28"))},
    {"names cut inside a UTF-8 sequence", 1, Custom('N', Names(1, 0, 0, 1, 1, "\xE2"))},
    {"stroke of 39 bytes", 7, Custom('b', Bytes(39, 0))},
    {"stroke of 41 bytes", 7, Custom('b', Bytes(41, 0))},
    {"stroke with infinity", 7, Custom('b', Stroke(std::bit_cast<float>(0x7f800000u)))},
    {"stroke under the wrong type code", 7, Custom('M', Stroke(1.0f))},
    {"called pocket 7", 15, Int(7)},
    {"called pocket 0", 15, Int(0)},
    {"emoji index negative", 18, Int(-1)},
    {"integer cut short", 21, Bytes{'i', 0, 0, 1}},
    {"payload on a code without one", 10, Int(1)},
    {"no payload where one is needed", 7, Bytes{}},
    {"a code never sent", 9, Bytes{}},
    {"a code outside the protocol", 30, Bytes{}},
};

TEST(MatchCodec, MalformedPayloadsAreRejectedWithALogLine) {
  for (const Malformed& m : MALFORMED) {
    SCOPED_TRACE(m.name);
    // A new log for each case, so the error count below belongs to this payload alone.
    QuietLog log;
    std::string why;
    EXPECT_FALSE(DecodeEventContent(m.code, m.content, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_GE(log.errors, 1);
  }
}

// Random damage to valid payloads of every kind: each decode either gives a record that encodes
// back within the payload's frame or is rejected; none crashes, hangs or reads out of bounds
// (the sanitizer build runs this too).
TEST(MatchCodec, MutatedPayloadsDecodeOrAreRejected) {
  QuietLog log;
  const std::pair<uint8_t, Bytes> seeds[] = {
      {8, EncodeEventContent(SixteenBalls())},
      {1, EncodeEventContent(OpponentDetails{"Ann", LoginType::Guest, "UI/Avatar/avatar-3", 7, 0, "A1"})},
      {7, EncodeEventContent(CueHitInfo{{1.0f, 0.0f, 0.5f}, {0.0f, 0.0286f, -0.7f}, {0.1f, 0.2f}, 3.5f, 1.0f})},
      {21, EncodeEventContent(int32_t{4})},
  };
  // The fixed seed repeats the same damage on every run, so a round number from a failure can be
  // reproduced.
  SeededRandom random(11);
  int accepted = 0, rejected = 0;
  for (int round = 0; round < 20000; ++round) {
    // The rounds take the four kinds in turn, 5,000 each.
    const auto& [code, seed] = seeds[static_cast<size_t>(round) % std::size(seeds)];
    Bytes b = seed;
    auto draw = [&random](uint64_t n) { return static_cast<size_t>(random.NextBits() % n); };
    const size_t edits = 1 + draw(4);
    for (size_t e = 0; e < edits; ++e) {
      // The position may be one past the end, which lets an insertion append. The + 1 also keeps
      // draw from dividing by zero once a cut has emptied the payload, and it is why the overwrite
      // below checks its index.
      const size_t at = draw(b.size() + 1);
      switch (draw(3)) {
        case 0: if (at < b.size()) b[at] = static_cast<uint8_t>(draw(256)); break;
        case 1: b.resize(at); break;
        default: b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(draw(256))); break;
      }
    }
    const auto decoded = DecodeEventContent(code, b);
    if (!decoded) {
      ++rejected;
      continue;
    }
    ++accepted;
    // Only the sizes are compared, because different bytes can mean the same record: any flag word
    // such as 2 reads as true.
    EXPECT_EQ(EncodeEventContent(*decoded).size(), b.size()) << "round " << round;
  }
  // Both counts must be above zero, or the loop would have tested only one of the two outcomes.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(rejected, 0);
}

}  // namespace
}  // namespace orv
