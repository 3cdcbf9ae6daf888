// Club and match events and their banners against a loopback panel server: the event list
// fills the cache, full records arrive in the child bundle, banner pictures are cached as
// files inside the data folder, and names from the server never leave it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "devtools/events/EventClubClass.h"
#include "devtools/events/EventFixture.h"
#include "devtools/events/EventManager.h"
#include "devtools/events/EventMatchClass.h"
#include "devtools/events/EventResponseClass.h"

using namespace devtools;
using devtoolstest::Envelope;
namespace fs = std::filesystem;

namespace {

// Adds builders for the server's records to the panel fixture. Tests fill the panel's tables, let
// an EventManager queue its requests in a bundle, send that and then check both the manager's
// events and the files on disk.
class EventCacheTest : public devtoolstest::EventTest {
 public:
  void SetUp() override {
    EventTest::SetUp();
    // Static, and Send waits until it is empty, so an entry left by an earlier test would hold up
    // every wait here.
    KelvraSDK::ServerAccess::BundleRequests.clear();
    // Kept as a member so that tests can recognise the fallback by pointer. It is 8 pixels wide
    // and fixture pictures are 4, so the two can also be told apart by size.
    defaultSprite_ = eng::Sprite::Create(eng::Texture2D::Create(8, 8), eng::Rect(0, 0, 8, 8));
    eng::Resources::Register<eng::Sprite>("Events/BlueActiveBanner", defaultSprite_);
  }

  // Description is JSON text inside a JSON string and is parsed in a second step. An empty
  // bannerList leaves the event without a banner address, so no list is requested for it.
  eng::Json Event(int id, const std::string& bannerList) const {
    return {{"Id", id},
            {"Title", "Cup " + std::to_string(id)},
            {"Description", R"({"MaximumDailyMatch":3})"},
            {"BannerImage", bannerList.empty() ? "" : panel_.baseUrl() + bannerList},
            {"StartedAt", 1700000000},
            {"EndedAt", 1700086400}};
  }
  // A banner list of event pictures, packed as the panel server keeps it.
  std::string BannerList(const eng::Json& entries) const {
    return Envelope(200, KelvraSDK::Zipper::ZipString(eng::DumpJson(entries)));
  }
  // The layers are PNG bytes, then Base64, then the zipped text, then the envelope; the reader has
  // to undo them in the opposite order.
  std::string Picture() const {
    return Envelope(200, KelvraSDK::Zipper::ZipString(eng::Base64Encode(devtoolstest::PngBytes())));
  }
  static eng::Json Banner(const std::string& fileName) {
    return {{"type", 0}, {"defaultImage", 0}, {"fileName", fileName}, {"isBannerDownloaded", false},
            {"fullPath", ""}, {"useDefaultBanner", false}};
  }
  void ServeList(const eng::Json& events) { panel_.Set(CorePath("event/get"), Envelope(200, events)); }
  // The status here goes into the envelope. The HTTP status stays at 200, as the event code is
  // expected to act on the number in the body.
  void ServeFull(int id, int status, const eng::Json& record) {
    panel_.Set(CorePath("event/get/" + std::to_string(id)), Envelope(status, record));
  }
  fs::path CacheFile(int id) const { return data() / "events" / ("event_" + std::to_string(id)) / "configuration.json"; }

  std::shared_ptr<eng::Sprite> defaultSprite_;
};

TEST_F(EventCacheTest, ThreeListedEventsAreCachedAndTheirFullRecordsFollowInTheChildBundle) {
  ServeList(eng::Json::array({Event(11, "lists/e11"), Event(12, ""), Event(13, "")}));
  panel_.Set("/lists/e11", BannerList(eng::Json::array({Banner("cup.png")})));
  panel_.Set("/Content/Banner/Events/cup.png", Picture());
  eng::Json full11 = Event(11, "");
  full11["Clubs"] = eng::Json::array({{{"Id", 5}, {"Description", R"({"puckId":7,"lColor":"red"})"}, {"BannerImage", ""}}});
  full11["Matchs"] = eng::Json::array({{{"Id", 6}, {"MatchTypeId", 2}, {"Description", R"({"C0Ids":["a"]})"}}});
  // Three envelope statuses with different outcomes: 200 and 205 both store the record and keep
  // the event, while 203 drops it from the cache.
  ServeFull(11, 200, full11);
  ServeFull(12, 203, Event(12, ""));
  ServeFull(13, 205, Event(13, ""));

  EventManager manager;
  auto rbc = KelvraSDK::RequestBundleClass::Make();
  manager.GetEvents(rbc);
  // Only the list request is queued at first. The requests for full records can't exist until the
  // list reply has named the ids, so they are added in the child bundle while Send is running.
  ASSERT_EQ(1u, rbc->Requests.size());
  ASSERT_TRUE(Send(rbc));

  ASSERT_EQ(3u, manager.events.size());
  EXPECT_EQ(1, panel_.Count("event/get?force=False&pageindex=0&pagesize=10"));
  for (int id : {11, 12, 13}) EXPECT_EQ(1, panel_.Count("event/get/" + std::to_string(id) + "?force=True")) << id;
  EXPECT_TRUE(fs::exists(CacheFile(11)));
  EXPECT_FALSE(fs::exists(CacheFile(12).parent_path()));  // 203: the event is gone
  EXPECT_TRUE(fs::exists(CacheFile(13)));

  const auto& e11 = *manager.events[0];
  EXPECT_TRUE(e11.status);
  ASSERT_TRUE(e11.fullInfo);
  ASSERT_TRUE(e11.extra && e11.extra->StartDate);
  EXPECT_EQ(3, e11.extra->MaximumDailyMatch);
  EXPECT_EQ(1700000000.0, DateTimeUtility::DateTimeToUnixTimeStamp(*e11.extra->StartDate));
  ASSERT_EQ(1u, e11.fullInfo->Clubs.size());
  EXPECT_EQ(7, e11.fullInfo->Clubs[0]->extra->puckId);
  // The club record carries no event id, so this 11 was filled in from the event it belongs to.
  EXPECT_EQ(11, e11.fullInfo->Clubs[0]->eventId);
  EXPECT_TRUE(e11.fullInfo->Matchs[0]->IsTimeBase);
  // The event that is gone stays in the list with its status cleared, so the positions of the
  // others do not shift.
  EXPECT_FALSE(manager.events[1]->status);
  EXPECT_TRUE(manager.events[2]->status);
  EXPECT_TRUE(manager.events[2]->fullInfo);

  // The banner was fetched, cached as the picture file and shown.
  ASSERT_EQ(1u, e11.banners.size());
  EXPECT_TRUE(e11.banners[0]->isBannerDownloaded);
  EXPECT_TRUE(fs::exists(data() / "Banner" / "Events" / "cup.png"));
  ASSERT_TRUE(e11.banners[0]->sprite);
  // Four pixels is the width of the fixture's picture; the default sprite would give 8.
  EXPECT_EQ(4, e11.banners[0]->sprite->texture()->width());

  // The cache file holds the whole record, the banner list and the full record included.
  std::ifstream in(CacheFile(11));
  const auto cached = eng::ParseJson(std::string((std::istreambuf_iterator<char>(in)), {}));
  ASSERT_TRUE(cached);
  EXPECT_TRUE((*cached)["isBannerInfoDownloaded"].get<bool>());
  EXPECT_EQ("cup.png", (*cached)["banners"][0]["fileName"].get<std::string>());
  EXPECT_EQ(5, (*cached)["fullInfo"]["Clubs"][0]["Id"].get<int>());

  // A later refresh serves the cached picture without asking for it again.
  EventManager again;
  auto second = KelvraSDK::RequestBundleClass::Make();
  again.GetEvents(second);
  ASSERT_TRUE(Send(second));
  EXPECT_EQ(1, panel_.Count("/Content/Banner/Events/cup.png"));
}

TEST_F(EventCacheTest, BannerNamesThatAreNotPlainFileNamesGetTheDefaultSpriteAndNoFile) {
  ServeList(eng::Json::array({Event(21, "lists/e21")}));
  // A step up, a subfolder and a bare parent folder. None of these may become part of a path on
  // disk or of a request.
  panel_.Set("/lists/e21", BannerList(eng::Json::array({Banner("../x.png"), Banner("sub/x.png"), Banner("..")})));
  ServeFull(21, 204, Event(21, ""));
  EventManager manager;
  auto rbc = KelvraSDK::RequestBundleClass::Make();
  manager.GetEvents(rbc);
  ASSERT_TRUE(Send(rbc));

  ASSERT_EQ(1u, manager.events.size());
  const auto& banners = manager.events[0]->banners;
  ASSERT_EQ(3u, banners.size());
  for (const auto& banner : banners) {
    EXPECT_EQ(defaultSprite_, banner->sprite) << banner->fileName;
    EXPECT_TRUE(banner->fullPath.empty()) << banner->fileName;
  }
  // The name is rejected before the download, not just before the file is written.
  EXPECT_EQ(0, panel_.Count("Content/"));
  EXPECT_FALSE(fs::exists(data().parent_path() / "x.png"));
  EXPECT_FALSE(fs::exists(data() / "Banner"));
  EXPECT_FALSE(manager.events[0]->fullInfo);  // 204 changes nothing
}

TEST_F(EventCacheTest, UndecodablePicturesLeaveNoCacheFileAndShowTheDefault) {
  ServeList(eng::Json::array({Event(31, "lists/e31")}));
  panel_.Set("/lists/e31", BannerList(eng::Json::array({Banner("a.png"), Banner("b.png"), Banner("c.png")})));
  // The pictures fail at three different stages: a.png unzips but is not Base64, b.png decodes to
  // bytes that are no image, and c.png can't be unzipped at all.
  panel_.Set("/Content/Banner/Events/a.png", Envelope(200, KelvraSDK::Zipper::ZipString("not base64 at all!")));
  panel_.Set("/Content/Banner/Events/b.png", Envelope(200, KelvraSDK::Zipper::ZipString(eng::Base64Encode("no picture"))));
  panel_.Set("/Content/Banner/Events/c.png", Envelope(200, "not packed"));
  ServeFull(31, 204, Event(31, ""));
  EventManager manager;
  auto rbc = KelvraSDK::RequestBundleClass::Make();
  manager.GetEvents(rbc);
  ASSERT_TRUE(Send(rbc));
  for (const auto& banner : manager.events.at(0)->banners) {
    EXPECT_EQ(defaultSprite_, banner->sprite) << banner->fileName;
    EXPECT_FALSE(banner->isBannerDownloaded) << banner->fileName;  // asked for again next time
    EXPECT_FALSE(fs::exists(banner->fullPath)) << banner->fileName;
  }
}

TEST_F(EventCacheTest, ABannerListThatDoesNotUnpackIsLeftUnread) {
  // Garbage, and a packed list that announces a length far past the unpacking limit.
  auto bytes = *eng::Base64Decode(KelvraSDK::Zipper::ZipString("[]"));
  // The first four bytes hold the announced length. With the low byte first, FF FF FF 7F is
  // 0x7FFFFFFF, or 2147483647 bytes, for a text that is really two characters long.
  bytes[0] = bytes[1] = bytes[2] = 0xFF;
  bytes[3] = 0x7F;
  for (const std::string& packed : {std::string("garbage"), eng::Base64Encode(bytes)}) {
    ServeList(eng::Json::array({Event(41, "lists/e41")}));
    panel_.Set("/lists/e41", Envelope(200, packed));
    ServeFull(41, 204, Event(41, ""));
    EventManager manager;
    auto rbc = KelvraSDK::RequestBundleClass::Make();
    manager.GetEvents(rbc);
    ASSERT_TRUE(Send(rbc));
    // The flag stays false when the list can't be read, so the event does not pass for one whose
    // list was loaded and happened to be empty.
    EXPECT_FALSE(manager.events.at(0)->isBannerInfoDownloaded);
    EXPECT_TRUE(manager.events.at(0)->banners.empty());
  }
}

TEST_F(EventCacheTest, TheForcedRefreshEmptiesTheCacheEvenWhenItsListRequestFails) {
  // Plants a cached event by hand, so there is something to delete without a refresh having run
  // first.
  fs::create_directories(CacheFile(99).parent_path());
  std::ofstream(CacheFile(99)) << eng::DumpJson(Event(99, ""));
  panel_.Set(CorePath("event/get"), "", 500);
  EventManager manager;
  auto rbc = KelvraSDK::RequestBundleClass::Make();
  manager.ForceGetAllEvents(rbc);
  // Checked before anything is sent: the deletion is part of the call itself and does not wait for
  // a reply. With the server failing, the old events are therefore gone and no new ones replace
  // them.
  EXPECT_FALSE(fs::exists(CacheFile(99).parent_path()));
  Send(rbc);
  // Requests for full records also carry force=True, so a count of one shows that no such request
  // followed the failed list.
  EXPECT_EQ(1, panel_.Count("force=True"));
  EXPECT_TRUE(manager.events.empty());
}

TEST_F(EventCacheTest, ACacheFileThatIsNotAnEventGivesAClearErrorBeforeAnyRequest) {
  // The first text does not parse; the second parses, but its Id has the wrong type.
  for (const std::string& text : {std::string("{ not json"), std::string(R"({"Id":"eleven"})")}) {
    fs::create_directories(CacheFile(7).parent_path());
    std::ofstream(CacheFile(7)) << text;
    EventManager manager;
    auto rbc = KelvraSDK::RequestBundleClass::Make();
    try {
      manager.GetEvents(rbc);
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      // The message has to name the cache folder, so that the damaged file can be found.
      EXPECT_NE(std::string::npos, std::string(e.what()).find("event_7")) << e.what();
    }
    EXPECT_TRUE(rbc->Requests.empty());
  }
  // A folder without a configuration file is skipped.
  fs::remove(CacheFile(7));
  EventManager manager;
  auto rbc = KelvraSDK::RequestBundleClass::Make();
  EXPECT_NO_THROW(manager.GetEvents(rbc));
  EXPECT_EQ(1u, rbc->Requests.size());
}

TEST_F(EventCacheTest, SigningOutRemovesTheEventsFolder) {
  fs::create_directories(CacheFile(3).parent_path());
  std::ofstream(CacheFile(3)) << "{}";
  kit_->LogOut();
  EXPECT_FALSE(fs::exists(data() / "events"));
}

TEST_F(EventCacheTest, MatchExtrasAppendAnEmptyIdEachTimeTheyAreApplied) {
  auto match = std::make_shared<EventMatchClass>();
  match->MatchTypeId = 2;
  match->Description = R"({"C0Ids":["x"],"stadiumLand":"Azadi"})";
  // The first call reads ["x"] and appends an empty id. The second has no description to read, so
  // it keeps the existing extra and appends another, giving "x" and two empty ids. Calling
  // SetExtra twice is therefore not harmless.
  match->SetExtra();
  match->Description.clear();
  match->SetExtra();
  EXPECT_TRUE(match->IsTimeBase);
  ASSERT_TRUE(match->extra && match->extra->C0Ids);
  EXPECT_EQ((std::vector<std::string>{"x", "", ""}), *match->extra->C0Ids);

  auto club = std::make_shared<EventClubClass>();
  club->Description = "not json";
  club->SetExtra();  // logged, extra left as it was
  EXPECT_FALSE(club->extra);
}

}  // namespace
