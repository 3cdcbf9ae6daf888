/*
 * Fetches a record's banner list, brings each banner to a picture and maps the record to and from
 * JSON. GetBannersTexture is the way in: while there is no list it has GetBannerInfo request one,
 * and the reply stores the banners and calls GetBannersTexture again to walk them. For each banner
 * the walk chooses between the cached file, the owner's default and a download. Requests go into
 * the bundle passed in, and replies hold the record weakly.
 */
#include "devtools/banners/BaseEventClubClass.h"

#include "backend/data/Zipper.h"
#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestHelper.h"
#include "platform/engine/Debug.h"

namespace devtools {

std::string BaseEventClubClass::GetBannerPath(const std::string&) { return ""; }
std::string BaseEventClubClass::GetBannerURL(const std::string&) { return ""; }
void BaseEventClubClass::GetDefaultTextureBanner(EncodedBanner&) {}

std::string BaseEventClubClass::PanelUrl() {
  // The helper's own address wins when one is set; otherwise the built-in one serves.
  if (auto* helper = KelvraSDK::RequestHelper::Instance(); helper && !helper->PanelUrl.empty())
    return helper->PanelUrl;
  return KelvraSDK::RequestHelper::PanelServerAddress;
}

void BaseEventClubClass::GetBannersTexture(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc,
                                           std::function<void()> callback) {
  if (!isBannerInfoDownloaded) {
    GetBannerInfo(rbc, std::move(callback));
    return;
  }
  // The record owns its banners and each banner stores this handler, so a shared pointer here
  // would form a cycle that is never freed.
  std::weak_ptr<BaseEventClubClass> owner = weak_from_this();
  for (const auto& banner : banners) {
    if (!banner) continue;
    banner->DefaultTextureSetter.push_back([owner](EncodedBanner& b) {
      if (auto o = owner.lock()) o->GetDefaultTextureBanner(b);
    });
    if (banner->isBannerDownloaded) {
      banner->GetCachedTexture();
    } else if (banner->useDefaultBanner || !EncodedBanner::IsPlainFileName(banner->fileName)) {
      // A name from the server that is not a plain file name never becomes a path or address.
      banner->OnDefaultTextureSetter(*banner);
    } else {
      banner->url = GetBannerURL(banner->fileName);
      banner->fullPath = GetBannerPath(banner->fileName);
      // With an error code, exists reports a failed look-up as false instead of throwing, and the
      // banner is then downloaded.
      std::error_code ec;
      if (!banner->fullPath.empty() && std::filesystem::exists(banner->fullPath, ec)) {
        banner->GetCachedTexture();
        banner->isBannerDownloaded = true;
      } else {
        banner->GetTextureFromServer(rbc, callback);
      }
    }
  }
}

void BaseEventClubClass::GetBannerInfo(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc,
                                       std::function<void()> callback) {
  if (BannerImage.empty() || !rbc) return;
  auto* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) return;
  std::weak_ptr<BaseEventClubClass> weak = weak_from_this();
  // If the bundle is gone when the reply comes, the list is still stored and the callback still
  // runs, but no pictures are requested.
  std::weak_ptr<KelvraSDK::RequestBundleClass> bundle = rbc;
  auto request = kit->GetFile<std::string>(
      BannerImage,
      [weak, bundle, callback](bool ok, const std::optional<std::string>& data, const std::string&, int) {
        auto self = weak.lock();
        if (!self) return;
        if (!ok) {
          self->isBannerInfoDownloaded = false;
          return;
        }
        std::string error;
        auto list = KelvraSDK::Zipper::LoadData<std::vector<EncodedBanner>>(data.value_or(""), &error);
        if (!list) {
          eng::Debug::LogError("The banner list of " + self->Title + " cannot be read: " + error);
          // The flag stays false, so the next GetBannersTexture asks for the list again.
          self->isBannerInfoDownloaded = false;
          return;
        }
        // Must be set before the GetBannersTexture call below, which would otherwise request the
        // list once more.
        self->isBannerInfoDownloaded = true;
        self->banners.clear();
        // Each banner needs its own shared_ptr, since its download reply finds it through
        // weak_from_this.
        for (auto& banner : *list) self->banners.push_back(std::make_shared<EncodedBanner>(banner));
        if (auto parent = bundle.lock()) self->GetBannersTexture(parent->ChildRBC(), callback);
        if (callback) callback();
      },
      false, false, false);
  rbc->Put(request);
}

eng::Json BaseEventClubClass::ToJson() const {
  eng::Json json = eng::Json::object();
  WriteFields(json);
  return json;
}

void BaseEventClubClass::FromJson(eng::JsonObjectReader& reader) { ReadFields(reader); }

void BaseEventClubClass::WriteFields(eng::Json& json) const {
  using KelvraSDK::JsonMapper;
  json["CreatedAt"] = CreatedAt;
  json["Title"] = Title;
  json["Description"] = Description;
  json["ThumbImage"] = ThumbImage;
  json["BannerImage"] = BannerImage;
  json["Id"] = Id;
  // Stored beside the banners, so a record read back walks its saved list without fetching it.
  json["isBannerInfoDownloaded"] = isBannerInfoDownloaded;
  json["eventId"] = eventId;
  json["banners"] = WriteRecordList(banners);
}

void BaseEventClubClass::ReadFields(eng::JsonObjectReader& reader) {
  reader.Read("CreatedAt", CreatedAt);
  reader.Read("Title", Title);
  reader.Read("Description", Description);
  reader.Read("ThumbImage", ThumbImage);
  reader.Read("BannerImage", BannerImage);
  reader.Read("Id", Id);
  reader.Read("isBannerInfoDownloaded", isBannerInfoDownloaded);
  reader.Read("eventId", eventId);
  // When the key cannot be read, the banners already held stay as they are.
  ReadRecordList(reader, "banners", banners);
}

}  // namespace devtools
