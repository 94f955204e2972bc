#pragma once
#include <string_view>

namespace orv {

// The developer log: two levels with fixed texts. The host installs a sink; without one the
// messages go to standard error.
class ILog {
 public:
  virtual ~ILog() = default;
  virtual void Info(std::string_view text) = 0;
  virtual void Error(std::string_view text) = 0;
};

// Process-wide log sink; nullptr restores the standard-error default.
void SetLog(ILog* log);
ILog& Log();

}  // namespace orv
