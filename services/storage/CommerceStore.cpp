// The store's part of the storage: coin packs, orders credited once, rewarded advertisements
// paid once within a daily cap, and analytics events kept once per game-side id.
#include "storage/SqlStore.h"
#include "storage/Transaction.h"

namespace orv::server {
namespace {

// Adds coins with their ledger row inside the caller's transaction; nullopt past max.
std::optional<std::int64_t> addCoins(Database& db, const std::string& playerId, std::int64_t coins, std::int64_t max,
                                     const std::string& reason, std::int64_t now) {
  // Makes sure there is a row to update; an existing balance is left as it is. After this, an
  // update that matches nothing can only mean the limit.
  db.execute("INSERT INTO balances (player_id, code, amount) VALUES ($1, 'CH', 0) ON CONFLICT DO NOTHING", {playerId});
  // The limit sits in the WHERE clause, so check and change are one step. With max 1000 and a
  // balance of 950, 50 coins are added, while 51 match no row.
  auto rows = db.query(
      "UPDATE balances SET amount = amount + $1 WHERE player_id = $2 AND code = 'CH' AND amount + $1 <= $3 "
      "RETURNING amount",
      {coins, playerId, max});
  if (rows.empty()) return std::nullopt;
  const std::int64_t balance = rows[0].integer(0);
  // The ledger records the balance after the change, taken from the update itself, so the two
  // agree.
  db.execute(
      "INSERT INTO ledger (player_id, code, delta, balance, reason, created_at) VALUES ($1, 'CH', $2, $3, $4, $5)",
      {playerId, coins, balance, reason, now});
  return balance;
}

// Reads by position, in the column order that order() selects.
StoreOrder orderFromRow(const SqlRow& r) {
  StoreOrder o;
  o.orderId = r.text(0);
  o.playerId = r.text(1);
  o.productId = r.text(2);
  o.coins = r.integer(3);
  o.priceCents = r.integer(4);
  o.currency = r.text(5);
  o.state = r.text(6);
  o.transactionId = r.text(7);
  o.createdAt = r.integer(8);
  return o;
}

}  // namespace

std::vector<StoreProduct> SqlStore::storeProducts() {
  std::vector<StoreProduct> out;
  for (const auto& r :
       db_->query("SELECT product_id, title, coins, price_cents, currency FROM store_products ORDER BY sort_order"))
    out.push_back({r.text(0), r.text(1), r.integer(2), r.integer(3), r.text(4)});
  return out;
}

// A new order starts as 'open' whatever o.state holds, and o.transactionId is not stored. The
// coins and price are copied into the order, so a later change to the product does not alter what
// creditOrder pays out.
void SqlStore::createOrder(const StoreOrder& o) {
  db_->execute(
      "INSERT INTO store_orders (order_id, player_id, product_id, coins, price_cents, currency, state, created_at, "
      "updated_at) VALUES ($1, $2, $3, $4, $5, $6, 'open', $7, $7)",
      {o.orderId, o.playerId, o.productId, o.coins, o.priceCents, o.currency, o.createdAt});
}

// Finds the order whoever owns it, unlike moveOrder and creditOrder, which also match the player.
std::optional<StoreOrder> SqlStore::order(const std::string& orderId) {
  auto rows = db_->query(
      "SELECT order_id, player_id, product_id, coins, price_cents, currency, state, transaction_id, created_at "
      "FROM store_orders WHERE order_id = $1",
      {orderId});
  if (rows.empty()) return std::nullopt;
  return orderFromRow(rows[0]);
}

// Moves the order only if it is still in state from, so of two callers making the same move one
// gets true. False does not tell a missing order from another player's or one in a different
// state. The CASE keeps the stored transaction id when the caller has none to give.
bool SqlStore::moveOrder(const std::string& orderId, const std::string& playerId, const std::string& from,
                         const std::string& to, const std::string& transactionId, std::int64_t now) {
  return db_->execute(
             "UPDATE store_orders SET state = $1, transaction_id = CASE WHEN $2 = '' THEN transaction_id ELSE $2 END, "
             "updated_at = $3 WHERE order_id = $4 AND player_id = $5 AND state = $6",
             {to, transactionId, now, orderId, playerId, from}) == 1;
}

// Pays out a 'paid' order once: claiming it, adding the coins and writing the ledger row share one
// transaction.
CreditResult SqlStore::creditOrder(const std::string& orderId, const std::string& playerId, std::int64_t max,
                                   std::int64_t now) {
  return inTransaction(*db_, true, [&]() -> CreditResult {
    // The conditional update claims the order: of two redemptions at once only one sees a row.
    auto claimed = db_->query(
        "UPDATE store_orders SET state = 'credited', updated_at = $1 WHERE order_id = $2 AND player_id = $3 "
        "AND state = 'paid' RETURNING coins, product_id",
        {now, orderId, playerId});
    if (claimed.empty()) {
      // The claim failed, so this read only finds out why. A 'credited' order gives
      // AlreadyCredited and other states, such as 'open', give NotPaid, both with zero coins and
      // balance.
      auto rows = db_->query("SELECT state, coins FROM store_orders WHERE order_id = $1 AND player_id = $2",
                             {orderId, playerId});
      if (rows.empty()) return {CreditStatus::NotFound, 0, 0};
      return {rows[0].text(0) == "credited" ? CreditStatus::AlreadyCredited : CreditStatus::NotPaid, 0, 0};
    }
    const std::int64_t coins = claimed[0].integer(0);
    const auto balance = addCoins(*db_, playerId, coins, max, "store " + claimed[0].text(1) + " " + orderId, now);
    // The order is then 'paid' again and can be redeemed once the balance has room.
    if (!balance) throw DatabaseError("the balance would pass its limit");  // rolls the claim back
    return {CreditStatus::Credited, coins, *balance};
  });
}

// credited_at is not written here; creditAdView sets it when the view is paid, and uses it to
// refuse a second payment.
void SqlStore::addAdView(const AdView& v) {
  db_->execute(
      "INSERT INTO ad_views (token_id, player_id, placement, coins, issued_at, duration_seconds) "
      "VALUES ($1, $2, $3, $4, $5, $6)",
      {v.tokenId, v.playerId, v.placement, v.coins, v.issuedAt, v.durationSeconds});
}

// Refusals come in a fixed order: unknown token, already paid, too early, daily cap. A view
// refused as too early or capped is not marked, so its token can be tried again.
CreditResult SqlStore::creditAdView(const std::string& tokenId, const std::string& playerId, std::int64_t dayStart,
                                    std::int64_t cap, std::int64_t max, std::int64_t now) {
  return inTransaction(*db_, true, [&]() -> CreditResult {
    auto rows = db_->query(
        "SELECT coins, issued_at + duration_seconds, credited_at FROM ad_views WHERE token_id = $1 AND player_id = $2",
        {tokenId, playerId});
    if (rows.empty()) return {CreditStatus::NotFound, 0, 0};
    if (!rows[0].isNull(2)) return {CreditStatus::AlreadyCredited, 0, 0};
    // A view issued at 1000 that lasts 30 seconds is refused at 1029 and accepted at 1030.
    if (now < rows[0].integer(1)) return {CreditStatus::TooEarly, 0, 0};
    // The write lock is held from the first statement of a write transaction (SQLite) and the
    // balance row is locked below (PostgreSQL), so two completions cannot both pass the count.
    db_->execute("INSERT INTO balances (player_id, code, amount) VALUES ($1, 'CH', 0) ON CONFLICT DO NOTHING",
                 {playerId});
    // The result is dropped; on PostgreSQL the query is run for its row lock, which needs the row
    // inserted just above. It must stay ahead of the count, so that a waiting completion counts
    // the one that went before it.
    db_->query("SELECT amount FROM balances WHERE player_id = $1 AND code = 'CH'" +
                   std::string(db_->dialect() == Dialect::Postgres ? " FOR UPDATE" : ""),
               {playerId});
    // Counts paid views of all placements since dayStart, which the caller works out. With a cap
    // of 5, a fifth view is paid and a sixth is Capped.
    const auto today = db_->query("SELECT COUNT(*) FROM ad_views WHERE player_id = $1 AND credited_at >= $2",
                                  {playerId, dayStart});
    if (today[0].integer(0) >= cap) return {CreditStatus::Capped, 0, 0};
    const std::int64_t coins = rows[0].integer(0);
    // credited_at was first read before the lock, so it is tested again: a second completion of
    // the same token that waited matches no row here.
    if (db_->execute("UPDATE ad_views SET credited_at = $1 WHERE token_id = $2 AND credited_at IS NULL",
                     {now, tokenId}) != 1)
      return {CreditStatus::AlreadyCredited, 0, 0};
    const auto balance = addCoins(*db_, playerId, coins, max, "rewarded advertisement " + tokenId, now);
    // Throwing also undoes the credited_at mark, so the view stays unpaid and does not count
    // towards the cap.
    if (!balance) throw DatabaseError("the balance would pass its limit");
    return {CreditStatus::Credited, coins, *balance};
  });
}

// Returns how many events were new. A client may resend a batch: with 3 events of which one uid is
// already stored, it adds 2. A uid repeated within the batch also counts once.
std::int64_t SqlStore::addAnalytics(const std::vector<AnalyticsRecord>& events) {
  return inTransaction(*db_, true, [&] {
    std::int64_t added = 0;
    for (const auto& e : events)
      added += db_->execute(
          "INSERT INTO analytics_events (uid, player_id, name, kind, parameters, client_at, received_at) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (uid) DO NOTHING",
          {e.uid, e.playerId, e.name, e.kind, e.parameters, e.clientAt, e.receivedAt});
    return added;
  });
}

// The range includes from and excludes to, so adjoining ranges share no event. It goes by the
// client's time, not the time of receipt, and id settles the order of events with equal times.
std::vector<AnalyticsRecord> SqlStore::analytics(const std::string& name, std::int64_t from, std::int64_t to,
                                                 std::int64_t limit) {
  std::vector<AnalyticsRecord> out;
  for (const auto& r : db_->query(
           "SELECT uid, player_id, name, kind, parameters, client_at, received_at FROM analytics_events "
           "WHERE ($1 = '' OR name = $1) AND client_at >= $2 AND client_at < $3 ORDER BY client_at, id LIMIT $4",
           {name, from, to, limit}))
    out.push_back({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.integer(5), r.integer(6)});
  return out;
}

}  // namespace orv::server
