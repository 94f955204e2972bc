#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One event of the catalogue.
struct Events {
  std::string eventType;  // "automatic": recurring, always current
  std::string eventId;
  int32_t trophiesAfterWin = 0;
  int32_t xpAfterWin = 0;
  int32_t xpAfterLoss = 0;
  std::string leaderboardID;
  bool isGiftEvent = false;
  bool shouldShowVideo = false;
  std::string eventName;
  std::string eventDescription;
  std::string startTime;
  std::string endTime;
  int32_t winnerPrize = 0;
  int32_t runnerUpPrize = 0;
  int32_t secondRunnerUpPrize = 0;
  std::string moreRewardsText;
  bool shouldPrizesForRunnerUpsBeHidden = false;
  float factorWhichWillBeMultipliedWithBasePrizeForPrizeCalculation = 0.0f;
  int32_t freeEntryPlayerCount = 0;
  int32_t rewardThreshold = 0;

  bool IsAutomatic() const { return eventType == "automatic"; }
};

// The whole catalogue file.
struct EventData {
  std::string winnerBannerURL;
  std::string winnerBannerId;
  int32_t bannerDisplayCount = 0;
  std::vector<Events> events;
};

// The event catalogue and its queries.
class EventsManager {
 public:
  EventsManager() = default;
  explicit EventsManager(EventData data) : eventData(std::move(data)) {}

  const EventData& Data() const { return eventData; }
  void SetData(EventData data) { eventData = std::move(data); }
  // The events in file order (or in start order after GetSortedEventsByDate).
  const std::vector<Events>& GetAllEvents() const { return eventData.events; }
  // Sorts the catalogue's own list by start, earliest first, and returns it. Events whose start
  // does not parse go last.
  const std::vector<Events>& GetSortedEventsByDate();
  // The first event with that id, or nullptr.
  const Events* GetEventDetailsForId(std::string_view id) const;
  // Recurring, or ending at or after nowUtc (seconds since 1970 UTC).
  static bool IsCurrent(const Events& e, int64_t nowUtc);
  // A one-off event whose end is before nowUtc.
  static bool IsPast(const Events& e, int64_t nowUtc);
  // The current events / the past events at nowUtc, in start order (sorts the catalogue).
  std::vector<Events> GetCurrentEvents(int64_t nowUtc);
  std::vector<Events> GetPastEvents(int64_t nowUtc);

 private:
  EventData eventData;
};

// Parses catalogue files; keeps the last good one as the process-wide catalogue.
struct EventsManagerFactory {
  // Parses text; throws DataError (the previous catalogue stays) on a file that is not a JSON
  // object, a field of the wrong type, a start or end that is not a date, or an event without an id.
  // Fields missing from the file take their type's zero value.
  static std::shared_ptr<EventsManager> Create(std::string_view text, const std::string& source = "Events_v3.json");
  // The catalogue made by the last good Create; an empty one before.
  static std::shared_ptr<EventsManager> Instance();
  // Parses without keeping the result.
  static EventData Parse(std::string_view text, const std::string& source);
};

}  // namespace orv
