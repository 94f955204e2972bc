// The chat service's part of the store: kept private messages, friend tags, the push outbox.
#include <algorithm>

#include "storage/SqlStore.h"
#include "storage/Transaction.h"

namespace orv::server {
namespace {

// Reads by position: id, to_player, from_player, subject, body, created_at. recentPushes and
// takePushes must both list their columns in this order.
PushMessage pushFromRow(const SqlRow& r) {
  return {r.integer(0), r.text(1), r.text(2), r.text(3), r.text(4), r.integer(5)};
}

}  // namespace

// Tags have a direction: this is the one in player's row for other, and the reverse row is
// separate. nullopt means there is no such row.
std::optional<std::string> SqlStore::friendTag(const std::string& player, const std::string& other) {
  auto rows = db_->query("SELECT tag FROM friends WHERE player_id = $1 AND friend_id = $2", {player, other});
  if (rows.empty()) return std::nullopt;
  return rows[0].text(0);
}

// Returns false, storing nothing, when the receiver already has maxKept messages, counted over all
// senders. With maxKept 50, a message is kept at 49 rows and refused at 50.
bool SqlStore::keepChatMessage(const ChatMessage& m, std::int64_t maxKept) {
  return inTransaction(*db_, true, [&] {
    const auto kept = db_->query("SELECT COUNT(*) FROM chat_messages WHERE to_player = $1", {m.toPlayer});
    if (kept[0].integer(0) >= maxKept) return false;
    db_->execute(
        "INSERT INTO chat_messages (to_player, from_player, from_name, kind, body, room_id, created_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {m.toPlayer, m.fromPlayer, m.fromName, m.kind, m.body,
         m.roomId ? SqlValue(*m.roomId) : SqlValue(nullptr), m.createdAt});
    return true;
  });
}

// DELETE and UPDATE with RETURNING take exactly the rows they answer, even while another
// connection adds or claims rows (PostgreSQL reads committed rows, not a snapshot).
std::vector<ChatMessage> SqlStore::takeChatMessages(const std::string& player, std::int64_t invitesFrom) {
  std::vector<ChatMessage> out;
  for (const auto& r : db_->query(
           "DELETE FROM chat_messages WHERE to_player = $1 "
           "RETURNING id, from_player, from_name, kind, body, room_id, created_at",
           {player})) {
    // RETURNING leaves out to_player, so it is filled from the argument, and the later indexes
    // follow the RETURNING list. A NULL room becomes an empty roomId.
    ChatMessage m{r.integer(0), player, r.text(1), r.text(2), r.text(3), r.text(4), std::nullopt, r.integer(6)};
    if (!r.isNull(5)) m.roomId = r.integer(5);
    // An invitation's room is gone after a minute: the receiver never sees a stale one.
    if (m.kind == "invite" && m.createdAt < invitesFrom) continue;
    out.push_back(std::move(m));
  }
  // RETURNING promises no row order, so the messages are put back into id order here.
  std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.id < y.id; });
  return out;
}

// Only reads, so two callers can be given the same push. claimPushes then decides which of them
// delivers it.
std::vector<PushMessage> SqlStore::recentPushes(std::int64_t since, std::int64_t limit) {
  std::vector<PushMessage> out;
  for (const auto& r : db_->query(
           "SELECT id, to_player, from_player, subject, body, created_at FROM push_outbox "
           "WHERE created_at >= $1 AND delivered_at IS NULL ORDER BY id LIMIT $2",
           {since, limit}))
    out.push_back(pushFromRow(r));
  return out;
}

// Answers the ids this call won: for 4, 5, 6 with 5 already delivered it returns 4 and 6. An id
// listed twice is returned once, since its second update matches no row.
std::vector<std::int64_t> SqlStore::claimPushes(const std::vector<std::int64_t>& ids, std::int64_t now) {
  if (ids.empty()) return {};
  return inTransaction(*db_, true, [&] {
    std::vector<std::int64_t> claimed;
    for (const auto id : ids)
      if (db_->execute("UPDATE push_outbox SET delivered_at = $1 WHERE id = $2 AND delivered_at IS NULL", {now, id}) == 1)
        claimed.push_back(id);
    return claimed;
  });
}

// Claims and reads in one statement, with no age limit, unlike recentPushes. It sets the same
// delivered_at mark, so a push taken here can no longer be claimed through claimPushes.
std::vector<PushMessage> SqlStore::takePushes(const std::string& player, std::int64_t now) {
  std::vector<PushMessage> out;
  for (const auto& r : db_->query(
           "UPDATE push_outbox SET delivered_at = $1 WHERE to_player = $2 AND delivered_at IS NULL "
           "RETURNING id, to_player, from_player, subject, body, created_at",
           {now, player}))
    out.push_back(pushFromRow(r));
  std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.id < y.id; });
  return out;
}

}  // namespace orv::server
