/*
 * Implements the Store operations on a single Database connection, so the same code serves each
 * SQL dialect. A call comes in through a Store virtual and its statements go to db_, which the
 * object owns for its whole life. Work given to transact can run more than once, so the callable
 * must start afresh each time and leave effects outside the database until transact has returned.
 */
#pragma once
// Store over one SQL connection. Not thread-safe: each worker thread owns one SqlStore.
#include <memory>

#include "storage/Database.h"
#include "storage/Store.h"

namespace orv::server {

class SqlStore final : public Store {
 public:
  // Takes ownership, so the connection ends with the store. db must not be null: database()
  // dereferences it unchecked.
  explicit SqlStore(std::unique_ptr<Database> db) : db_(std::move(db)) {}
  // Lends the store's own connection, valid only while the store lives. A statement run through it
  // while a transaction is open becomes part of that transaction.
  Database& database() { return *db_; }

  // Read the player from the result, not from fresh: a known device answers its existing playerId,
  // and fresh is written only when an account is created.
  DeviceLogin deviceLogin(const std::string& deviceId, const std::string& deviceName, bool create,
                          const NewAccount& fresh, std::int64_t now) override;
  DeviceLogin socialLogin(const std::string& provider, const std::string& socialId, bool create,
                          const NewAccount& fresh, std::int64_t now) override;
  LinkStatus linkSocial(const std::string& playerId, const std::string& provider, const std::string& socialId,
                        std::int64_t now) override;
  std::optional<Account> account(const std::string& playerId) override;
  void setProfile(const std::string& playerId, const std::optional<std::string>& displayName,
                  const std::optional<std::string>& avatarUrl, std::int64_t now) override;
  std::map<std::string, std::string> playerData(const std::string& playerId) override;
  void setPlayerData(const std::string& playerId, const std::map<std::string, std::string>& values,
                     std::int64_t now) override;
  std::map<std::string, std::int64_t> balances(const std::string& playerId) override;
  // With max 100, a balance of 30 and delta -50 would reach -20 and gives Insufficient; 90 with
  // +20 would reach 110 and gives Overflow.
  CurrencyChange changeCurrency(const std::string& playerId, const std::string& code, std::int64_t delta,
                                std::int64_t max, const std::string& reason, std::int64_t now) override;
  std::vector<LedgerRow> ledger(const std::string& playerId, std::int64_t limit) override;
  void updateStatistics(const std::string& playerId, const std::vector<StatUpdate>& updates,
                        std::int64_t now) override;
  std::vector<StatValue> statistics(const std::string& playerId) override;
  std::vector<std::int64_t> statisticVersions(const std::string& name) override;
  // Values 90, 70, 70 take positions 0, 1, 1, so a position is neither a unique key nor a row
  // offset.
  std::vector<LeaderboardEntry> leaderboard(const std::string& name, std::int64_t version, std::int64_t start,
                                            std::int64_t count) override;
  std::vector<LeaderboardEntry> leaderboardAround(const std::string& name, std::int64_t version,
                                                  const std::string& playerId, std::int64_t count) override;
  std::vector<TitleEntry> titleData(const std::vector<std::string>& keys) override;
  void setTitleData(const TitleEntry& entry, std::int64_t now) override;
  std::optional<ContentFile> contentFile(const std::string& name) override;
  void putContentFile(const ContentFile& file) override;
  std::vector<NewsItem> news(std::int64_t limit) override;
  void addNews(const NewsItem& item) override;
  void addPlayerEvent(const std::string& playerId, const std::string& name, const std::string& body,
                      std::int64_t now) override;
  std::int64_t addTag(const std::string& playerId, const std::string& tag, std::int64_t now) override;
  std::int64_t tagCount(const std::string& tag) override;
  std::vector<FriendEntry> friends(const std::string& playerId) override;
  FriendStatus requestFriend(const std::string& from, const std::string& to, std::int64_t now) override;
  FriendStatus acceptFriend(const std::string& player, const std::string& requester, std::int64_t now) override;
  void registerPush(const std::string& playerId, const std::string& platform, const std::string& token,
                    std::int64_t now) override;
  std::int64_t queuePushToFriends(const std::string& from, const std::string& subject, const std::string& body,
                                  std::int64_t now) override;
  // The chat service's part (ChatStore.cpp).
  std::optional<std::string> friendTag(const std::string& player, const std::string& other) override;
  bool keepChatMessage(const ChatMessage& message, std::int64_t maxKept) override;
  // Reading consumes: a second call won't answer the same messages, so a caller that drops the
  // result loses them.
  std::vector<ChatMessage> takeChatMessages(const std::string& player, std::int64_t invitesFrom) override;
  std::vector<PushMessage> recentPushes(std::int64_t since, std::int64_t limit) override;
  // For ids 4, 5, 6 with 5 already delivered the answer is 4 and 6. recentPushes only lists, so
  // its rows need claiming here before delivery.
  std::vector<std::int64_t> claimPushes(const std::vector<std::int64_t>& ids, std::int64_t now) override;
  std::vector<PushMessage> takePushes(const std::string& player, std::int64_t now) override;

  // With revision 7 stored, a record carrying revision 5 arrives late and leaves the stored one as
  // it is.
  void putMatchRecord(const MatchRecord& record) override;
  std::optional<MatchRecord> matchRecord(const std::string& id) override;
  // One match can pay "currency" once and "statistics" once; repeating either kind gives
  // AlreadyPaid.
  PrizeStatus payMatchPrize(const std::string& matchId, const std::string& kind, const std::string& playerId,
                            std::int64_t amount, std::int64_t maxBalance, std::int64_t now) override;
  // The store, advertising and analytics (CommerceStore.cpp).
  std::vector<StoreProduct> storeProducts() override;
  void createOrder(const StoreOrder& order) override;
  std::optional<StoreOrder> order(const std::string& orderId) override;
  // Works as a compare-and-set: when two callers both move an order from "open" to "paid", one
  // gets true and the other false.
  bool moveOrder(const std::string& orderId, const std::string& playerId, const std::string& from,
                 const std::string& to, const std::string& transactionId, std::int64_t now) override;
  CreditResult creditOrder(const std::string& orderId, const std::string& playerId, std::int64_t max,
                           std::int64_t now) override;
  void addAdView(const AdView& view) override;
  // An advertisement issued at 1000 lasting 30 is still TooEarly at 1010.
  CreditResult creditAdView(const std::string& tokenId, const std::string& playerId, std::int64_t dayStart,
                            std::int64_t cap, std::int64_t max, std::int64_t now) override;
  std::int64_t addAnalytics(const std::vector<AnalyticsRecord>& events) override;
  // The half-open range lets windows [0, 100) and [100, 200) count an event at 100 once.
  std::vector<AnalyticsRecord> analytics(const std::string& name, std::int64_t from, std::int64_t to,
                                         std::int64_t limit) override;

 private:
  // Runs fn in a transaction, again (a few times) when the engine reports a deadlock or a busy lock.
  template <class Fn>
  auto transact(bool write, Fn&& fn) -> decltype(fn());

  void touchLogin(const std::string& playerId, const std::string& country, std::int64_t now);
  void insertAccount(const NewAccount& fresh, std::int64_t now);

  // Transaction state belongs to the connection, so two threads sharing it would mix their
  // statements in one transaction.
  std::unique_ptr<Database> db_;
};

}  // namespace orv::server
