#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Static door to the device's settings store (game/platform/SettingsStore.h). Reads never fail:
// an absent key, or one holding another type, yields the caller's default. Only IncrementByCount
// and Save flush to disk; the host flushes the rest when the game pauses or quits.
class PersistentManager {
 public:
  // Stores a text.
  static void SaveString(std::string_view key, std::string_view value);
  // The stored text, or defaultValue.
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  // Stores a 32-bit integer.
  static void SetInt(std::string_view key, int32_t value);
  // The stored integer, or defaultValue.
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  // Stores a 32-bit float.
  static void SetFloat(std::string_view key, float value);
  // The stored float, or defaultValue.
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  // Whether the key holds a value of any type.
  static bool HasKey(std::string_view key);
  // Deletes the key; an absent key is ignored.
  static void RemoveKey(std::string_view key);
  // Stores (stored integer, default 0) + count and flushes the store to disk.
  static void IncrementByCount(std::string_view key, int32_t count);
  // Flushes every pending write to disk.
  static void Save();
};

}  // namespace orv
