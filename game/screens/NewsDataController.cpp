/*
 * Fetches the news, keeps the items with enough time left and shows them in an unread and a read
 * tab. RequestNews registers the listener and starts the fetch; OnNewsLoaded filters, sorts and
 * splits the answer, and until then the tabs stay off. An item opened in the viewer is marked read
 * at once but stays in the unread list until Close, with readSinceOpen_ bridging the two. First
 * sightings and read marks go to both the local settings and the player data.
 */
#include "game/screens/NewsDataController.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/core/DateTimeHelper.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/events/EventDates.h"
#include "game/platform/Log.h"

namespace orv {

using K = PersistentConstants;

namespace {

constexpr int64_t DAY = 86400;

struct Body {
  int64_t validDays = 0;
  std::optional<int64_t> expiry;
  std::string text;
};

// The item's body; an unreadable one counts as a message without days left, so it is not listed.
Body ReadBody(const NewsItem& item) {
  Body b;
  // Parsing with exceptions off yields a discarded value on bad input, which fails the object test
  // below.
  const auto j = nlohmann::json::parse(item.Body, nullptr, false);
  if (!j.is_object()) {
    Log().Error("News " + item.NewsId + " has a body that is not JSON");
    return b;
  }
  // Fields of the wrong type are ignored: "validDays": "3" is a string and leaves 0 days.
  if (auto it = j.find("validDays"); it != j.end() && it->is_number_integer()) b.validDays = it->get<int64_t>();
  if (auto it = j.find("expiryDate"); it != j.end() && it->is_string())
    b.expiry = DateTimeHelper::GetDateFromString(it->get<std::string>());
  if (auto it = j.find("body"); it != j.end() && it->is_string()) b.text = it->get<std::string>();
  return b;
}

std::string FirstSeenKey(const NewsItem& item) { return item.NewsId + K::NewsInitialDate; }

// An unreadable timestamp counts as 0, which sorts the item as published in 1970.
int64_t Published(const NewsItem& item) { return DateTimeHelper::GetDateFromString(item.Timestamp).value_or(0); }

// The first n letters of a UTF-8 text.
std::string FirstLetters(const std::string& text, size_t n) {
  // Each round takes a lead byte and its continuation bytes, so the cut never splits a letter.
  size_t i = 0, letters = 0;
  while (i < text.size() && letters < n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++letters;
  }
  return text.substr(0, i);
}

}  // namespace

NewsDataController::NewsDataController(NewsHooks hooks) : hooks_(std::move(hooks)) {}

NewsDataController::~NewsDataController() {
  // Another listener may have registered since; only this one's own registration is removed.
  if (LoginManager::Instance().newsListener == this) LoginManager::Instance().RemoveNewsListener();
}

int64_t NewsDataController::Now() const {
  if (hooks_.nowUtc) return hooks_.nowUtc();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int64_t NewsDataController::GetSmallestBetweenValidityAndExpiry(const NewsItem& item, int64_t nowUtc) {
  const Body b = ReadBody(item);
  const auto seen = DateTimeHelper::GetDateFromString(PersistentManager::GetString(FirstSeenKey(item)));
  // An item without a readable first sighting starts its period now. First seen at 1000 with 3
  // valid days, it ends at 1000 + 259200 = 260200, or sooner if the expiry date comes first.
  const int64_t validity = seen.value_or(nowUtc) + b.validDays * DAY;
  return b.expiry ? std::min(validity, *b.expiry) : validity;
}

bool NewsDataController::CheckValidity(const NewsItem& item, int64_t nowUtc) {
  // Exactly 86400 seconds left still passes. An item with 0 valid days fails even when seen for
  // the first time.
  return GetSmallestBetweenValidityAndExpiry(item, nowUtc) - nowUtc >= DAY;
}

std::string NewsDataController::CheckIfDaysOrHours(const NewsItem& item, int64_t nowUtc) {
  const int64_t t = std::max<int64_t>(GetSmallestBetweenValidityAndExpiry(item, nowUtc) - nowUtc, 0);
  // 172800 seconds give "2d", one second less gives "47h"; both divisions round down.
  if (t >= 2 * DAY) return std::to_string(t / DAY) + "d";
  return std::to_string(t / 3600) + "h";
}

void NewsDataController::OrderWithExpiry(std::vector<NewsItem>& items, int64_t nowUtc) {
  // Sorting by publication first brings the items of one day together, which the neighbour swaps
  // below rely on.
  std::stable_sort(items.begin(), items.end(),
                   [](const NewsItem& a, const NewsItem& b) { return Published(a) < Published(b); });
  // Neighbours of one day swap while the first ends later, until a pass changes nothing.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      NewsItem& a = items[i];
      NewsItem& b = items[i + 1];
      if (EventDates::DayNumber(Published(a)) != EventDates::DayNumber(Published(b))) continue;
      // Strictly later: swapping equal ends too would keep the passes going forever.
      if (GetSmallestBetweenValidityAndExpiry(a, nowUtc) > GetSmallestBetweenValidityAndExpiry(b, nowUtc)) {
        std::swap(a, b);
        swapped = true;
      }
    }
  }
}

void NewsDataController::RequestNews() {
  unread_.clear();
  read_.clear();
  readSinceOpen_.clear();
  view_ = NewsPopupView{};
  view_.loading = true;
  LoginManager& lm = LoginManager::Instance();
  // Registered before the fetch, so the answer finds its listener.
  lm.AddNewsListener(this);
  lm.FetchNews();
}

void NewsDataController::OnNewsLoaded(const std::vector<NewsItem>& items) {
  const int64_t now = Now();
  std::vector<NewsItem> valid;
  for (const auto& item : items)
    if (CheckValidity(item, now)) valid.push_back(item);
  OrderWithExpiry(valid, now);
  PlayerStatsManager& stats = PlayerStatsManager::Instance();
  stats.SetTotalNewsCount(static_cast<int32_t>(valid.size()));
  PlayerDataMap firstSeen;
  for (const auto& item : valid) {
    // A stored first sighting is never overwritten; otherwise each fetch would restart the item's
    // validity period.
    if (PersistentManager::HasKey(FirstSeenKey(item))) continue;
    const std::string at = EventDates::Iso(now);
    PersistentManager::SaveString(FirstSeenKey(item), at);
    firstSeen[FirstSeenKey(item)] = at;
  }
  if (!firstSeen.empty()) LoginManager::Instance().UpdatePlayerDataString(firstSeen);
  view_.loading = false;
  unread_.clear();
  read_.clear();
  const auto& readList = stats.ReadNewsList();
  for (const auto& item : valid)
    (std::find(readList.begin(), readList.end(), item.NewsId) == readList.end() ? unread_ : read_).push_back(item);
  CheckUnreadNewsText();
  view_.fetched = true;
  view_.tabsEnabled = true;
  // Does nothing until fetched is set, so it has to come after that line.
  IsUnreadSelected(true);
}

void NewsDataController::CheckUnreadNewsText() {
  // Items read since opening are still in unread_: with 5 there and 2 of them read, the button
  // shows 3.
  const int n = static_cast<int>(unread_.size()) - static_cast<int>(readSinceOpen_.size());
  view_.unreadCount = std::max(n, 0);
  OnNewsMessageCountChanged.Raise(n > 0);
}

NewsRowView NewsDataController::Row(const NewsItem& item) const {
  const int64_t now = Now();
  NewsRowView r;
  r.item = item;
  r.body = ReadBody(item).text;
  r.date = EventDates::DottedDate(Published(item));
  r.expires = "Expires in " + CheckIfDaysOrHours(item, now);
  // The dots are added even when the whole text fits in the preview.
  r.preview = FirstLetters(r.body, PREVIEW_LETTERS) + "...";
  r.endUtc = GetSmallestBetweenValidityAndExpiry(item, now);
  return r;
}

void NewsDataController::ShowTab() {
  view_.rows.clear();
  for (const auto& item : view_.unreadSelected ? unread_ : read_) view_.rows.push_back(Row(item));
  view_.emptyText.clear();
  if (view_.rows.empty())
    view_.emptyText = view_.unreadSelected ? "There are no unread messages" : "There are no read messages";
}

void NewsDataController::Open() {
  open_ = true;
  view_.unreadSelected = true;
  CheckUnreadNewsText();
  view_.tabsEnabled = view_.fetched;
  // Opened before the news arrived, the popup shows loading, and OnNewsLoaded fills the tab later.
  view_.loading = !view_.fetched;
  if (view_.fetched) IsUnreadSelected(true);
}

void NewsDataController::Close() {
  open_ = false;
  // The items read are already in read_, so here they only leave the unread list. The rows stay as
  // drawn until a tab is next shown.
  for (const auto& r : readSinceOpen_)
    unread_.erase(std::remove_if(unread_.begin(), unread_.end(), [&](const NewsItem& u) { return u.NewsId == r.NewsId; }),
                  unread_.end());
  readSinceOpen_.clear();
  view_.viewer.reset();
  for (auto& r : view_.rows) r.selected = false;
}

void NewsDataController::IsUnreadSelected(bool unread) {
  if (!view_.fetched) return;
  view_.unreadSelected = unread;
  view_.viewer.reset();
  ShowTab();
}

void NewsDataController::InitNewsViewPort(size_t row) {
  if (row >= view_.rows.size()) return;
  // Marked before the copy below, so the viewer's row carries the selection too.
  for (size_t i = 0; i < view_.rows.size(); ++i) view_.rows[i].selected = i == row;
  view_.viewer = view_.rows[row];
  UpdateReadNews(view_.rows[row].item);
}

void NewsDataController::UpdateReadNews(const NewsItem& item) {
  PlayerStatsManager& stats = PlayerStatsManager::Instance();
  const auto& list = stats.ReadNewsList();
  // Opening an item again stops here, which keeps it from being listed or subtracted twice.
  if (std::find(list.begin(), list.end(), item.NewsId) != list.end()) return;
  stats.AddReadNewsToList(item.NewsId);
  std::string joined;
  // The new id is already in the list, so the joined text, such as "a,b", holds all read ids.
  for (const auto& id : stats.ReadNewsList()) joined += (joined.empty() ? "" : ",") + id;
  LoginManager::Instance().UpdatePlayerDataString({{K::ReadNews, joined}});
  PersistentManager::SaveString(K::ReadNews, joined);
  readSinceOpen_.push_back(item);
  read_.push_back(item);
  CheckUnreadNewsText();
}

}  // namespace orv
