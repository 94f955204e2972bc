#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

// A rewarded advertisement as the advertising service hands it out: a short clip the game draws
// itself (coloured frames with captions, shown in turn for its length) and the token that claims
// its reward once it was watched to the end.
struct AdClip {
  struct Frame {
    std::string colour;  // "#rrggbb"
    std::string caption;
  };
  std::string token, title, placement;
  double durationSeconds = 0;
  int32_t coins = 0;
  std::vector<Frame> frames;
};

enum class AdServiceError { None, NotAvailable, DailyCap, NotWatched, Network };

// The hosted advertising service's calls; completions on the main loop.
class IAdsService {
 public:
  virtual ~IAdsService() = default;
  // Whether the service can hand out advertisements now (reachable, signed in).
  virtual bool Available() const = 0;
  virtual void RequestAd(const std::string& placementId, int32_t coins,
                         std::function<void(AdServiceError error, const AdClip& clip)> done) = 0;
  // Claims the reward of a clip watched to the end; credited is what the backend paid.
  virtual void ClaimReward(const AdClip& clip, std::function<void(AdServiceError error, int32_t credited)> done) = 0;
};

// How a shown advertisement ended.
enum class ShowResult { Finished, Skipped, Failed };

// One advertising service behind the game's common interface.
class IAdsAdapter {
 public:
  virtual ~IAdsAdapter() = default;
  virtual void Initialize(bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  virtual void ShowRewardedAd(const std::string& placementId) = 0;
  // The reward to pay if the advertisement now shown is watched to the end.
  virtual void SetCoins(int32_t coins) = 0;
};

}  // namespace orv
