/*
 * Declares the ad service, which borrows the HTTP client and the backend session, so both must
 * outlive it.
 */
#pragma once
#include <memory>

#include "game/platform/Ads.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/HttpBackendClient.h"

namespace orv {

// The advertising service over orvanel-server's /v1/ads routes.
class HttpAdsService final : public IAdsService {
 public:
  HttpAdsService(CurlHttpClient& http, HttpBackendClient& backend) : http_(http), backend_(backend) {}

  // Ads count as available only while the backend client holds a session.
  bool Available() const override { return backend_.HasSession(); }
  void RequestAd(const std::string& placementId, int32_t coins,
                 std::function<void(AdServiceError error, const AdClip& clip)> done) override;
  void ClaimReward(const AdClip& clip, std::function<void(AdServiceError error, int32_t credited)> done) override;

 private:
  CurlHttpClient& http_;
  HttpBackendClient& backend_;
  // Handed to CallApi with both requests; this object's own reference goes when it is destroyed.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orv
