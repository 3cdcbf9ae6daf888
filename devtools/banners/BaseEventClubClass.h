#pragma once
// The banner side shared by every event, club and match record: the address of the record's
// banner list on the panel server, the list itself and the walk that brings every banner to a
// sprite, from the file cache or through a request bundle the caller sends. Owners say where
// their banners live and what their default sprites are. Main thread; records live in
// shared_ptrs so the kit's reply callbacks can keep them alive.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/transport/RequestBundleClass.h"
#include "devtools/banners/EncodedBanner.h"
#include "platform/data/Json.h"

namespace devtools {

class BaseEventClubClass : public std::enable_shared_from_this<BaseEventClubClass> {
 public:
  int CreatedAt = 0;
  std::string Title;
  std::string Description;
  std::string ThumbImage;
  std::string BannerImage;
  int Id = 0;
  bool isBannerInfoDownloaded = false;
  int eventId = 0;
  std::vector<std::shared_ptr<EncodedBanner>> banners;

  virtual ~BaseEventClubClass() = default;

  virtual std::string GetBannerPath(const std::string& fileName);
  virtual std::string GetBannerURL(const std::string& fileName);
  virtual void GetDefaultTextureBanner(EncodedBanner& banner);

  // Brings every banner to a sprite; `callback` (may be empty) runs each time new banner data
  // have been stored. The record must be held by a shared_ptr.
  void GetBannersTexture(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc, std::function<void()> callback);

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& reader);

 protected:
  // Each class adds its own fields after its base's.
  virtual void WriteFields(eng::Json& json) const;
  virtual void ReadFields(eng::JsonObjectReader& reader);
  // The panel server's address (ends with "/").
  static std::string PanelUrl();

 private:
  void GetBannerInfo(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc, std::function<void()> callback);
};

// Lists of records held by shared_ptr, written and read as JSON arrays of the records.
template <class T>
eng::Json WriteRecordList(const std::vector<std::shared_ptr<T>>& list) {
  eng::Json array = eng::Json::array();
  for (const auto& item : list) array.push_back(item ? item->ToJson() : eng::Json(nullptr));
  return array;
}
template <class T>
void ReadRecordList(eng::JsonObjectReader& reader, std::string_view key, std::vector<std::shared_ptr<T>>& out) {
  std::vector<T> items;
  if (!reader.Read(key, items)) return;
  out.clear();
  for (auto& item : items) out.push_back(std::make_shared<T>(std::move(item)));
}

}  // namespace devtools
