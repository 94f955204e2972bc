#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/account/LoginTypes.h"
#include "game/core/CallbackList.h"

namespace orv {

// A news item with what its row and the viewer show.
struct NewsRowView {
  NewsItem item;
  std::string body;     // the message text of the item's body
  std::string date;     // "05.03.2021"
  std::string expires;  // "Expires in 3d" / "Expires in 30h"
  std::string preview;  // the body's first 26 letters and "..."
  int64_t endUtc = 0;
  bool selected = false;
};

struct NewsPopupView {
  bool fetched = false;
  bool loading = false;
  bool unreadSelected = true;
  bool tabsEnabled = false;
  std::vector<NewsRowView> rows;  // the selected tab's list
  std::string emptyText;          // "There are no unread messages" for an empty list
  std::optional<NewsRowView> viewer;
  int unreadCount = 0;            // on the news button; 0 hides it
};

// What the news popup asks of the game; every hook is optional.
struct NewsHooks {
  std::function<int64_t()> nowUtc;  // seconds since 1970 UTC; the system clock when unset
};

// The news popup: the backend's title news that are still valid, in an unread and a read tab,
// each item's time left, read marks written to the player data and the settings, and the unread
// count on the news button.
class NewsDataController final : public NewsListener {
 public:
  static constexpr size_t PREVIEW_LETTERS = 26;

  explicit NewsDataController(NewsHooks hooks = {});
  ~NewsDataController() override;
  NewsDataController(const NewsDataController&) = delete;
  NewsDataController& operator=(const NewsDataController&) = delete;

  // Empties the lists and asks the backend for the news (this popup is the news listener).
  void RequestNews();
  void OnNewsLoaded(const std::vector<NewsItem>& items) override;
  void Open();
  void Close();
  void IsUnreadSelected(bool unread);
  // A row of the list was pressed: the viewer shows it and it counts as read.
  void InitNewsViewPort(size_t row);
  void CheckUnreadNewsText();

  const NewsPopupView& View() const { return view_; }
  // Raised with whether unread news exist whenever the count is worked out.
  CallbackList<bool> OnNewsMessageCountChanged;

  // The time an item leaves: the earlier of first sighting + validDays and its expiryDate.
  static int64_t GetSmallestBetweenValidityAndExpiry(const NewsItem& item, int64_t nowUtc);
  // At least one whole day left before both ends.
  static bool CheckValidity(const NewsItem& item, int64_t nowUtc);
  // "3d" with two days or more left, else the whole hours "30h".
  static std::string CheckIfDaysOrHours(const NewsItem& item, int64_t nowUtc);
  // Publication order, and within one day the item ending first on top.
  static void OrderWithExpiry(std::vector<NewsItem>& items, int64_t nowUtc);

 private:
  int64_t Now() const;
  NewsRowView Row(const NewsItem& item) const;
  void ShowTab();
  void UpdateReadNews(const NewsItem& item);

  NewsHooks hooks_;
  NewsPopupView view_;
  std::vector<NewsItem> unread_, read_, readSinceOpen_;
  bool open_ = false;
};

}  // namespace orv
