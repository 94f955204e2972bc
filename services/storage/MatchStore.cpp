// The realtime service's part of the store: match records and the prizes paid against them.
#include "storage/SqlStore.h"
#include "storage/Transaction.h"

namespace orv::server {

// A single upsert whose WHERE lets a write through only if its revision is higher than the stored
// one, so writes that arrive late or twice cannot roll a match back. With revision 5 stored, 6
// replaces the row while 5 and 4 change nothing and raise no error. room, room_id and created_at
// keep the values of the first insert.
void SqlStore::putMatchRecord(const MatchRecord& m) {
  db_->execute(
      "INSERT INTO match_records (match_id, room, room_id, players, shots, flags, winner, state, ending, created_at, "
      "updated_at, revision) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) "
      "ON CONFLICT (match_id) DO UPDATE SET players = excluded.players, shots = excluded.shots, "
      "flags = excluded.flags, winner = excluded.winner, state = excluded.state, ending = excluded.ending, updated_at = excluded.updated_at, "
      "revision = excluded.revision WHERE match_records.revision < excluded.revision",
      {m.id, m.room, m.roomId, m.players, m.shots, m.flags, m.winner, m.state, m.ending, m.createdAt, m.updatedAt, m.revision});
}

std::optional<MatchRecord> SqlStore::matchRecord(const std::string& id) {
  auto rows = db_->query(
      "SELECT match_id, room, room_id, players, shots, flags, winner, state, ending, created_at, updated_at, revision "
      "FROM match_records WHERE match_id = $1",
      {id});
  if (rows.empty()) return std::nullopt;
  const auto& r = rows[0];
  // Columns are read by position, so the SELECT list and the field order of MatchRecord must
  // change together.
  return MatchRecord{r.text(0), r.text(1), r.integer(2), r.text(3), r.text(4), r.text(5),
                     r.text(6), r.text(7), r.text(8), r.integer(9), r.integer(10), r.integer(11)};
}

// Claims the prize first and credits it second, in one write transaction. The key is match and
// kind without the player, so a second player asking for the same kind also gets AlreadyPaid.
// match_prizes refers to match_records, so putMatchRecord has to store the match beforehand.
PrizeStatus SqlStore::payMatchPrize(const std::string& matchId, const std::string& kind, const std::string& playerId,
                                    std::int64_t amount, std::int64_t maxBalance, std::int64_t now) {
  return inTransaction(*db_, true, [&]() -> PrizeStatus {
    // The primary key makes a second claim of the same kind change nothing.
    const auto claimed = db_->execute(
        "INSERT INTO match_prizes (match_id, kind, player_id, amount, paid_at) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT DO NOTHING",
        {matchId, kind, playerId, amount, now});
    if (claimed == 0) return PrizeStatus::AlreadyPaid;
    // Other kinds are only recorded; no balance or ledger row changes.
    if (kind != "currency") return PrizeStatus::Paid;
    db_->execute("INSERT INTO balances (player_id, code, amount) VALUES ($1, 'CH', 0) ON CONFLICT DO NOTHING",
                 {playerId});
    // With 900 held, a prize of 200 and a limit of 1000, no row comes back.
    auto rows = db_->query(
        "UPDATE balances SET amount = amount + $1 WHERE player_id = $2 AND code = 'CH' AND amount + $1 <= $3 "
        "RETURNING amount",
        {amount, playerId, maxBalance});
    if (rows.empty()) {
      // Overflow is returned, not thrown, so the claim is taken back by hand; left in place, it
      // would make a later attempt answer AlreadyPaid.
      db_->execute("DELETE FROM match_prizes WHERE match_id = $1 AND kind = $2", {matchId, kind});
      return PrizeStatus::Overflow;
    }
    db_->execute(
        "INSERT INTO ledger (player_id, code, delta, balance, reason, created_at) VALUES ($1, 'CH', $2, $3, $4, $5)",
        {playerId, amount, rows[0].integer(0), "prize of match " + matchId, now});
    return PrizeStatus::Paid;
  });
}

}  // namespace orv::server
