#pragma once
// Session tickets: "PLAYERID.EXPIRY.SIGNATURE", the signature an HMAC-SHA256 over the player id
// and the expiry with a secret kept in the data folder. Any node with the same secret verifies
// a ticket without asking the database.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct evp_mac_ctx_st;

namespace orv::server {

class TicketSigner {
 public:
  explicit TicketSigner(std::string secret);
  // Reads the secret file, creating it (mode 0600, 32 random bytes) when it does not exist.
  static TicketSigner fromFile(const std::filesystem::path& file);

  std::string issue(const std::string& playerId, std::int64_t expiresAt) const;
  // The player id of a well-formed, correctly signed ticket that has not expired.
  std::optional<std::string> verify(const std::string& ticket, std::int64_t now) const;

 private:
  std::string sign(const std::string& payload) const;
  // The keyed HMAC, made once: each signature copies it, which is far cheaper than OpenSSL's
  // one-shot HMAC() looking the algorithm up and setting the key on every call.
  std::shared_ptr<evp_mac_ctx_st> keyed_;
  std::uint64_t id_ = 0;  // tells one key's remembered tickets from another's
};

}  // namespace orv::server
