/*
 * Gives a club its extra settings, its banner locations and a fallback banner image. SetExtra
 * parses the Description as JSON into extra, while the two field methods carry the club's own
 * fields to and from JSON after those of the base class.
 */
#include "devtools/events/EventClubClass.h"

#include <filesystem>

#include "backend/data/JsonMapper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace devtools {

// An empty or unreadable Description leaves extra as it was; the unreadable one is also logged
// with the club's Id.
void EventClubClass::SetExtra() {
  if (Description.empty()) return;
  std::string problem;
  if (auto parsed = KelvraSDK::JsonMapper::ReadText<ClubExtraData>(Description, &problem))
    extra = *parsed;
  else
    eng::Debug::LogError("The extra data of club " + std::to_string(Id) + " cannot be read: " + problem);
}

std::string EventClubClass::GetBannerPath(const std::string& fileName) {
  return (std::filesystem::path(eng::Application::persistentDataPath()) / ("Banner/Clubs/" + fileName)).string();
}

std::string EventClubClass::GetBannerURL(const std::string& fileName) {
  return PanelUrl() + "Content/Banner/Clubs/" + fileName;
}

// A 2 by 2 texture counts as the empty placeholder, and a banner with a larger texture is left
// alone.
void EventClubClass::GetDefaultTextureBanner(EncodedBanner& banner) {
  // A banner without any sprite needs its default as much as one on the empty texture.
  const bool empty = !banner.sprite || !banner.sprite->texture() ||
                     (banner.sprite->texture()->width() == 2 && banner.sprite->texture()->height() == 2);
  if (!empty) return;
  // The banner's own file name is tried as a resource name; without one the blue home flag is
  // used.
  banner.sprite = eng::Resources::Load<eng::Sprite>(banner.fileName.empty() ? "Flags/Blue_Home" : banner.fileName);
  eng::Debug::Log("Club");
}

void EventClubClass::WriteFields(eng::Json& json) const {
  BaseEventClubClass::WriteFields(json);
  json["Parameters"] = KelvraSDK::JsonMapper::Write(Parameters);
  json["ClubTypeId"] = ClubTypeId;
  json["extra"] = KelvraSDK::JsonMapper::Write(extra);
}

void EventClubClass::ReadFields(eng::JsonObjectReader& reader) {
  BaseEventClubClass::ReadFields(reader);
  reader.Read("Parameters", Parameters);
  reader.Read("ClubTypeId", ClubTypeId);
  reader.Read("extra", extra);
}

}  // namespace devtools
