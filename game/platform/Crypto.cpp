/*
 * Keeps a borrowed pointer, never deleted here, so the installed object must outlive its use.
 */
#include "game/platform/Crypto.h"

namespace orv {
namespace {
ICrypto* g_crypto = nullptr;
}
void SetCrypto(ICrypto* crypto) { g_crypto = crypto; }
ICrypto& Crypto() {
  if (!g_crypto) throw CryptoError("no cryptography installed");
  return *g_crypto;
}
}  // namespace orv
