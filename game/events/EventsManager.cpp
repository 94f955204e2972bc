/*
 * Turns catalogue JSON into a list of events and answers which of them are running or over at a
 * given time. Parse builds a complete EventData before Create puts it into the shared slot, so an
 * exception on the way leaves the slot untouched, and holders of an earlier pointer keep their own
 * catalogue alive. Start and end stay stored as text and are parsed again at each query. Both list
 * queries reorder the stored events through GetSortedEventsByDate, so a pointer from
 * GetEventDetailsForId may show a different event after them.
 */
#include "game/events/EventsManager.h"

#include <algorithm>
#include <limits>

#include "game/core/DateTimeHelper.h"
#include "game/core/JsonFields.h"

namespace orv {

const std::vector<Events>& EventsManager::GetSortedEventsByDate() {
  auto key = [](const Events& e) {
    // Parse refuses unreadable starts, but the constructor and SetData take any data; the largest
    // int64 sends such events to the end.
    return DateTimeHelper::GetDateFromString(e.startTime).value_or(std::numeric_limits<int64_t>::max());
  };
  // The stable sort keeps events with equal starts in their earlier order, so repeated calls give
  // the same list.
  std::stable_sort(eventData.events.begin(), eventData.events.end(),
                   [&](const Events& a, const Events& b) { return key(a) < key(b); });
  return eventData.events;
}

const Events* EventsManager::GetEventDetailsForId(std::string_view id) const {
  for (const auto& e : eventData.events) {
    if (e.eventId == id) return &e;
  }
  return nullptr;
}

bool EventsManager::IsCurrent(const Events& e, int64_t nowUtc) {
  if (e.IsAutomatic()) return true;
  auto end = DateTimeHelper::GetDateFromString(e.endTime);
  // Needs a readable end: an event without one is neither current nor past. With an end of 1000,
  // the event is current at 1000 and past from 1001.
  return end && *end >= nowUtc;
}

bool EventsManager::IsPast(const Events& e, int64_t nowUtc) {
  if (e.IsAutomatic()) return false;
  auto end = DateTimeHelper::GetDateFromString(e.endTime);
  return end && *end < nowUtc;
}

std::vector<Events> EventsManager::GetCurrentEvents(int64_t nowUtc) {
  // The result holds copies, so a later sort or SetData does not disturb it.
  std::vector<Events> out;
  for (const auto& e : GetSortedEventsByDate())
    if (IsCurrent(e, nowUtc)) out.push_back(e);
  return out;
}

std::vector<Events> EventsManager::GetPastEvents(int64_t nowUtc) {
  std::vector<Events> out;
  for (const auto& e : GetSortedEventsByDate())
    if (IsPast(e, nowUtc)) out.push_back(e);
  return out;
}

EventData EventsManagerFactory::Parse(std::string_view text, const std::string& source) {
  const nlohmann::json doc = JsonFields::ParseObject(text, source);
  const JsonFields root(doc, source);
  EventData data;
  data.winnerBannerURL = root.StringOr("winnerBannerURL", "");
  data.winnerBannerId = root.StringOr("winnerBannerId", "");
  data.bannerDisplayCount = root.IntOr("bannerDisplayCount", 0);
  // A file without events is valid and gives an empty list; the banner fields read above are kept.
  if (!root.Has("events")) return data;
  const auto& list = root.Array("events");
  for (size_t i = 0; i < list.size(); ++i) {
    const JsonFields f = root.Element("events", i);
    Events e;
    e.eventType = f.StringOr("eventType", "");
    e.eventId = f.StringOr("eventId", "");
    e.trophiesAfterWin = f.IntOr("trophiesAfterWin", 0);
    e.xpAfterWin = f.IntOr("xpAfterWin", 0);
    e.xpAfterLoss = f.IntOr("xpAfterLoss", 0);
    e.leaderboardID = f.StringOr("leaderboardID", "");
    e.isGiftEvent = f.BoolOr("isGiftEvent", false);
    e.shouldShowVideo = f.BoolOr("shouldShowVideo", false);
    e.eventName = f.StringOr("eventName", "");
    e.eventDescription = f.StringOr("eventDescription", "");
    e.startTime = f.StringOr("startTime", "");
    e.endTime = f.StringOr("endTime", "");
    e.winnerPrize = f.IntOr("winnerPrize", 0);
    e.runnerUpPrize = f.IntOr("runnerUpPrize", 0);
    e.secondRunnerUpPrize = f.IntOr("secondRunnerUpPrize", 0);
    e.moreRewardsText = f.StringOr("moreRewardsText", "");
    e.shouldPrizesForRunnerUpsBeHidden = f.BoolOr("shouldPrizesForRunnerUpsBeHidden", false);
    e.factorWhichWillBeMultipliedWithBasePrizeForPrizeCalculation =
        f.FloatOr("factorWhichWillBeMultipliedWithBasePrizeForPrizeCalculation", 0.0f);
    e.freeEntryPlayerCount = f.IntOr("freeEntryPlayerCount", 0);
    e.rewardThreshold = f.IntOr("rewardThreshold", 0);
    // Ordering and the current/past split need real dates; an event without them would make the
    // whole list unorderable, so the file is refused and the previous catalogue kept.
    if (!DateTimeHelper::GetDateFromString(e.startTime)) f.Fail("startTime", "is not a date and time");
    if (!DateTimeHelper::GetDateFromString(e.endTime)) f.Fail("endTime", "is not a date and time");
    // StringOr turns a missing id into "", so this one test catches both an absent and a blank id.
    if (e.eventId.empty()) f.Fail("eventId", "is missing");
    data.events.push_back(std::move(e));
  }
  return data;
}

namespace {
std::shared_ptr<EventsManager>& Current() {
  // Built on first use with an empty manager, so Instance has a catalogue to return before any
  // Create.
  static std::shared_ptr<EventsManager> current = std::make_shared<EventsManager>();
  return current;
}
}  // namespace

std::shared_ptr<EventsManager> EventsManagerFactory::Create(std::string_view text, const std::string& source) {
  auto m = std::make_shared<EventsManager>(Parse(text, source));
  Current() = m;
  return m;
}
std::shared_ptr<EventsManager> EventsManagerFactory::Instance() { return Current(); }

}  // namespace orv
