/*
 * Gives a match its extra settings, its banner locations and a default image chosen by banner
 * type. SetExtra fills extra from the Description, and GetDefaultTextureBanner later reads the
 * stadium's land from it, so SetExtra has to run first for that land to be used.
 */
#include "devtools/events/EventMatchClass.h"

#include <filesystem>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace devtools {

void EventMatchClass::SetExtra() {
  // Derived again from MatchTypeId on each call, replacing a value read from JSON.
  IsTimeBase = MatchTypeId == 2;
  if (!Description.empty()) {
    std::string problem;
    if (auto parsed = KelvraSDK::JsonMapper::ReadText<MatchExtraData>(Description, &problem))
      extra = *parsed;
    else
      eng::Debug::LogError("The extra data of match " + std::to_string(Id) + " cannot be read: " + problem);
  }
  // Must follow the parsing, which replaces extra as a whole and would drop an id added earlier.
  if (extra && extra->C0Ids) extra->C0Ids->push_back(GetMatchC0());
}

std::string EventMatchClass::GetBannerPath(const std::string& fileName) {
  return (std::filesystem::path(eng::Application::persistentDataPath()) / ("Banner/Matches/" + fileName)).string();
}

std::string EventMatchClass::GetBannerURL(const std::string& fileName) {
  return PanelUrl() + "Content/Banner/Matches/" + fileName;
}

// A file name takes precedence over the type. With neither a file name nor a handled type, the
// name stays empty and the sprite is kept.
void EventMatchClass::GetDefaultTextureBanner(EncodedBanner& banner) {
  std::string name;
  if (!banner.fileName.empty()) {
    name = "Matches/" + banner.fileName;
  } else {
    switch (banner.type) {
      case EventImageType::MatchActive:
      case EventImageType::MatchDeActive: name = "Matches/" + BannerDefaultImageName(banner.defaultImage); break;
      case EventImageType::Advertising: name = "Matches/ActiveBanner"; break;
      case EventImageType::MatchStadium: {
        // Without extra settings or a land, the name becomes the stadium folder followed by
        // "offline_HR".
        const std::string land = extra ? extra->stadiumLand : "";
        name = kStadiumBannerFolder + (land.empty() ? "offline" : land) + "_HR";
        break;
      }
      default: break;
    }
  }
  if (!name.empty()) banner.sprite = eng::Resources::Load<eng::Sprite>(name);
  eng::Debug::Log("Match");
}

void EventMatchClass::WriteFields(eng::Json& json) const {
  EventMatchBaseClass::WriteFields(json);
  json["MatchTypeId"] = MatchTypeId;
  json["MatchTypeValue"] = MatchTypeValue;
  json["Tag"] = Tag;
  json["extra"] = KelvraSDK::JsonMapper::Write(extra);
  json["IsTimeBase"] = IsTimeBase;
}

// The base class reads its fields first, mirroring WriteFields. The Description is not parsed
// here; that is left to SetExtra.
void EventMatchClass::ReadFields(eng::JsonObjectReader& reader) {
  EventMatchBaseClass::ReadFields(reader);
  reader.Read("MatchTypeId", MatchTypeId);
  reader.Read("MatchTypeValue", MatchTypeValue);
  reader.Read("Tag", Tag);
  reader.Read("extra", extra);
  reader.Read("IsTimeBase", IsTimeBase);
}

}  // namespace devtools
