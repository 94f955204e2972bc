/*
 * Keeps the cue catalogue as an encrypted text file in the data folder, under the password
 * LocalConfig supplies. Reading goes through three stages, file, decryption and the caller's
 * check, and a failure at any of them ends in RecreateFromShipped, which saves the shipped
 * catalogue anew and returns its text. Standard exceptions from files and encryption are logged
 * here and turned into false or a fallback.
 */
#include <exception>

#include "game/account/EncryptionHelper.h"
#include "game/account/GameConfig.h"
#include "game/account/LocalConfig.h"
#include "game/platform/Files.h"
#include "game/platform/Log.h"

namespace orv {
namespace {

// The shipped catalogue written into a fresh cue data file; empty when it cannot be had.
std::string RecreateFromShipped(GameConfig& config) {
  std::optional<std::string> shipped;
  try {
    shipped = Files().ReadShipped(GameConfig::SHIPPED_CUE_CATALOGUE);
  } catch (const std::exception& e) {
    Log().Error(std::string("Exception IO: ") + e.what());
  }
  if (!shipped || shipped->empty()) {
    Log().Error(std::string("No cue catalogue: the shipped ") + GameConfig::SHIPPED_CUE_CATALOGUE + " is missing");
    return {};
  }
  // The result of the save is ignored on purpose of use: even if the write fails, the caller still
  // gets a catalogue for this run, and a later read tries the file again.
  config.SaveCueStickDataFile(*shipped);
  return *shipped;
}

}  // namespace

std::string GameConfig::CueStickDataPath() const { return Files().DataFolder() + "/" + CUE_DATA_FILE; }

bool GameConfig::CueDataFileExists() const {
  try {
    // A lookup that throws counts as no file.
    return Files().Exists(CUE_DATA_FILE);
  } catch (const std::exception& e) {
    Log().Error(std::string("Exception IO: ") + e.what());
    return false;
  }
}

bool GameConfig::SaveCueStickDataFile(std::string_view text) {
  try {
    const std::string message = EncryptionHelper::SimpleEncryptWithPassword(text, LocalConfig::CueFilePassword());
    Files().WriteTextAtomic(CUE_DATA_FILE, message);
    return true;
  } catch (const std::exception& e) {
    Log().Error(std::string("Exception IO: ") + e.what());
    return false;
  }
}

std::string GameConfig::GetCueDataFile(const CueCatalogueCheck& check) {
  std::optional<std::string> message;
  try {
    message = Files().ReadText(CUE_DATA_FILE);
  } catch (const std::exception& e) {
    Log().Error(std::string("Exception IO: ") + e.what());
  }
  // Also reached when reading threw, since message is then still empty.
  if (!message) {
    Log().Info(std::string("Cue data file ") + CUE_DATA_FILE + " not found; writing the shipped catalogue");
    return RecreateFromShipped(*this);
  }

  // A file that decrypts to no usable catalogue is as broken as one that does not decrypt: both
  // are made again, or the game would start every time without its cues.
  std::string why;
  try {
    // The password must match the one used at the last save. Changing cueFilePassword therefore
    // makes an existing file fail here, and it is replaced by the shipped catalogue.
    if (auto text = EncryptionHelper::SimpleDecryptWithPassword(*message, LocalConfig::CueFilePassword())) {
      // The inner try keeps a refusal by check apart from an error in decryption, so the log names
      // the right cause.
      try {
        if (check) check(*text);
        return *text;
      } catch (const std::exception& e) {
        why = std::string("it holds no usable cue catalogue (") + e.what() + ")";
      }
    } else {
      why = "it does not decrypt: it fails authentication (altered, truncated or written with another password)";
    }
  } catch (const std::exception& e) {
    why = std::string("it does not decrypt: ") + e.what();
  }
  Log().Error(std::string("Cue data file ") + CUE_DATA_FILE + " is unusable: " + why +
              "; recreating it from the shipped catalogue");
  return RecreateFromShipped(*this);
}

}  // namespace orv
