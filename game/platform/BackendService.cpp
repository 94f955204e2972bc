/*
 * Formats a failed backend request as one log line.
 */
#include "game/platform/BackendService.h"

namespace orv {

std::string BackendError::Report() const {
  if (isNetworkError) return "no answer from the backend: " + message;
  // Status 402 with code "insufficient_funds" and nothing else gives "HTTP 402
  // insufficient_funds".
  std::string out = "HTTP " + std::to_string(httpStatus) + " " + code;
  if (!message.empty()) out += ": " + message;
  if (!field.empty()) out += " (field " + field + ")";
  return out;
}

}  // namespace orv
