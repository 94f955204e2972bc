#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The device's key-value settings store: 32-bit integers, 32-bit floats and texts under text keys.
// A value written is visible to reads at once; Save makes every pending write durable.
class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  virtual std::optional<int32_t> GetInt(std::string_view key) const = 0;
  virtual std::optional<float> GetFloat(std::string_view key) const = 0;
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  virtual void Save() = 0;
  // Adds count to the stored integer (absent: 0), saturating at the 32-bit limits, then Save.
  // A store shared by several processes overrides this to add atomically. Returns the new value.
  virtual int32_t IncrementInt(std::string_view key, int32_t count);
};

// a + b clamped to the 32-bit range.
int32_t SaturatingAdd(int32_t a, int32_t b);

// Process-wide settings store installed by the host.
void SetSettingsStore(ISettingsStore* store);
ISettingsStore* SettingsStore();

}  // namespace orv
