/*
 * Answers backend requests from fixed values, with no network. Each request puts its answer in a
 * queue, and nothing reaches a callback until the test calls Pump, so callers meet the same
 * delayed order as with a real service. GetCurrency is the exception: while holdBalance is set,
 * its callbacks go to held, which lets a test look at a screen that is still waiting for its
 * coins. Requests that would change something are acknowledged but store nothing.
 */
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/platform/BackendService.h"

namespace orv::test {

// A backend that answers everything at once (on the next Pump, as the loop would) except the
// coin balance while hold is set: those requests are kept and never answered.
class HoldingBackend final : public IBackendService {
 public:
  // Starts as true, so balance requests go unanswered unless the test clears it first.
  bool holdBalance = true;
  int64_t balance = 1234;
  int logins = 0, balanceAsks = 0;
  // Callbacks in the order they were asked. Pump does not touch them, but a test can call one
  // itself to deliver a late balance.
  std::vector<BackendDone<std::map<std::string, int64_t>>> held;

  void Pump() {
    // Runs until the queue is empty, so answers queued by a callback are delivered in the same
    // call. A callback that makes a new answered request every time would keep this from
    // returning.
    while (!queue_.empty()) {
      // The entry is moved out and removed before it runs, because the callback may add to the
      // queue while it is working.
      auto f = std::move(queue_.front());
      queue_.pop_front();
      f();
    }
  }

  void DeviceLogin(const std::string&, const std::string&, bool, BackendDone<BackendLogin> done) override {
    ++logins;
    // Every device login gets the same player id, whatever it was asked with.
    Answer(done, BackendLogin{"0123456789ABCDEF", false});
  }
  void SocialLogin(const std::string&, bool, BackendDone<BackendLogin> done) override { Answer(done, BackendLogin{}); }
  void LinkSocial(const std::string&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void UpdateProfile(const std::optional<std::string>&, const std::optional<std::string>&, BackendDone<NoValue> done) override {
    Answer(done, NoValue{});
  }
  void GetProfile(BackendDone<BackendProfile> done) override { Answer(done, BackendProfile{}); }
  void GetPlayerData(BackendDone<PlayerDataPairs> done) override { Answer(done, PlayerDataPairs{}); }
  void UpdatePlayerData(const PlayerDataMap&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void GetStatistics(BackendDone<std::vector<BackendStatistic>> done) override {
    // The figures of a new player: no XP and level 1.
    Answer(done, std::vector<BackendStatistic>{{"XP", 0, 0}, {"Level", 1, 0}});
  }
  void UpdateStatistics(const PlayerStatisticsMap&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void GetStatisticVersions(const std::string&, BackendDone<std::vector<int32_t>> done) override {
    Answer(done, std::vector<int32_t>{0});
  }
  void GetCurrency(BackendDone<std::map<std::string, int64_t>> done) override {
    ++balanceAsks;
    // Decided when the request is made. Clearing holdBalance later affects new requests only and
    // does not release those already in held.
    if (holdBalance)
      held.push_back(std::move(done));
    else
      Answer(done, std::map<std::string, int64_t>{{"CH", balance}});
  }
  void ChangeCurrency(bool, const std::string&, int32_t, const std::string&, BackendDone<int64_t> done) override {
    // Reports the current balance field and leaves it alone, whatever amount was asked: with 1234,
    // a change of 100 still answers 1234.
    Answer(done, balance);
  }
  // The requested keys are ignored and the same three entries are returned each time.
  void GetTitleData(const std::vector<std::string>&, bool, BackendDone<std::map<std::string, std::string>> done) override {
    // The device's cue catalogue is current (version 0 asks for none).
    Answer(done, std::map<std::string, std::string>{{"Version", "0.1"}, {"CueStickFileVersion", "0"}, {"CrossRoomMatch", "0"}});
  }
  void GetFileUrl(const std::string&, BackendDone<std::string> done) override { Answer(done, std::string()); }
  void GetNews(int, BackendDone<std::vector<BackendNewsItem>> done) override { Answer(done, std::vector<BackendNewsItem>{}); }
  void WritePlayerEvent(const std::string&, const std::map<std::string, float>&, BackendDone<NoValue> done) override {
    Answer(done, NoValue{});
  }
  void EnterTournament(const std::string&, BackendDone<int32_t> done) override { Answer(done, 0); }
  void GetTournamentMembers(const std::string&, BackendDone<int32_t> done) override { Answer(done, 0); }
  void GetLeaderboard(const std::string&, std::optional<int32_t>, int, int, BackendDone<BackendLeaderboard> done) override {
    Answer(done, BackendLeaderboard{});
  }
  void GetLeaderboardAroundMe(const std::string&, std::optional<int32_t>, int, BackendDone<BackendLeaderboard> done) override {
    Answer(done, BackendLeaderboard{});
  }
  void GetFriends(BackendDone<std::vector<BackendFriend>> done) override { Answer(done, std::vector<BackendFriend>{}); }
  void RequestFriend(const std::string&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void AcceptFriend(const std::string&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void RegisterPush(const std::string&, const std::string&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void SendLetsPlay(BackendDone<NoValue> done) override { Answer(done, NoValue{}); }

 private:
  template <typename T>
  void Answer(const BackendDone<T>& done, T value) {
    // The callback and the value are copied into the closure, since both may be gone by the time
    // Pump runs. A balance is therefore the one at the time of asking, not of delivery.
    queue_.push_back([done, value] {
      BackendResult<T> r;
      r.value = value;
      // An empty callback is allowed and skipped; calling an empty std::function would throw.
      if (done) done(r);
    });
  }
  std::deque<std::function<void()>> queue_;
};

}  // namespace orv::test
