// The football leftovers: offline prediction samples, staff and building textures, the
// prompt row's queue and the table rows.
#include <gtest/gtest.h>

#include <stdexcept>

#include "devtools/football/DynamicTableRow.h"
#include "devtools/football/FillJsonOffline.h"
#include "devtools/football/PopupController.h"
#include "devtools/football/SceneActivator.h"
#include "devtools/football/StaffAndBuildingDB.h"
#include "platform/ui/tweens/TweenScale.h"
#include "support/EngineFixture.h"

using namespace eng;
using namespace PredictionModels;
using Kind = FillJsonOffline::PredictionModelType;

namespace {

TEST(OfflinePredictions, TheTenSampleMatchesComeInTheirFixedOrder) {
  auto list = FillJsonOffline::fillListJson(Kind::Math);
  ASSERT_EQ(10u, list.size());
  // The samples are not sorted by id and most share id 0, so a match is identified by its position
  // and not by its id.
  const int ids[] = {1, 2, 0, 3, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto* m = dynamic_cast<PredictionMatchModel*>(list[i].get());
    // The list holds base pointers, so the cast also proves that each entry was built as the match
    // type.
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(ids[i], m->id) << i;  // "Id" in the sample, read without regard to case
    EXPECT_EQ(1, m->EventId);
    EXPECT_EQ("جام جهانی", m->EventTitle);
    EXPECT_FALSE(m->isPredicted);
    EXPECT_EQ("", m->Description);
  }
  auto* first = dynamic_cast<PredictionMatchModel*>(list[0].get());
  EXPECT_EQ("argentina Vs japan", first->Title);
  EXPECT_EQ(0, first->HomeClubId);
  EXPECT_EQ("japan", first->AwayClubName);
  EXPECT_EQ(1527472800, first->OccurrenceDate);
  auto* fourth = dynamic_cast<PredictionMatchModel*>(list[3].get());
  EXPECT_EQ(2, fourth->HomeClubId);
  EXPECT_EQ(5, fourth->AwayClubId);
  EXPECT_EQ(1526917371, fourth->OccurrenceDate);
}

TEST(OfflinePredictions, TheMostPredictedResultsAndTheEmptyLists) {
  auto most = FillJsonOffline::fillListJson(Kind::Most);
  ASSERT_EQ(3u, most.size());
  // The three records share teams and occurrence count and differ only in the score.
  const std::pair<int, int> scores[] = {{1, 1}, {2, 1}, {3, 4}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* m = dynamic_cast<MostPredictionModel*>(most[i].get());
    ASSERT_NE(nullptr, m);
    EXPECT_EQ("Iran", m->HomeClubName);
    EXPECT_EQ("Morocco", m->AwayClubName);
    EXPECT_EQ(2, m->AwayClubId);
    EXPECT_EQ(3, m->Occurrence);
    EXPECT_EQ(scores[i].first, m->HomeClubScore);
    EXPECT_EQ(scores[i].second, m->AwayClubScore);
  }
  // The value 9 belongs to no enumerator used here; like the kinds without samples, it yields an
  // empty list instead of an error.
  for (Kind k : {Kind::Mine, Kind::Leaderboard, Kind::Count, Kind::Event, static_cast<Kind>(9)})
    EXPECT_TRUE(FillJsonOffline::fillListJson(k).empty()) << static_cast<int>(k);
}

TEST(OfflinePredictions, OneRecordOfEachKind) {
  auto* mine = dynamic_cast<PredictionMineModel*>(FillJsonOffline::fillJson(Kind::Mine).get());
  ASSERT_NE(nullptr, mine);
  auto mineRecord = FillJsonOffline::fillJson(Kind::Mine);
  EXPECT_EQ(-1, dynamic_cast<PredictionMineModel&>(*mineRecord).Point);
  // The owner is kept in a local variable, as the reference taken from it below is valid only
  // while the record lives.
  auto count = FillJsonOffline::fillJson(Kind::Count);
  auto& c = dynamic_cast<PredictionCountModel&>(*count);
  EXPECT_EQ(5, c.MatchCount);
  EXPECT_EQ(64, c.TotalPredicted);
  EXPECT_NE(nullptr, dynamic_cast<PredictionMatchModel*>(FillJsonOffline::fillJson(Kind::Math).get()));
  EXPECT_NE(nullptr, dynamic_cast<PredictionLeaderboardModel*>(FillJsonOffline::fillJson(Kind::Leaderboard).get()));
  EXPECT_NE(nullptr, dynamic_cast<MostPredictionModel*>(FillJsonOffline::fillJson(Kind::Most).get()));
  for (Kind k : {Kind::Event, static_cast<Kind>(42)}) {
    auto base = FillJsonOffline::fillJson(k);
    ASSERT_NE(nullptr, base);
    // typeid compares the exact dynamic type. A dynamic_cast to the base would also succeed for
    // every derived record and prove nothing.
    EXPECT_EQ(typeid(PredictionBaseModel), typeid(*base));
  }
}

TEST(OfflinePredictions, TheBoardAnswerReadsItsRowsAndPosition) {
  auto board = KelvraSDK::JsonMapper::ReadText<MergedPredictionLeaderBoardItemModel>(
      R"({"myPosition":{"myRank":4,"myPoint":12},"LeaderBoardPoints":[{"NickName":"Ali","Provider":{"x":1},"Rank":1}]})");
  ASSERT_TRUE(board);
  EXPECT_EQ(4, board->myPosition.myRank);
  ASSERT_EQ(1u, board->LeaderBoardPoints.size());
  EXPECT_EQ("Ali", board->LeaderBoardPoints[0].NickName);
  // Provider takes whatever JSON the server sends and keeps it as a value that can be indexed,
  // while the other fields are read into fixed types.
  EXPECT_EQ(1, board->LeaderBoardPoints[0].Provider["x"]);
}

class Textures : public testsupport::EngineTest {
 public:
  // Textures are added after the component exists, so the lookups must search the lists when
  // called and not rely on an index built on creation.
  StaffAndBuildingDB* Db(std::initializer_list<const char*> staff, std::initializer_list<const char*> buildings) {
    auto* db = GameObject::Create("DB")->AddComponent<StaffAndBuildingDB>();
    for (const char* n : staff) db->Staffs.push_back(Tex(n));
    for (const char* n : buildings) db->buildings.push_back(Tex(n));
    return db;
  }
  static std::shared_ptr<Texture2D> Tex(const char* name) {
    // The lookups go by name; the 2 by 2 size has no meaning.
    auto t = std::make_shared<Texture2D>(2, 2);
    t->name = name;
    return t;
  }
};

TEST_F(Textures, StaffTexturesAreNamedByPrefixAndGrade) {
  // The name is a prefix for the staff type followed by the grade's number, from 7 for A down to 1
  // for G. The hyphen belongs to the prefix, which is why "badansaz5" has none. An unknown or
  // empty grade gives 0, and Scout has no prefix, so only the number is left.
  const struct {
    StaffType type;
    const char* level;
    const char* name;
  } cases[] = {{StaffType::Doctor, "A", "Med-7"},          {StaffType::BodyBuildingTrainer, "C", "badansaz5"},
               {StaffType::Trainer, "G", "Coach-1"},       {StaffType::TransferManager, "F", "Naghl-2"},
               {StaffType::AssistantCoach, "B", "KomakMorabi-6"}, {StaffType::CoachAcademy, "E", "Academy-3"},
               {StaffType::Doctor, "Z", "Med-0"},          {StaffType::Doctor, "", "Med-0"},
               {StaffType::Scout, "A", "7"}};
  for (const auto& c : cases) EXPECT_EQ(c.name, StaffAndBuildingDB::StaffTextureName(c.type, c.level)) << c.name;

  StaffAndBuildingDB* db = Db({"Med-6", "Med-7", "Coach-1"}, {});
  EXPECT_EQ("Med-7", db->GetStaff(StaffType::Doctor, "A")->name);
  // Grade A for a trainer would need "Coach-7", and only "Coach-1" is in the list.
  EXPECT_EQ(nullptr, db->GetStaff(StaffType::Trainer, "A"));  // missing: null
  EXPECT_EQ(db, StaffAndBuildingDB::Instance.get());
}

TEST_F(Textures, BuildingTexturesAreNamedByTheBuildingsGradeLetters) {
  // Buildings do not share one scale: A is 4 for a seat but 3 for the training ground, and D is 1
  // for the scoreboard but 0 for the hospital. Garage gets -1 even for grade A, and its minus sign
  // ends up in the name.
  const struct {
    const char* building;
    const char* level;
    const char* name;
  } cases[] = {{"Seat", "A", "Seat4"},         {"Userstadium", "G", "Userstadium1"}, {"Hospital", "B", "Hospital2"},
               {"Hospital", "D", "Hospital0"}, {"Scoreboard", "D", "Scoreboard1"},   {"Garage", "A", "Garage-1"},
               {"Trainingground", "A", "Trainingground3"}};
  for (const auto& c : cases) EXPECT_EQ(c.name, StaffAndBuildingDB::BuildingTextureName(c.building, c.level)) << c.name;

  StaffAndBuildingDB* db = Db({}, {"Seat4", "Trainingground3"});
  EXPECT_EQ("Seat4", db->GetBuilding("Seat", "A")->name);
  // The enumerator has to be turned into "Trainingground" with a small second g, since the texture
  // is found by its exact name.
  EXPECT_EQ("Trainingground3", db->GetBuilding(BuildingType::TrainingGround, "A")->name);
  // Unlike GetStaff, which returns null, a building lookup without a matching texture throws, so
  // callers need a different check for each.
  EXPECT_THROW(db->GetBuilding("Seat", "B"), std::out_of_range);
  EXPECT_THROW(db->GetBuilding(BuildingType::Garage, "A"), std::out_of_range);
}

// A row with a short opening and closing animation, built by hand. The times in the tests depend
// on the 0.2 seconds set here.
class PromptRow : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* go = GameObject::Create("Row");
    tween = go->AddComponent<TweenScale>();
    tween->from = Vector3::zero();
    tween->to = Vector3::one();
    tween->duration = 0.2f;
    // Kept off so that the scale does not start to play before a message is shown.
    tween->setEnabled(false);
    row = go->AddComponent<PopupRow>();
    row->target = tween;
    row->Activator = go->AddComponent<UIPlayTween>();
    row->Message = GameObject::Create("Message")->AddComponent<UILabel>();
  }
  // Turns seconds into frames at 60 a second. The 0.5 rounds to the nearest frame, so that a float
  // product just below a whole number does not lose one: 1.1 seconds are 66 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  TweenScale* tween = nullptr;
  PopupRow* row = nullptr;
};

TEST_F(PromptRow, ShowsQueuedMessagesOneAfterAnotherEachAfterThePreviousClosed) {
  // With nothing on screen the first message skips the queue and shows at once; the other two
  // wait, hence the count of 2.
  row->Show("one", 1);
  row->Show("two", 1);
  row->Show("three", 0);
  EXPECT_TRUE(row->isVisible);
  EXPECT_EQ("one", row->Message->text());
  EXPECT_EQ(2u, row->queued());

  Seconds(1.1f);  // auto-hidden, closing
  Seconds(0.3f);  // closed: the next one shows
  EXPECT_EQ("two", row->Message->text());
  EXPECT_TRUE(row->isVisible);
  EXPECT_EQ(1u, row->queued());
  // Covers the one second that "two" stays open and its closing animation, after which "three"
  // takes its place.
  Seconds(1.5f);
  EXPECT_EQ("three", row->Message->text());
  EXPECT_EQ(0u, row->queued());

  Seconds(10);  // autoHide 0 stays open
  EXPECT_TRUE(row->isVisible);
  // Capturing starts just before the last Hide, so the "empty list" line must come from closing
  // with no message left to show.
  LogCapture log;
  row->Hide();
  Seconds(0.5f);
  EXPECT_FALSE(row->isVisible);
  EXPECT_TRUE(log.Contains("empty list"));
}

TEST_F(PromptRow, AHideOnAHiddenRowOnlyCancelsScheduledCalls) {
  row->Show("one", 1);
  row->Hide();
  Seconds(0.5f);
  EXPECT_FALSE(row->isVisible);
  // Asks for an automatic hide after two seconds and then hides by hand, so a scheduled call is
  // pending when the row closes early.
  row->Show("two", 2);
  row->Hide();
  ASSERT_TRUE(FramesUntil([&] { return !row->isVisible; }, 120));
  LogCapture log;
  row->Hide();  // not visible
  EXPECT_FALSE(row->IsInvoking());
  // Runs past the two seconds of the automatic hide. Had that call survived, it would act on the
  // hidden row now and could leave a line in the log.
  Seconds(3);
  EXPECT_TRUE(log.lines().empty()) << log.Joined();
}

TEST_F(PromptRow, TheControllerPassesPromptsToItsRows) {
  auto* c = GameObject::Create("Popups")->AddComponent<PopupController>();
  c->GamePrompts = row;
  c->ShowGamePrompt("Goal!", 0);
  EXPECT_EQ("Goal!", row->Message->text());
  c->ShowCoachPrompt("ignored", 0);  // no coach row set
  // One open row is enough for a true status; the missing coach row neither counts against it nor
  // causes an error.
  EXPECT_TRUE(c->PopupsStatus());
  EXPECT_EQ(c, PopupController::Instance.get());
}

TEST_F(PromptRow, TableRowsSetWhatTheyAreGiven) {
  auto* r = GameObject::Create("TableRow")->AddComponent<DynamicTableRow>();
  r->title = GameObject::Create("T")->AddComponent<UILabel>();
  r->value = GameObject::Create("V")->AddComponent<UILabel>();
  r->SetRow("Goals");
  EXPECT_EQ("Goals", r->title->text());
  // The form with only a title leaves the value text empty.
  EXPECT_EQ("", r->value->text());
  r->SetRow("Wins", "3");
  EXPECT_EQ("Wins", r->title->text());
  EXPECT_EQ("3", r->value->text());

  GameObject* field = GameObject::Create("Field");
  GameObject* holder = GameObject::Create("Activator");
  // Inactive while the component is added and its field assigned, so that activation finds
  // SoccerField already set. Switching the holder on then turns the field off.
  holder->SetActive(false);
  holder->AddComponent<SceneActivator>()->SoccerField = field;
  holder->SetActive(true);
  EXPECT_FALSE(field->activeSelf());
}

}  // namespace
