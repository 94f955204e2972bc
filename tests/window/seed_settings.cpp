// Writes settings into a game's store before a window test starts the game on it, through the
// game's own SQLite store:
//   seed_settings FILE (int|float|text) KEY VALUE [(int|float|text) KEY VALUE ...]
#include <charconv>
#include <cstdio>
#include <string>

#include "host/store/SqliteSettingsStore.h"

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: seed_settings FILE (int|float|text) KEY VALUE [...]\n");
    return 2;
  }
  orv::SqliteSettingsStore store(argv[1]);
  if (!store.IsPersistent()) {
    std::fprintf(stderr, "seed_settings: %s cannot be written\n", argv[1]);
    return 1;
  }
  for (int i = 2; i + 2 < argc; i += 3) {
    const std::string type = argv[i], key = argv[i + 1], value = argv[i + 2];
    const char* end = value.data() + value.size();
    if (type == "int") {
      int32_t v = 0;
      if (std::from_chars(value.data(), end, v).ptr != end) {
        std::fprintf(stderr, "seed_settings: %s is not an integer\n", value.c_str());
        return 2;
      }
      store.SetInt(key, v);
    } else if (type == "float") {
      float v = 0;
      if (std::from_chars(value.data(), end, v).ptr != end) {
        std::fprintf(stderr, "seed_settings: %s is not a number\n", value.c_str());
        return 2;
      }
      store.SetFloat(key, v);
    } else if (type == "text") {
      store.SetString(key, value);
    } else {
      std::fprintf(stderr, "seed_settings: unknown type %s\n", type.c_str());
      return 2;
    }
  }
  store.Save();
  return store.HasPendingWrites() ? 1 : 0;
}
