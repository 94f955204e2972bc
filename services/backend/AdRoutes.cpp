// The advertising service: a rewarded advertisement is a short clip the game draws itself (a
// few coloured frames with captions and a length) with a signed token; the coins are paid only
// when the token comes back after its length has passed, once, within a daily cap.
#include <memory>

#include "backend/Backend.h"
#include "backend/CommerceSigner.h"
#include "backend/Fields.h"

namespace orv::server {
namespace {

using nlohmann::json;

constexpr std::int64_t kMaxBalance = 1'000'000'000'000;
constexpr std::int64_t kMaxReward = 1'000'000;
constexpr const char* kPlacement = "rewardedVideo";

// The clip's frames: a caption each over a colour, picked from the token so each clip differs.
json clipFor(const std::string& tokenId, std::int64_t seconds) {
  static const char* const captions[] = {"Orvanel Pool",        "Enter this week's events", "Win the All In room",
                                         "Unlock the gold cues", "Challenge your friends",   "Climb the leaderboard"};
  static const char* const colours[] = {"#1e6091", "#b5179e", "#2a9d8f", "#e76f51", "#6a4c93", "#f4a261",
                                        "#264653", "#e63946"};
  json frames = json::array();
  const int count = 4;
  for (int i = 0; i < count; ++i) {
    const auto pick = static_cast<std::size_t>(std::stoi(tokenId.substr(static_cast<std::size_t>(i) * 2, 2), nullptr, 16));
    frames.push_back({{"colour", colours[pick % 8]}, {"caption", captions[(pick / 8 + static_cast<std::size_t>(i)) % 6]}});
  }
  return {{"title", "Orvanel Pool"}, {"durationSeconds", seconds}, {"frames", frames}};
}

}  // namespace

void addAdRoutes(Backend& b) {
  auto signer = std::make_shared<CommerceSigner>(b.config);

  b.add("POST", "/v1/ads/{}/show", true, [signer](Call& c) {
    if (c.params[0] != kPlacement) throw ApiError(404, "no_such_placement", "no placement " + c.params[0], "placement");
    const auto coins = fields::integer(c.body(), "coins", 1, kMaxReward);
    const auto seconds = c.backend.config.adSeconds;
    AdView v{randomId(), c.player, kPlacement, coins, c.now, seconds};
    c.store.addAdView(v);
    // A token stays redeemable for an hour after its clip ends.
    return Response::json(200, {{"adToken", signer->issue("ad", v.tokenId, c.now + seconds + 3600)},
                                {"placement", kPlacement},
                                {"coins", coins},
                                {"durationSeconds", seconds},
                                {"clip", clipFor(v.tokenId, seconds)}});
  });

  b.add("POST", "/v1/ads/complete", true, [signer](Call& c) {
    const auto token = fields::text(c.body(), "adToken", 1, 256);
    const auto tokenId = signer->verify("ad", token, c.now);
    if (!tokenId) throw ApiError(400, "invalid_ad_token", "the token is not one this server issued, or it expired", "adToken");
    const auto dayStart = c.now - (c.now % 86400);
    const auto r = c.store.creditAdView(*tokenId, c.player, dayStart, c.backend.config.adsPerDay, kMaxBalance, c.now);
    switch (r.status) {
      case CreditStatus::Credited:
        return Response::json(200, {{"credited", r.coins}, {"CH", r.balance}});
      case CreditStatus::TooEarly:
        throw ApiError(409, "not_watched", "the advertisement was not watched to the end", "adToken");
      case CreditStatus::AlreadyCredited:
        throw ApiError(409, "already_credited", "this advertisement was already paid", "adToken");
      case CreditStatus::Capped:
        throw ApiError(409, "daily_cap", "no more rewarded advertisements today", "adToken");
      default:
        throw ApiError(404, "no_such_ad", "the token's advertisement is not this player's", "adToken");
    }
  });
}

}  // namespace orv::server
