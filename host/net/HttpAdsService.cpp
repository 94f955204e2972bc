/*
 * Turns ad requests and reward claims into calls of the /v1/ads routes and their answers into
 * AdClip or AdServiceError values. RequestAd yields a clip whose token ClaimReward later sends
 * back, so a claim needs a clip from an earlier successful request.
 */
#include "host/net/HttpAdsService.h"

#include "host/net/ApiCall.h"

namespace orv {

using nlohmann::json;

namespace {

// Status is looked at before the error code: a 503 is Network whatever its body says, while a 4xx
// with daily_cap becomes DailyCap and one with an unlisted code NotAvailable.
AdServiceError errorFor(const ApiAnswer& a) {
  if (a.status == 0 || a.status >= 500) return AdServiceError::Network;
  if (a.errorCode == "daily_cap") return AdServiceError::DailyCap;
  if (a.errorCode == "not_watched") return AdServiceError::NotWatched;
  return AdServiceError::NotAvailable;
}

}  // namespace

void HttpAdsService::RequestAd(const std::string& placementId, int32_t coins,
                               std::function<void(AdServiceError error, const AdClip& clip)> done) {
  const json body = {{"coins", coins}};
  CallApi(http_, backend_, "POST", "/v1/ads/" + UrlEncode(placementId) + "/show", &body, alive_,
          [done, placementId](const ApiAnswer& a) {
            AdClip clip;
            try {
              // A refusal joins missing or mistyped fields in the one catch below, which tells
              // them apart by a.ok(). The success callback runs after the try, so what it throws
              // is not taken for a bad answer.
              if (!a.ok()) throw std::runtime_error("refused");
              clip.token = a.body.at("adToken").get<std::string>();
              clip.placement = placementId;
              // The clip carries the server's number of coins, not the number asked for; an answer
              // without one gives 0.
              clip.coins = static_cast<int32_t>(a.body.value("coins", std::int64_t{0}));
              clip.durationSeconds = a.body.at("durationSeconds").get<double>();
              const auto& c = a.body.at("clip");
              clip.title = c.value("title", "");
              for (const auto& f : c.at("frames")) clip.frames.push_back({f.value("colour", "#203040"), f.value("caption", "")});
            } catch (const std::exception&) {
              done(a.ok() ? AdServiceError::NotAvailable : errorFor(a), AdClip{});
              return;
            }
            done(AdServiceError::None, clip);
          });
}

void HttpAdsService::ClaimReward(const AdClip& clip, std::function<void(AdServiceError error, int32_t credited)> done) {
  const json body = {{"adToken", clip.token}};
  CallApi(http_, backend_, "POST", "/v1/ads/complete", &body, alive_, [done](const ApiAnswer& a) {
    if (!a.ok()) return done(errorFor(a), 0);
    done(AdServiceError::None, static_cast<int32_t>(a.body.value("credited", std::int64_t{0})));
  });
}

}  // namespace orv
