/*
 * Keeps events in step between the disk cache and the backend. GetEvents reads the cached events,
 * asks for their banners and then adds the list request; ForceGetAllEvents deletes the cached
 * folders first and adds a forced one. Both end in RequestList, whose reply passes to
 * GetEventsData, which prepares each record, saves it and queues its banners and full record.
 */
#include "devtools/events/EventManager.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Application.h"

namespace devtools {

namespace fs = std::filesystem;

namespace {
// A cached event is one small JSON record; anything far larger is not one of ours.
constexpr std::uintmax_t kMaxCacheFileBytes = 16u << 20;
}  // namespace

// A failure to create the folder is not reported here; the iterator in GetEvents throws when the
// folder is missing.
fs::path EventManager::EventDataDir() {
  const fs::path dir = fs::path(eng::Application::persistentDataPath()) / "events";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

std::shared_ptr<EventResponseBase> EventManager::GetEvenMainCacheData(const fs::path& folder) {
  const fs::path file = folder / "configuration.json";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return nullptr;
  // Checked before reading, so an oversized file is never loaded. If the size cannot be read,
  // file_size returns the largest possible value and this throws as well.
  if (fs::file_size(file, ec) > kMaxCacheFileBytes)
    throw std::runtime_error("The cached event " + file.string() + " is too large to be an event record.");
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string problem;
  auto record = KelvraSDK::JsonMapper::ReadText<EventResponseBase>(text, &problem);
  if (!record) throw std::runtime_error("The cached event " + file.string() + " does not read: " + problem);
  auto event = std::make_shared<EventResponseBase>(std::move(*record));
  event->SetTodayMatchQuota();
  return event;
}

void EventManager::GetEvents(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc) {
  std::vector<std::shared_ptr<EventResponseBase>> cached;
  for (const auto& entry : fs::directory_iterator(EventDataDir())) {
    if (!entry.is_directory()) continue;
    if (auto event = GetEvenMainCacheData(entry.path())) cached.push_back(std::move(event));
  }
  // Requests start only after every cached file has been read, so one unreadable file throws
  // before anything is added to the bundle.
  for (const auto& event : cached) {
    std::weak_ptr<EventResponseBase> weak = event;
    event->GetBannersTexture(rbc, [weak] {
      if (auto e = weak.lock()) e->SaveIntoCache();
    });
  }
  RequestList(rbc, false);
}

void EventManager::ForceGetAllEvents(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc) {
  std::error_code ec;
  // Only folders are removed; loose files stay, and a folder that cannot be deleted is skipped
  // silently.
  for (const auto& entry : fs::directory_iterator(EventDataDir(), ec))
    if (entry.is_directory()) fs::remove_all(entry.path(), ec);
  RequestList(rbc, true);
}

void EventManager::RequestList(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc, bool isForce) {
  auto* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit || !rbc) return;
  // The callback holds a raw this, so it watches alive_, which expires with the manager. The
  // bundle is held weakly too, since the request goes into that same bundle and a strong pointer
  // could keep both alive.
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<KelvraSDK::RequestBundleClass> bundle = rbc;
  auto request = kit->GetAllEvent<EventResponseBase>(
      0, 10,
      [this, alive, bundle](bool ok, const std::optional<std::vector<EventResponseBase>>& list, const std::string&,
                            int) {
        if (!ok || alive.expired()) return;
        if (auto b = bundle.lock()) GetEventsData(b, list);
      },
      isForce, false, true, false);
  rbc->Put(request);
}

void EventManager::GetEventsData(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc,
                                 const std::optional<std::vector<EventResponseBase>>& soccerEvents) {
  if (!soccerEvents) return;
  for (const auto& record : *soccerEvents) {
    auto event = std::make_shared<EventResponseBase>(record);
    // The id and today's quota are set before the first save, so that save already sees them.
    event->eventId = event->Id;
    event->SetTodayMatchQuota();
    event->SaveIntoCache();
    // The event is saved at once and again when its banners call back. The weak pointer leaves
    // ownership with the events list, and a late callback for a released event does nothing.
    std::weak_ptr<EventResponseBase> weak = event;
    event->GetBannersTexture(rbc->ChildRBC(), [weak] {
      if (auto e = weak.lock()) e->SaveIntoCache();
    });
    rbc->PutIntoChild(event->GetFullInfo(rbc->ChildRBC(), false));
    events.push_back(event);
  }
}

}  // namespace devtools
