/*
 * Issues and checks login tickets of the form playerId.expiry.signature, where the signature is an
 * HMAC-SHA256 in hex over the text before the last dot. The constructor keys one HMAC context, and
 * sign works on a duplicate of it each time. fromFile supplies the secret, creating it on first
 * use, and verify keeps a per-thread set of tickets that have passed.
 */
#include "backend/Tickets.h"

#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "storage/Base64.h"

namespace orv::server {

TicketSigner::TicketSigner(std::string secret) {
  static std::atomic<std::uint64_t> signers{0};
  // Counting starts at 1, so the 0 in a new thread's Checked matches no signer.
  id_ = ++signers;
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (!mac) throw std::runtime_error("OpenSSL has no HMAC");
  keyed_.reset(EVP_MAC_CTX_new(mac), EVP_MAC_CTX_free);
  // The context holds its own reference to the algorithm, so this one can be released.
  EVP_MAC_free(mac);
  char digest[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  if (!keyed_ ||
      EVP_MAC_init(keyed_.get(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), params) != 1)
    throw std::runtime_error("cannot key the ticket HMAC");
  OPENSSL_cleanse(secret.data(), secret.size());
}

TicketSigner TicketSigner::fromFile(const std::filesystem::path& file) {
  // O_EXCL makes creation succeed for one caller only; others get EEXIST and use the existing
  // file, so tickets stay valid across restarts. Mode 0600 limits access to the owner.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    unsigned char raw[32];
    if (RAND_bytes(raw, sizeof raw) != 1) {
      ::close(fd);
      throw std::runtime_error("no random bytes for the ticket secret");
    }
    const std::string text = hexEncode(raw, sizeof raw) + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write " + file.string());
  } else if (errno != EEXIST) {
    throw std::runtime_error("cannot create " + file.string());
  }
  // A new secret is read back as well, so the key is the hex text of the first line, not the raw
  // bytes, on every start.
  std::ifstream in(file);
  std::string secret;
  std::getline(in, secret);
  if (secret.size() < 32) throw std::runtime_error(file.string() + " holds no usable secret");
  return TicketSigner(secret);
}

std::string TicketSigner::sign(const std::string& payload) const {
  std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(EVP_MAC_CTX_dup(keyed_.get()), EVP_MAC_CTX_free);
  unsigned char mac[EVP_MAX_MD_SIZE];
  std::size_t len = 0;
  if (!ctx || EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) != 1 ||
      EVP_MAC_final(ctx.get(), mac, &len, sizeof mac) != 1)
    throw std::runtime_error("HMAC failed");
  return hexEncode(mac, len);
}

std::string TicketSigner::issue(const std::string& playerId, std::int64_t expiresAt) const {
  const std::string payload = playerId + "." + std::to_string(expiresAt);
  return payload + "." + sign(payload);
}

std::optional<std::string> TicketSigner::verify(const std::string& ticket, std::int64_t now) const {
  if (ticket.size() > 256) return std::nullopt;
  const auto dot2 = ticket.rfind('.');
  if (dot2 == std::string::npos) return std::nullopt;
  // Dots are searched from the right, so a player id may contain dots itself: "a.b.1700.SIG" gives
  // "a.b". For a ticket whose last dot is at 0, dot1 is 0 too and it is refused.
  const auto dot1 = ticket.rfind('.', dot2 == 0 ? 0 : dot2 - 1);
  if (dot1 == std::string::npos || dot1 == 0 || dot1 >= dot2) return std::nullopt;
  std::int64_t expiry = 0;
  const char* b = ticket.data() + dot1 + 1;
  const char* e = ticket.data() + dot2;
  // Missing digits or a number too large for int64 leave expiry at 0, which counts as expired. A
  // ticket is already refused in the second it expires.
  if (std::from_chars(b, e, expiry).ptr != e || expiry <= now) return std::nullopt;
  // A player sends the same ticket with every call: tickets whose signature this thread has
  // checked are remembered (bounded), so the HMAC runs once per ticket and thread. Only the
  // exact text of a ticket that passed is kept, and the expiry above is still read every time.
  struct Checked {
    std::uint64_t signer = 0;
    std::unordered_set<std::string> tickets;
  };
  thread_local Checked checked;
  // A ticket that passed under one signer's key proves nothing for another, so the set is emptied
  // when the signer changes.
  if (checked.signer != id_) {
    checked.tickets.clear();
    checked.signer = id_;
  }
  if (checked.tickets.count(ticket)) return ticket.substr(0, dot1);
  const std::string payload = ticket.substr(0, dot2);
  const std::string expected = sign(payload);
  const std::string given = ticket.substr(dot2 + 1);
  // The sizes must agree first, as CRYPTO_memcmp reads the same count from both; its running time
  // does not depend on where they differ.
  if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
    return std::nullopt;
  // Emptying the set costs one more HMAC per ticket but refuses nobody.
  if (checked.tickets.size() >= 50000) checked.tickets.clear();
  checked.tickets.insert(ticket);
  return ticket.substr(0, dot1);
}

}  // namespace orv::server
