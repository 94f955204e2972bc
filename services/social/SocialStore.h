#pragma once
// The identity provider's accounts, friendships and access tokens, in their own schema (by
// default their own SQLite file, apart from the game backend's data). Not thread-safe: each
// worker owns one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/Database.h"
#include "storage/Migrations.h"

namespace orv::server::social {

struct SocialUser {
  std::string id, name, pictureUrl;  // pictureUrl empty: the provider's generated picture
  std::int64_t createdAt = 0;
  std::optional<std::int64_t> lastSignin;  // none until the first sign-in
};

enum class AddStatus { Ok, NameTaken, NoSuchFriend };

class SocialStore {
 public:
  explicit SocialStore(std::unique_ptr<Database> db) : db_(std::move(db)) {}
  static MigrationSet migrations();

  // Creates the user and a friendship with each named user, all or nothing. `missing` names the
  // first friend that does not exist.
  AddStatus addUser(const SocialUser& user, const std::string& passwordHash, const std::vector<std::string>& friends,
                    std::int64_t now, std::string* missing = nullptr);
  std::optional<SocialUser> userByName(const std::string& name, std::string* passwordHash);
  // Records a sign-in: the token (by its hash) and the time; drops the user's expired tokens.
  void signIn(const std::string& userId, const std::string& tokenHash, std::int64_t expiresAt, std::int64_t now);
  std::optional<SocialUser> userByToken(const std::string& tokenHash, std::int64_t now);
  bool revokeToken(const std::string& tokenHash);
  // Friends who have signed in at least once (who play), by name.
  std::vector<SocialUser> friendsWhoPlay(const std::string& userId);
  bool userExists(const std::string& userId);

 private:
  template <class Fn>
  auto transact(Fn&& fn) -> decltype(fn());
  std::unique_ptr<Database> db_;
};

}  // namespace orv::server::social
