/*
 * Downloads one banner picture and limits how often it is shown by a stored count for its id.
 * ShowBanner starts the request, OnDownloaded accepts the picture and raises the count, and
 * HideBanner cancels a running request and drops the picture.
 */
#include "game/economy/BannerViewController.h"

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"

namespace orv {

// The request's callback captures this, so a running download has to be cancelled before the
// object goes.
BannerViewController::~BannerViewController() { HideBanner(); }

int32_t BannerViewController::DisplayCount(const std::string& bannerId) {
  return PersistentManager::GetInt(std::string(PersistentConstants::BannerCount) + bannerId, 0);
}

void BannerViewController::ShowBanner(const std::string& url, int32_t count, const std::string& bannerId,
                                      bool voiceIntroOpen) {
  if (DisplayCount(bannerId) >= count || voiceIntroOpen || downloading_) return;
  IHttpClient* http = Http();
  if (!http) return;
  currentBannerId_ = bannerId;
  // Set before Get, so that an answer delivered inside that call would still leave the flag
  // cleared.
  downloading_ = true;
  pending_ = http->Get(url, [this](const HttpResponse& r) { OnDownloaded(r); });
}

void BannerViewController::OnDownloaded(const HttpResponse& r) {
  downloading_ = false;
  if (r.isNetworkError || r.isHttpError || r.text.empty()) return;  // never shown, not counted
  Picture p;
  // Without a decoder (a headless host) the bytes still count as a banner shown.
  if (IPictureDecoder* d = PictureDecoder(); d && !d->Decode(r.text, p)) return;
  picture_ = std::move(p);
  visible_ = true;
  const std::string key = std::string(PersistentConstants::BannerCount) + currentBannerId_;
  PersistentManager::SetInt(key, PersistentManager::GetInt(key, 0) + 1);
}

void BannerViewController::HideBanner() {
  if (downloading_ && Http()) Http()->Cancel(pending_);
  downloading_ = false;
  visible_ = false;
  picture_ = {};
}

}  // namespace orv
