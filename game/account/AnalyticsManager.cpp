/*
 * Keeps analytics events in a queue mirrored to a file and passes them to a transport in batches.
 * The constructor reloads what an earlier run left; the logging calls append through Enqueue,
 * which trims the queue and saves it. Update sends a batch from the front, and the transport's
 * answer either removes that batch or sets a time for the next try. The first inFlight_ entries
 * are the batch under way, so until the answer comes, code may append to the queue or trim behind
 * them but must leave them in place.
 */
#include "game/account/AnalyticsManager.h"

#include <algorithm>
#include <charconv>

#include "game/platform/Files.h"
#include "game/platform/Log.h"

namespace orv {

using nlohmann::json;

namespace {

std::string decimal(double v) {
  char buf[32];
  // to_chars writes the shortest text that reads back as the same double, whatever the locale:
  // 9.99 gives "9.99". That form fits well within 32 characters.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

AnalyticsManager::AnalyticsManager(AnalyticsQueueConfig config) : config_(std::move(config)) {
  try {
    if (auto text = Files().ReadText(config_.queueFile)) {
      // With exceptions turned off, malformed text gives a discarded value, which is not an object
      // and so ends in the branch that logs and starts empty.
      auto j = json::parse(*text, nullptr, false);
      if (j.is_object() && j["events"].is_array()) {
        for (auto& e : j["events"])
          if (e.is_object() && e.contains("uid") && e.contains("name")) queue_.push_back(std::move(e));
        // Numbering goes on from the saved counter, so new ids do not repeat those still queued
        // under the same prefix.
        counter_ = j.value("counter", int64_t{0});
      } else {
        Log().Error("analytics: " + config_.queueFile + " is not a queue; starting an empty one");
      }
    }
  } catch (const std::exception& e) {
    Log().Error(std::string("analytics: the queue could not be read: ") + e.what());
  }
}

void AnalyticsManager::Enqueue(const std::string& name, const std::string& kind, const AnalyticsParameters& parameters) {
  json params = json::object();
  for (const auto& [k, v] : parameters) params[k] = v;
  queue_.push_back({{"uid", config_.idPrefix + "-" + std::to_string(++counter_)},
                    {"name", name},
                    {"kind", kind},
                    {"at", config_.epochSeconds ? config_.epochSeconds() : 0},
                    {"parameters", params}});
  if (queue_.size() > config_.maxQueued) {
    // Never drop the batch under way: its answer removes it from the front.
    const auto drop = std::min(queue_.size() - config_.maxQueued, queue_.size() - inFlight_);
    // Removes the oldest events behind the batch under way. With a limit of 20000, 20001 queued
    // and 100 in flight, drop is 1 and the entry at index 100 goes.
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_),
                 queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_ + drop));
  }
  Save();
}

void AnalyticsManager::LogEvent(const std::string& name, bool isTimed, const AnalyticsParameters& parameters) {
  if (name.empty()) return;
  if (isTimed) {
    if (openTimed_.count(name)) return;  // already open: the first opening stands
    openTimed_[name] = config_.epochSeconds ? config_.epochSeconds() : 0;
  }
  Enqueue(name, isTimed ? "timed" : "event", parameters);
  OnEventLogged.Raise(name);
}

void AnalyticsManager::EndTimedEvent(const std::string& name) {
  auto it = openTimed_.find(name);
  if (it == openTimed_.end()) return;
  const int64_t now = config_.epochSeconds ? config_.epochSeconds() : 0;
  // Copied out before the erase, which invalidates the iterator.
  const int64_t opened = it->second;
  openTimed_.erase(it);
  // A wall clock set back cannot give a negative duration: opened at 100 and ended at 160 gives
  // "60", ended at 90 gives "0".
  Enqueue(name, "end", {{"durationSeconds", std::to_string(std::max<int64_t>(0, now - opened))}});
}

void AnalyticsManager::LogPayment(const std::string& productName, const std::string& productID, int quantity,
                                  double price, const std::string& currency, const std::string& transactionId,
                                  const AnalyticsParameters& parameters) {
  // The caller's parameters are copied first, so the payment's own fields win where a key is the
  // same.
  AnalyticsParameters all = parameters;
  all["productName"] = productName;
  all["productID"] = productID;
  all["quantity"] = std::to_string(quantity);
  all["price"] = decimal(price);
  all["currency"] = currency;
  all["transactionId"] = transactionId;
  Enqueue("Payment", "payment", all);
  OnPurchaseLogged.Raise(productID);
}

void AnalyticsManager::Save() {
  try {
    Files().WriteTextAtomic(config_.queueFile, json{{"counter", counter_}, {"events", queue_}}.dump());
  } catch (const std::exception& e) {
    Log().Error(std::string("analytics: the queue could not be written: ") + e.what());
  }
}

void AnalyticsManager::Update(double now) {
  if (!transport_ || inFlight_ > 0 || queue_.empty() || now < retryAt_ || !transport_->Ready()) return;
  // Set before Send, so an answer that arrives within the call already finds the right count.
  inFlight_ = std::min(queue_.size(), config_.batchSize);
  const json batch = std::vector<json>(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_));
  std::weak_ptr<bool> alive = alive_;
  transport_->Send(batch.dump(), [this, now, alive](bool delivered) {
    // Checked before any member is touched, because the answer may come after the manager is
    // destroyed.
    if (alive.expired()) return;
    if (delivered) {
      queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_));
      Save();
    } else {
      // Here now is the time of the sending, not of the answer: with 15 seconds to wait, a batch
      // sent at 100 that fails at 108 is tried again from 115.
      retryAt_ = now + config_.retrySeconds;
    }
    // Cleared last, since the erase above needs the count; from here Update may send again.
    inFlight_ = 0;
  });
}

}  // namespace orv
