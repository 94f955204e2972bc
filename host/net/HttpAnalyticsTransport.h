/*
 * Declares the analytics transport, which borrows the HTTP client and the backend session; both
 * must outlive it.
 */
#pragma once
#include <memory>

#include "game/platform/Analytics.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/HttpBackendClient.h"

namespace orv {

// Sends analytics batches to orvanel-server's /v1/analytics/events once signed in.
class HttpAnalyticsTransport final : public IAnalyticsTransport {
 public:
  HttpAnalyticsTransport(CurlHttpClient& http, HttpBackendClient& backend) : http_(http), backend_(backend) {}
  // Follows the backend's session, so it turns true once a login has stored a ticket.
  bool Ready() const override { return backend_.HasSession(); }
  void Send(const std::string& batch, std::function<void(bool delivered)> done) override;

 private:
  CurlHttpClient& http_;
  HttpBackendClient& backend_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orv
