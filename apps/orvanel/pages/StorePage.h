#pragma once
#include <string>

namespace orv::app {

// What the store page remembers between frames.
struct StorePageState {
  std::string paymentOrder;    // the order whose confirmation popup is up; empty when none
  float paymentOpenedAt = 0;   // when that popup began to open
};

}  // namespace orv::app
