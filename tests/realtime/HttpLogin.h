#pragma once
// A device login at the backend, for tests that take a real ticket to the realtime service.
#include <string>
#include <utility>

namespace orv::rttest {
// The player id and the ticket of a new device account.
std::pair<std::string, std::string> deviceLogin(int httpPort, const std::string& deviceId);
}
