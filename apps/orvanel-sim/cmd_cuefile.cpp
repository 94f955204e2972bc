// orvanel-sim cuefile encrypt|decrypt [--password P]: the cue data file's encryption, standard
// input to standard output. The encrypted form is exactly what the file holds (no line break).
#include <iostream>
#include <iterator>
#include <sstream>

#include "apps/orvanel-sim/Command.h"
#include "game/account/EncryptionHelper.h"
#include "game/account/LocalConfig.h"
#include "host/crypto/OpenSslCrypto.h"

namespace orv::sim {
namespace {

constexpr const char* USAGE = "usage: orvanel-sim cuefile encrypt|decrypt [--password P]";

// Arguments are checked before any input is read. Problems with them surface as BadInput, while a
// message that cannot be decrypted returns 1.
int CueFile(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty()) throw BadInput(USAGE);
  const std::string& mode = args[0];
  if (mode != "encrypt" && mode != "decrypt") throw BadInput("unknown mode '" + mode + "'; " + USAGE);
  std::string password = LocalConfig::DEFAULT_CUE_FILE_PASSWORD;
  for (size_t i = 1; i < args.size(); ++i) {
    // If the option is repeated the last password wins; without a value it falls through to the
    // error below.
    if (args[i] == "--password" && i + 1 < args.size()) {
      password = args[++i];
    } else {
      throw BadInput("unexpected argument '" + args[i] + "'; " + USAGE);
    }
  }

  InstallOpenSslCrypto();
  // Takes every byte as it is, white space included, so a line break at the end of the input is
  // part of what gets encrypted or decrypted.
  const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    if (mode == "encrypt") {
      out << EncryptionHelper::SimpleEncryptWithPassword(input, password);
      return 0;
    }
    auto text = EncryptionHelper::SimpleDecryptWithPassword(input, password);
    // Nothing has been written to standard output at this point, so a failed decryption leaves it
    // empty.
    if (!text) {
      err << "orvanel-sim cuefile: the message does not decrypt: it was altered or truncated, or the password is wrong\n";
      return 1;
    }
    out << *text;
    return 0;
  } catch (const ArgumentError& e) {
    // Rethrown as BadInput, so an argument the helper refuses exits with 2, with the parameter
    // named.
    throw BadInput(std::string(e.what()) + " (" + e.ParamName() + ")");
  } catch (const FormatError& e) {
    // Input of the wrong form is a failed operation, so it shares exit code 1 with the failure
    // above but gives the helper's own reason.
    err << "orvanel-sim cuefile: the message does not decrypt: " << e.what() << "\n";
    return 1;
  }
}

const RegisterCommand reg("cuefile", "encrypt or decrypt the cue data file: stdin to stdout [--password P]", CueFile);

}  // namespace
}  // namespace orv::sim
