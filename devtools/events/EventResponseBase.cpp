/*
 * Turns an event record into a usable one and keeps a JSON copy of it on disk. GetFullInfo builds
 * the request for the full record; its answer reaches OnFullInfo, which stores it as fullInfo,
 * prepares the clubs and matches, asks for their banners and writes the cache. WriteFields and
 * ReadFields extend the base class's JSON, so the cache file holds the full record nested inside
 * the event. A shared_ptr must own the event before GetFullInfo runs, as shared_from_this needs an
 * owner.
 */
#include "devtools/events/EventResponseBase.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "backend/kit/KelvraKit.h"
#include "devtools/events/EventResponseClass.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace devtools {

namespace fs = std::filesystem;

void EventResponseBase::SetTodayMatchQuota() {
  if (!Description.empty()) {
    std::string problem;
    if (auto parsed = KelvraSDK::JsonMapper::ReadText<EventExtraData>(Description, &problem))
      extra = *parsed;
    else
      eng::Debug::LogError("The extra data of event " + std::to_string(Id) + " cannot be read: " + problem);
  }
  // Also runs when the Description was empty or unreadable, as long as extra was already set. The
  // dates come from StartedAt and EndedAt and replace those read from the JSON.
  if (extra) {
    extra->StartDate = DateTimeUtility::UnixTimeStampToDateTime(static_cast<double>(StartedAt));
    extra->EndDate = DateTimeUtility::UnixTimeStampToDateTime(static_cast<double>(EndedAt));
  }
}

std::string EventResponseBase::CacheFolder() const {
  return (fs::path(eng::Application::persistentDataPath()) / "events" / ("event_" + std::to_string(Id))).string();
}

std::string EventResponseBase::CacheFile() const { return (fs::path(CacheFolder()) / "configuration.json").string(); }

void EventResponseBase::SaveIntoCache() {
  std::error_code ec;
  fs::create_directories(CacheFolder(), ec);
  std::ofstream out(CacheFile(), std::ios::binary | std::ios::trunc);
  out << eng::DumpJson(ToJson());
  // Closing first flushes the buffer, so the check below also sees late write errors. A folder
  // that could not be made shows up here too, as a stream that never opened.
  out.close();
  if (!out) eng::Debug::LogError("The cache of event " + std::to_string(Id) + " cannot be written.");
}

void EventResponseBase::DeleteCache() {
  std::error_code ec;
  fs::remove_all(CacheFolder(), ec);
}

std::shared_ptr<KelvraSDK::IRequest> EventResponseBase::GetFullInfo(
    const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc, bool forceRetry) {
  auto* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) return nullptr;
  auto self = std::static_pointer_cast<EventResponseBase>(shared_from_this());
  // The callback holds weak pointers, so it keeps neither the event nor the bundle alive; a reply
  // for a destroyed event is dropped.
  std::weak_ptr<EventResponseBase> weak = self;
  std::weak_ptr<KelvraSDK::RequestBundleClass> bundle = rbc;
  return kit->GetEvent<EventResponseClass>(
      Id,
      [weak, bundle](bool ok, const std::optional<EventResponseClass>& answer, const std::string&, int code) {
        auto event = weak.lock();
        if (!event || !ok || !answer) return;
        event->OnFullInfo(bundle.lock(), *answer, code);
      },
      true, false, forceRetry, false);
}

void EventResponseBase::OnFullInfo(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc,
                                   const EventResponseClass& answer, int code) {
  // Code 203 clears status and deletes the cache but leaves fullInfo in memory; 200 and 205 store
  // the answer, and other codes change nothing.
  if (code == 203) {
    status = false;
    DeleteCache();
    return;
  }
  if (code != 200 && code != 205) return;
  status = true;
  fullInfo = std::make_shared<EventResponseClass>(answer);
  std::weak_ptr<EventResponseBase> weak = std::static_pointer_cast<EventResponseBase>(shared_from_this());
  auto save = [weak] {
    if (auto e = weak.lock()) e->SaveIntoCache();
  };
  // With the bundle gone, child is null: clubs and matches still get their event id and extra
  // settings and are saved, but no banner is asked for.
  auto child = rbc ? rbc->ChildRBC() : nullptr;
  for (const auto& club : fullInfo->Clubs) {
    if (!club) continue;
    club->eventId = eventId;
    club->SetExtra();
    if (!club->BannerImage.empty() && child) club->GetBannersTexture(child, save);
  }
  for (const auto& match : fullInfo->Matchs) {
    if (!match) continue;
    match->eventId = eventId;
    match->SetExtra();
    if (!match->BannerImage.empty() && child) match->GetBannersTexture(child, save);
  }
  SaveIntoCache();
}

std::string EventResponseBase::GetBannerPath(const std::string& fileName) {
  return (fs::path(eng::Application::persistentDataPath()) / ("Banner/Events/" + fileName)).string();
}

std::string EventResponseBase::GetBannerURL(const std::string& fileName) {
  return PanelUrl() + "Content/Banner/Events/" + fileName;
}

void EventResponseBase::GetDefaultTextureBanner(EncodedBanner& banner) {
  auto load = [&banner](const std::string& stem) {
    switch (banner.type) {
      case EventImageType::EventLogoTitle: banner.sprite = eng::Resources::Load<eng::Sprite>("Events/TitleLogo"); break;
      case EventImageType::EventDeActive:
        banner.sprite = eng::Resources::Load<eng::Sprite>("Events/" + stem + "DeActiveBanner");
        break;
      case EventImageType::EventActive:
        banner.sprite = eng::Resources::Load<eng::Sprite>("Events/" + stem + "ActiveBanner");
        break;
      default: break;
    }
  };
  // The banner's own file name is tried first, the default image only if no sprite is set after
  // that. For type EventActive and file name Cup the first try is Events/CupActiveBanner.
  if (!banner.fileName.empty()) load(banner.fileName);
  if (!banner.sprite) load(BannerDefaultImageName(banner.defaultImage));
  eng::Debug::Log("Event");
}

void EventResponseBase::WriteFields(eng::Json& json) const {
  EventMatchBaseClass::WriteFields(json);
  json["status"] = status;
  json["GameId"] = GameId;
  json["MyClubId"] = MyClubId;
  json["extra"] = KelvraSDK::JsonMapper::Write(extra);
  json["fullInfo"] = fullInfo ? fullInfo->ToJson() : eng::Json(nullptr);
}

void EventResponseBase::ReadFields(eng::JsonObjectReader& reader) {
  EventMatchBaseClass::ReadFields(reader);
  reader.Read("status", status);
  reader.Read("GameId", GameId);
  reader.Read("MyClubId", MyClubId);
  reader.Read("extra", extra);
  std::optional<EventResponseClass> full;
  // Without a record in the JSON the current fullInfo stays in place.
  if (reader.Read("fullInfo", full) && full) fullInfo = std::make_shared<EventResponseClass>(std::move(*full));
}

}  // namespace devtools
