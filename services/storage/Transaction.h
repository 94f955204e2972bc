#pragma once
#include <chrono>
#include <thread>
#include <type_traits>

#include "storage/Database.h"

namespace orv::server {

// Runs fn in one transaction on db, again (up to four more times, backing off) when the engine
// reports a deadlock, a serialization failure or a busy lock; any other failure rolls back and
// is thrown on.
template <class Fn>
auto inTransaction(Database& db, bool write, Fn&& fn) -> decltype(fn()) {
  for (int attempt = 0;; ++attempt) {
    try {
      db.begin(write);
      if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        db.commit();
        return;
      } else {
        auto result = fn();
        db.commit();
        return result;
      }
    } catch (const DatabaseError& e) {
      db.rollback();
      if (!e.retryable || attempt >= 4) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(5 << attempt));
    } catch (...) {
      db.rollback();
      throw;
    }
  }
}

}  // namespace orv::server
