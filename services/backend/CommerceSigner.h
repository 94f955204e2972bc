#pragma once
// Receipts and advertisement tokens are signed like session tickets, with a secret of their own
// (so neither can pass for a session ticket) and a prefix naming what they are.
#include <memory>
#include <optional>
#include <string>

#include "backend/Backend.h"

namespace orv::server {

class CommerceSigner {
 public:
  explicit CommerceSigner(const BackendConfig& config);
  // "KIND:ID.EXPIRY.SIGNATURE"
  std::string issue(const std::string& kind, const std::string& id, std::int64_t expiresAt) const;
  // The id of a well-formed, correctly signed, unexpired text of that kind.
  std::optional<std::string> verify(const std::string& kind, const std::string& text, std::int64_t now) const;

 private:
  std::shared_ptr<TicketSigner> signer_;
};

// 16 random bytes as hex: order, transaction and token ids.
std::string randomId();

}  // namespace orv::server
