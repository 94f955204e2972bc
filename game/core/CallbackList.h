#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace orv {

// A list of callbacks that other parts subscribe to and unsubscribe from. Raising calls the
// callbacks subscribed when the raise began, in subscription order; a callback may subscribe or
// unsubscribe (itself or others) while the list is being raised: one unsubscribed during the
// raise is not called afterwards, one subscribed during it is first called at the next raise.
template <typename... Args>
class CallbackList {
 public:
  using Handle = unsigned long long;

  // Adds a callback; the handle unsubscribes it.
  Handle Subscribe(std::function<void(Args...)> fn) {
    const Handle h = ++lastHandle_;
    entries_.push_back({h, std::move(fn)});
    return h;
  }
  // Removes a callback; unknown or already removed handles are ignored.
  void Unsubscribe(Handle h) {
    for (auto& e : entries_) {
      if (e.handle == h) e.handle = 0;
    }
    if (raising_ == 0) Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.handle = 0;
    if (raising_ == 0) Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.handle != 0;
    return n;
  }

  // Calls every callback subscribed before this call, in order.
  void Raise(Args... args) {
    ++raising_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      if (entries_[i].handle == 0) continue;
      auto fn = entries_[i].fn;  // the callback may unsubscribe itself and the vector may grow
      fn(args...);
    }
    if (--raising_ == 0) Compact();
  }

 private:
  struct Entry {
    Handle handle;
    std::function<void(Args...)> fn;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.handle == 0; });
  }
  std::vector<Entry> entries_;
  Handle lastHandle_ = 0;
  int raising_ = 0;
};

}  // namespace orv
