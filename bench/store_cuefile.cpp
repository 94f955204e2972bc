// Encryption plus decryption of the shipped cue catalogue (two PBKDF2 derivations each way).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/account/EncryptionHelper.h"
#include "game/account/LocalConfig.h"
#include "game/platform/Files.h"
#include "host/crypto/OpenSslCrypto.h"

namespace orv {
namespace {

// The shipped catalogue, or a stand-in of 40 cues while none is shipped.
std::string Catalogue() {
  if (auto shipped = Files().ReadShipped("CueSticksData.json")) return *shipped;
  std::string json = R"({"version":1.0,"cues":[)";
  for (int i = 1; i <= 40; ++i) {
    // The comma goes before each cue but the first, so the array has no trailing comma and stays
    // valid JSON.
    if (i > 1) json += ",";
    // The price follows the id: cue 1 costs 500 and cue 40 costs 20000.
    json += R"({"id":)" + std::to_string(i) + R"(,"name":"Cue )" + std::to_string(i) +
            R"(","aim":3,"spin":2,"force":4,"time":1,"price":)" + std::to_string(i * 500) +
            R"(,"category":"Standard"})";
  }
  return json + "]}";
}

void BM_CueCatalogueEncryptDecrypt(benchmark::State& state) {
  // The helper reaches its primitives through Crypto(), so an implementation has to be installed
  // before the first encryption.
  InstallOpenSslCrypto();
  const std::string text = Catalogue();
  for (auto _ : state) {
    const std::string msg = EncryptionHelper::SimpleEncryptWithPassword(text, LocalConfig::DEFAULT_CUE_FILE_PASSWORD);
    auto back = EncryptionHelper::SimpleDecryptWithPassword(msg, LocalConfig::DEFAULT_CUE_FILE_PASSWORD);
    // An empty result means the message did not authenticate; a differing text is reported as a
    // failure too.
    if (!back || *back != text) state.SkipWithError("round trip failed");
  }
  // The text is counted once per pass although it is both encrypted and decrypted, so the rate is
  // for whole round trips.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["catalogue_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CueCatalogueEncryptDecrypt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv
