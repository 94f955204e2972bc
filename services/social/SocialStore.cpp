/*
 * Keeps accounts, friendships and token hashes in SQL tables. Reads of a user share one column
 * list, kUserColumns, which userFrom decodes by position. Changes of several statements, addUser
 * and signIn, go through transact so they apply together or not at all. A token row written by
 * signIn is what userByToken later matches and revokeToken deletes.
 */
#include "social/SocialStore.h"

#include "storage/Transaction.h"

namespace orv::server::social {
namespace {

// The indexes follow kUserColumns, so a change to one needs the same change in the other.
// userByName appends the password hash after them, at index 5.
SocialUser userFrom(const SqlRow& r) {  // user_id, name, picture_url, created_at, last_signin
  SocialUser u{r.text(0), r.text(1), r.text(2), r.integer(3), std::nullopt};
  if (!r.isNull(4)) u.lastSignin = r.integer(4);
  return u;
}

constexpr const char* kUserColumns = "u.user_id, u.name, u.picture_url, u.created_at, u.last_signin";

}  // namespace

// A friendship is held as two rows, one for each direction, and tokens are keyed by their hash.
// The references require a user row to exist before its friendships and tokens.
MigrationSet SocialStore::migrations() {
  return {"social_schema_migrations",
          7741002,
          {R"sql(
CREATE TABLE social_users (
  user_id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  picture_url TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  last_signin BIGINT
);
CREATE TABLE social_friends (
  user_id TEXT NOT NULL REFERENCES social_users(user_id),
  friend_id TEXT NOT NULL REFERENCES social_users(user_id),
  PRIMARY KEY (user_id, friend_id)
);
CREATE TABLE social_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES social_users(user_id),
  expires_at BIGINT NOT NULL
);
CREATE INDEX social_tokens_user ON social_tokens(user_id);
)sql"}};
}

// Defined in this file, not in the header, so only the methods here can use it.
template <class Fn>
auto SocialStore::transact(Fn&& fn) -> decltype(fn()) {
  return inTransaction(*db_, true, std::forward<Fn>(fn));
}

AddStatus SocialStore::addUser(const SocialUser& user, const std::string& passwordHash,
                               const std::vector<std::string>& friends, std::int64_t now, std::string* missing) {
  return transact([&] {
    // Turns a taken name into a status; the UNIQUE constraint alone would show up as a failed
    // insert.
    if (!db_->query("SELECT 1 FROM social_users WHERE name = $1", {user.name}).empty()) return AddStatus::NameTaken;
    std::vector<std::string> friendIds;
    // All friends are looked up before anything is written, so an unknown one leaves no trace. The
    // new user is not there yet, so naming oneself gives NoSuchFriend.
    for (const auto& name : friends) {
      auto rows = db_->query("SELECT user_id FROM social_users WHERE name = $1", {name});
      if (rows.empty()) {
        if (missing) *missing = name;
        return AddStatus::NoSuchFriend;
      }
      friendIds.push_back(rows[0].text(0));
    }
    // created_at comes from now, not from user.createdAt, and last_signin stays NULL until signIn
    // sets it.
    db_->execute(
        "INSERT INTO social_users (user_id, name, password_hash, picture_url, created_at) VALUES ($1, $2, $3, $4, $5)",
        {user.id, user.name, passwordHash, user.pictureUrl, now});
    for (const auto& f : friendIds) {
      // For A with friend B this writes (A, B) and (B, A). ON CONFLICT lets a friend named twice
      // pass.
      for (const auto& [a, b] : {std::pair{user.id, f}, std::pair{f, user.id}})
        db_->execute("INSERT INTO social_friends (user_id, friend_id) VALUES ($1, $2) ON CONFLICT DO NOTHING", {a, b});
    }
    return AddStatus::Ok;
  });
}

// passwordHash may be null, and is left untouched when no user has the name.
std::optional<SocialUser> SocialStore::userByName(const std::string& name, std::string* passwordHash) {
  auto rows = db_->query(std::string("SELECT ") + kUserColumns + ", u.password_hash FROM social_users u WHERE u.name = $1",
                         {name});
  if (rows.empty()) return std::nullopt;
  if (passwordHash) *passwordHash = rows[0].text(5);
  return userFrom(rows[0]);
}

void SocialStore::signIn(const std::string& userId, const std::string& tokenHash, std::int64_t expiresAt,
                         std::int64_t now) {
  transact([&] {
    // Only this user's expired tokens go; live ones stay, so several devices can be signed in at
    // once.
    db_->execute("DELETE FROM social_tokens WHERE user_id = $1 AND expires_at <= $2", {userId, now});
    db_->execute("INSERT INTO social_tokens (token_hash, user_id, expires_at) VALUES ($1, $2, $3)",
                 {tokenHash, userId, expiresAt});
    db_->execute("UPDATE social_users SET last_signin = $1 WHERE user_id = $2", {now, userId});
    // transact hands back what the callable returns; this value is dropped.
    return 0;
  });
}

// A token ends at its expiry second: with expires_at 1000 it works at 999 and not at 1000, when
// signIn may delete it.
std::optional<SocialUser> SocialStore::userByToken(const std::string& tokenHash, std::int64_t now) {
  auto rows = db_->query(std::string("SELECT ") + kUserColumns +
                             " FROM social_tokens t JOIN social_users u ON u.user_id = t.user_id "
                             "WHERE t.token_hash = $1 AND t.expires_at > $2",
                         {tokenHash, now});
  if (rows.empty()) return std::nullopt;
  return userFrom(rows[0]);
}

// Expiry is not looked at, so an expired token still in the table also answers true.
bool SocialStore::revokeToken(const std::string& tokenHash) {
  return db_->execute("DELETE FROM social_tokens WHERE token_hash = $1", {tokenHash}) > 0;
}

// Reading one direction is enough because addUser stores both.
std::vector<SocialUser> SocialStore::friendsWhoPlay(const std::string& userId) {
  std::vector<SocialUser> out;
  for (const auto& r : db_->query(std::string("SELECT ") + kUserColumns +
                                      " FROM social_friends f JOIN social_users u ON u.user_id = f.friend_id "
                                      "WHERE f.user_id = $1 AND u.last_signin IS NOT NULL ORDER BY u.name",
                                  {userId}))
    out.push_back(userFrom(r));
  return out;
}

bool SocialStore::userExists(const std::string& userId) {
  return !db_->query("SELECT 1 FROM social_users WHERE user_id = $1", {userId}).empty();
}

}  // namespace orv::server::social
