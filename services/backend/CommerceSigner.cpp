/*
 * Signs and checks commerce texts by putting the kind and a colon before the id and leaving the
 * signature and expiry to a ticket signer. A text signed as "ad:ID" fails when checked as another
 * kind, because the prefix must match as well as the signature. With no secret file the secret is
 * random, so texts issued before a restart no longer verify.
 */
#include "backend/CommerceSigner.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "storage/Base64.h"

namespace orv::server {

CommerceSigner::CommerceSigner(const BackendConfig& config) {
  if (!config.commerceSecretFile.empty()) {
    signer_ = std::make_shared<TicketSigner>(TicketSigner::fromFile(config.commerceSecretFile));
  } else {
    signer_ = std::make_shared<TicketSigner>(randomId() + randomId());
  }
}

std::string CommerceSigner::issue(const std::string& kind, const std::string& id, std::int64_t expiresAt) const {
  return signer_->issue(kind + ":" + id, expiresAt);
}

std::optional<std::string> CommerceSigner::verify(const std::string& kind, const std::string& text,
                                                  std::int64_t now) const {
  auto id = signer_->verify(text, now);
  const std::string prefix = kind + ":";
  if (!id || id->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return id->substr(prefix.size());
}

std::string randomId() {
  unsigned char raw[16];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes");
  return hexEncode(raw, sizeof raw);
}

}  // namespace orv::server
