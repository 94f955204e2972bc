#pragma once
// The backend's storage: every operation the API needs, each one transaction. Implemented once
// over SQL (SqlStore) for both SQLite and PostgreSQL.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::server {

struct Account {
  std::string playerId, displayName, avatarUrl, country;
  std::int64_t createdAt = 0, lastLogin = 0;
};

struct DeviceLogin {
  bool found = false;    // false: unknown device and no account was created
  bool created = false;  // this call created the account
  std::string playerId;
};

struct NewAccount {  // what a login that creates an account writes
  std::string playerId, displayName, country, avatarUrl;
  std::int64_t startingCoins = 0;  // "CH" the account opens with unless the title data says otherwise
};

// The title-data key an operator sets to change new accounts' starting "CH" without a restart,
// a whole number from 0 to kMaxStartingCoins; any other value leaves the server's setting.
inline constexpr const char* kStartingCoinsKey = "StartingCoins";
inline constexpr std::int64_t kMaxStartingCoins = 2000000000;
std::optional<std::int64_t> parseStartingCoins(std::string_view text);

enum class LinkStatus { Linked, AlreadyLinked, InUse };

enum class CurrencyStatus { Ok, Insufficient, Overflow };
struct CurrencyChange {
  CurrencyStatus status = CurrencyStatus::Ok;
  std::int64_t balance = 0;
};

struct LedgerRow {
  std::int64_t id = 0, delta = 0, balance = 0, at = 0;
  std::string code, reason;
};

struct StatUpdate {
  std::string name;
  std::int64_t version = 0;
  std::int32_t value = 0;
  bool keepLast = false;  // replace instead of sum
};

struct StatValue {
  std::string name;
  std::int64_t version = 0, value = 0;
};

struct LeaderboardEntry {
  std::int64_t position = 0;  // 0 for the best; tied values share a position
  std::string playerId, displayName, avatarUrl, country;
  std::int64_t level = 0, value = 0;
};

struct TitleEntry {
  std::string key, value, visibility;
};

struct ContentFile {
  std::string name, contentType, bytes;
  std::int64_t updatedAt = 0;
};

struct NewsItem {
  std::string id, title, body;
  std::int64_t publishedAt = 0;
};

struct FriendEntry {
  std::string playerId, displayName, avatarUrl, country, tag;
  std::int64_t lastLogin = 0;
  std::optional<std::int64_t> level;
};

enum class FriendStatus { Ok, NoSuchPlayer, NoPendingRequest };

// A private chat message kept until its receiver connects.
struct ChatMessage {
  std::int64_t id = 0;
  std::string toPlayer, fromPlayer, fromName, kind, body;
  std::optional<std::int64_t> roomId;
  std::int64_t createdAt = 0;
};

struct PushMessage {
  std::int64_t id = 0;
  std::string toPlayer, fromPlayer, subject, body;
  std::int64_t createdAt = 0;
};

// What the realtime service recorded of one match. players, shots and flags are JSON texts (a
// list of player ids in seat order, a list of shot objects, a list of texts).
struct MatchRecord {
  std::string id, room;
  std::int64_t roomId = 0;  // the room catalogue's id, from the room's "room" property
  std::string players = "[]", shots = "[]", flags = "[]";
  std::string winner;            // a player id; empty while undecided
  std::string state = "playing";  // "playing" or "finished"
  std::string ending;             // how it was decided: "table", "quit", "left", "opponent away"
  std::int64_t createdAt = 0, updatedAt = 0;
  std::int64_t revision = 0;  // grows with every change; an older revision never replaces a newer
};

enum class PrizeStatus { Paid, AlreadyPaid, Overflow };

// The store: coin packs, and orders whose receipt credits the coins once.
struct StoreProduct {
  std::string productId, title;
  std::int64_t coins = 0, priceCents = 0;
  std::string currency;
};
struct StoreOrder {
  std::string orderId, playerId, productId, state;  // state: "open", "paid", "credited", "cancelled"
  std::int64_t coins = 0, priceCents = 0, createdAt = 0;
  std::string currency, transactionId;
};
enum class CreditStatus { Credited, AlreadyCredited, NotFound, NotPaid, Capped, TooEarly, Overflow };
struct CreditResult {
  CreditStatus status = CreditStatus::NotFound;
  std::int64_t coins = 0, balance = 0;
};
// One rewarded advertisement handed out: coins are paid once, after issuedAt + durationSeconds.
struct AdView {
  std::string tokenId, playerId, placement;
  std::int64_t coins = 0, issuedAt = 0, durationSeconds = 0;
};
// One analytics event as the game recorded it; uid is the game's own id, so a batch sent twice
// is kept once.
struct AnalyticsRecord {
  std::string uid, playerId, name, kind, parameters;  // kind: "event", "timed", "end", "payment"
  std::int64_t clientAt = 0, receivedAt = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  virtual DeviceLogin deviceLogin(const std::string& deviceId, const std::string& deviceName, bool create,
                                  const NewAccount& fresh, std::int64_t now) = 0;
  // A returning login also takes fresh.country as the player's country unless it is "unknown".
  virtual DeviceLogin socialLogin(const std::string& provider, const std::string& socialId, bool create,
                                  const NewAccount& fresh, std::int64_t now) = 0;
  // Attaches a social account to a player; InUse when another player has it.
  virtual LinkStatus linkSocial(const std::string& playerId, const std::string& provider, const std::string& socialId,
                                std::int64_t now) = 0;
  virtual std::optional<Account> account(const std::string& playerId) = 0;
  virtual void setProfile(const std::string& playerId, const std::optional<std::string>& displayName,
                          const std::optional<std::string>& avatarUrl, std::int64_t now) = 0;

  virtual std::map<std::string, std::string> playerData(const std::string& playerId) = 0;
  virtual void setPlayerData(const std::string& playerId, const std::map<std::string, std::string>& values,
                             std::int64_t now) = 0;

  virtual std::map<std::string, std::int64_t> balances(const std::string& playerId) = 0;
  // Adds delta (negative subtracts) atomically with its ledger row; never below zero or past max.
  virtual CurrencyChange changeCurrency(const std::string& playerId, const std::string& code, std::int64_t delta,
                                        std::int64_t max, const std::string& reason, std::int64_t now) = 0;
  virtual std::vector<LedgerRow> ledger(const std::string& playerId, std::int64_t limit) = 0;

  virtual void updateStatistics(const std::string& playerId, const std::vector<StatUpdate>& updates,
                                std::int64_t now) = 0;
  virtual std::vector<StatValue> statistics(const std::string& playerId) = 0;
  virtual std::vector<std::int64_t> statisticVersions(const std::string& name) = 0;
  virtual std::vector<LeaderboardEntry> leaderboard(const std::string& name, std::int64_t version, std::int64_t start,
                                                    std::int64_t count) = 0;
  virtual std::vector<LeaderboardEntry> leaderboardAround(const std::string& name, std::int64_t version,
                                                          const std::string& playerId, std::int64_t count) = 0;

  virtual std::vector<TitleEntry> titleData(const std::vector<std::string>& keys) = 0;
  virtual void setTitleData(const TitleEntry& entry, std::int64_t now) = 0;

  virtual std::optional<ContentFile> contentFile(const std::string& name) = 0;
  virtual void putContentFile(const ContentFile& file) = 0;

  virtual std::vector<NewsItem> news(std::int64_t limit) = 0;
  virtual void addNews(const NewsItem& item) = 0;

  virtual void addPlayerEvent(const std::string& playerId, const std::string& name, const std::string& body,
                              std::int64_t now) = 0;
  virtual std::int64_t addTag(const std::string& playerId, const std::string& tag, std::int64_t now) = 0;
  virtual std::int64_t tagCount(const std::string& tag) = 0;

  virtual std::vector<FriendEntry> friends(const std::string& playerId) = 0;
  virtual FriendStatus requestFriend(const std::string& from, const std::string& to, std::int64_t now) = 0;
  virtual FriendStatus acceptFriend(const std::string& player, const std::string& requester, std::int64_t now) = 0;

  virtual void registerPush(const std::string& playerId, const std::string& platform, const std::string& token,
                            std::int64_t now) = 0;
  // Queues one message to every accepted friend; answers how many were queued.
  virtual std::int64_t queuePushToFriends(const std::string& from, const std::string& subject,
                                          const std::string& body, std::int64_t now) = 0;

  // The chat service's storage.
  // The tag of player's entry for other ("sent", "requested", "accepted"); none without an entry.
  virtual std::optional<std::string> friendTag(const std::string& player, const std::string& other) = 0;
  // Keeps a message for its receiver; false when the receiver already has maxKept waiting.
  virtual bool keepChatMessage(const ChatMessage& message, std::int64_t maxKept) = 0;
  // Removes and answers the receiver's kept messages, oldest first; invitations created before
  // invitesFrom are removed without being answered.
  virtual std::vector<ChatMessage> takeChatMessages(const std::string& player, std::int64_t invitesFrom) = 0;
  // Undelivered pushes created at or after since, oldest first.
  virtual std::vector<PushMessage> recentPushes(std::int64_t since, std::int64_t limit) = 0;
  // Marks the pushes delivered; answers those that were still undelivered (the caller delivers
  // only these, so two chat nodes never deliver one push twice).
  virtual std::vector<std::int64_t> claimPushes(const std::vector<std::int64_t>& ids, std::int64_t now) = 0;
  // Claims and answers every undelivered push to the player, oldest first.
  virtual std::vector<PushMessage> takePushes(const std::string& player, std::int64_t now) = 0;

  // The realtime service's match records.
  virtual void putMatchRecord(const MatchRecord& record) = 0;  // inserts or replaces
  virtual std::optional<MatchRecord> matchRecord(const std::string& id) = 0;
  // Records a prize of kind ("currency", "statistics") paid against a match, once per kind; for
  // "currency" the amount is added to CH with its ledger row in the same transaction.
  virtual PrizeStatus payMatchPrize(const std::string& matchId, const std::string& kind, const std::string& playerId,
                                    std::int64_t amount, std::int64_t maxBalance, std::int64_t now) = 0;
  // The store, advertising and analytics (CommerceStore.cpp).
  virtual std::vector<StoreProduct> storeProducts() = 0;
  virtual void createOrder(const StoreOrder& order) = 0;
  virtual std::optional<StoreOrder> order(const std::string& orderId) = 0;
  // Moves the player's order from one state to another; false when it is not in that state.
  virtual bool moveOrder(const std::string& orderId, const std::string& playerId, const std::string& from,
                         const std::string& to, const std::string& transactionId, std::int64_t now) = 0;
  // Credits a paid order's coins with its ledger row, in one transaction; a second call credits nothing.
  virtual CreditResult creditOrder(const std::string& orderId, const std::string& playerId, std::int64_t max,
                                   std::int64_t now) = 0;
  virtual void addAdView(const AdView& view) = 0;
  // Pays an advertisement watched to the end, at most cap per day (from dayStart) and once per token.
  virtual CreditResult creditAdView(const std::string& tokenId, const std::string& playerId, std::int64_t dayStart,
                                    std::int64_t cap, std::int64_t max, std::int64_t now) = 0;
  // Keeps the events whose uid is new; answers how many were new.
  virtual std::int64_t addAnalytics(const std::vector<AnalyticsRecord>& events) = 0;
  // Events of that name (every name when empty) with clientAt in [from, to), oldest first.
  virtual std::vector<AnalyticsRecord> analytics(const std::string& name, std::int64_t from, std::int64_t to,
                                                 std::int64_t limit) = 0;
};

}  // namespace orv::server
