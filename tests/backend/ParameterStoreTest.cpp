// Player parameters and the parameter store: names and updates, reading reply values, list
// items, the merge of replies by status, and a reply that does not fit reported as a failure.
#include <gtest/gtest.h>

#include "backend/parameters/KeyValueAction.h"
#include "backend/KitOperationsSupport.h"
#include "backend/parameters/ParameterHelper.h"

namespace {

using namespace KelvraSDK;
using Json = eng::Json;

// Builds a reply item whose Data is a value record. The status later decides which half of the
// record counts, so both can be set. The default is the number 0, so string parameters pass "" for
// it.
ParameterResponseClass Item(int status, const std::string& name, Json value, Json defaultValue = 0) {
  ParameterResponseClass item;
  item.Status = status;
  item.Data = Json{{"Parameter", name}, {"Value", std::move(value)}, {"DefaultValue", std::move(defaultValue)}};
  return item;
}

TEST(Parameters, NamesUpdatesAndValues) {
  EXPECT_EQ(ToString(ParameterNameEnum::Coin), "Coin");
  EXPECT_EQ(ToString(ParameterNameEnum::PlayerAvatar), "PlayerAvatar");
  EXPECT_EQ(ToString(ParameterNameEnum::OfflineTotalScor), "OfflineTotalScor");
  // Each enumerator must come back from its own text. Two that shared a name would fail here, and
  // so would a gap in the numbering, since the loop counts up from 0.
  for (int i = 0; i < kParameterNameCount; ++i)
    EXPECT_EQ(static_cast<int>(*ParseParameterName(ToString(static_cast<ParameterNameEnum>(i)))), i);

  auto coin = Parameter<int>::Make(ParameterNameEnum::Coin);
  // A name can also be free text. This one has the form of a list item: the list's name, an
  // underscore and the id.
  auto item = Parameter<int>::Make("Coin_7");
  EXPECT_EQ(coin->Name(), "Coin");
  EXPECT_EQ(item->Name(), "Coin_7");

  coin->LocalValue = 5;
  // Without an explicit value the update takes LocalValue, here 5. Event id -1 stands for no event
  // and goes out as null.
  coin->SetUpdateValue(ParameterOperationEnum::Replace, -1);
  EXPECT_EQ(eng::DumpJson(coin->ToWireJson()), R"({"Operation":0,"EventId":null,"Value":5,"Parameter":"Coin"})");
  // The explicit 7 wins over the local 5, and 0 is a real event id: it is sent as the text "0",
  // not as null.
  coin->SetUpdateValue(7, ParameterOperationEnum::Increase, 0);
  EXPECT_EQ(eng::DumpJson(coin->ToWireJson()), R"({"Operation":1,"EventId":"0","Value":7,"Parameter":"Coin"})");
  // The second argument makes this a JSON parameter, whose update value travels as JSON text: 5
  // becomes the string "5".
  auto jsonCoin = Parameter<int>::Make(ParameterNameEnum::Coin, true);
  jsonCoin->LocalValue = 5;
  jsonCoin->SetUpdateValue(ParameterOperationEnum::Decrease, 12);
  EXPECT_EQ(jsonCoin->GetUpdateValue(), Json("5"));
  EXPECT_EQ(jsonCoin->EventId, "12");
  auto distance = Parameter<float>::Make(ParameterNameEnum::MostDistOnline);
  distance->LocalValue = 0.1f;
  distance->SetUpdateValue(ParameterOperationEnum::Replace, -1);
  // Widening 0.1f to double directly would print 0.10000000149011612, so the float has to be
  // converted in a way that keeps its short form.
  EXPECT_EQ(eng::DumpJson(distance->GetUpdateValue()), "0.1");

  // Reading reply data.
  coin->SetLocalValue(Json{{"Parameter", "Coin"}, {"Value", 12}, {"DefaultValue", 0}});
  EXPECT_EQ(coin->LocalValue, 12);
  coin->SetLocalValue(Json{{"Parameter", "Coin"}, {"DefaultValue", 0}});
  // A record without "Value" does not keep the previous 12.
  EXPECT_EQ(coin->LocalValue, 0);
  jsonCoin->SetLocalValue(Json(R"({"Parameter":"Coin","Value":"41"})"));  // data as JSON text
  // Two layers of text are parsed: the record itself arrived as a string, and its "41" is JSON
  // text too.
  EXPECT_EQ(jsonCoin->LocalValue, 41);
  auto name = Parameter<std::string>::Make(ParameterNameEnum::PlayerNickName);
  name->SetLocalValue(Json{{"Parameter", "PlayerNickName"}, {"Value", "Neo"}});
  EXPECT_EQ(name->LocalValue, "Neo");
  // Values that do not fit the type, and data that is no value record.
  EXPECT_THROW(coin->SetLocalValue(Json{{"Parameter", "Coin"}, {"Value", "12"}}), ParameterValueError);
  // A fraction is refused, not truncated to 1.
  EXPECT_THROW(coin->SetLocalValue(Json{{"Parameter", "Coin"}, {"Value", 1.5}}), ParameterValueError);
  // 5000000000 is above the int maximum of 2147483647 and must be reported instead of wrapping
  // round.
  EXPECT_THROW(coin->SetLocalValue(Json{{"Parameter", "Coin"}, {"Value", 5000000000}}), ParameterValueError);
  EXPECT_THROW(name->SetLocalValue(Json{{"Parameter", "PlayerNickName"}, {"Value", 3}}), ParameterValueError);
  EXPECT_THROW(coin->SetLocalValue(Json(7)), ParameterValueError);
  EXPECT_THROW(jsonCoin->SetLocalValue(Json{{"Parameter", "Coin"}, {"Value", "not json"}}), ParameterValueError);
  // The failed calls above left the value from the last good one, so a throw must come before
  // LocalValue is assigned.
  EXPECT_EQ(coin->LocalValue, 0);

  // A scalar has no list operations and a list no scalar ones.
  EXPECT_THROW(coin->SetGetListId({1}), ParameterNotSupported);
  // The list type takes a vector through its own overload; it is the single-record JSON form that
  // is refused.
  EXPECT_THROW(ListParameter<int>::Make(ParameterNameEnum::Coin)->SetLocalValue(Json::object()), ParameterNotSupported);

  // The stored form keeps every field, the update value and the local value included.
  jsonCoin->LocalValue = 8;
  const Json stored = jsonCoin->ToJson();
  // Created with another name and without the JSON flag, so the comparison below passes only if
  // FromJson overwrites those fields as well.
  auto restored = Parameter<int>::Make(ParameterNameEnum::NickNameCounter);
  eng::JsonObjectReader reader(stored);
  restored->FromJson(reader);
  EXPECT_EQ(eng::DumpJson(restored->ToJson()), eng::DumpJson(stored));
  EXPECT_EQ(restored->LocalValue, 8);
  EXPECT_TRUE(restored->IsJson);

  ParameterBuilder builder;
  auto a = Parameter<int>::Make(ParameterNameEnum::Count1st), b = Parameter<int>::Make(ParameterNameEnum::Count2nd);
  // The parts are joined in call order and duplicates stay: the result is a, b, a.
  const auto all = builder.AddMiddleParam({a, b}).AddParam({a});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], a);
  EXPECT_EQ(all[2], a);
}

TEST(Parameters, ListsAndTheirItems) {
  auto list = ListParameter<int>::Make(ParameterNameEnum::Coin);
  list->SetLocalValue(std::vector<int>{4, 5});
  list->SetLocalValue(std::vector<int>{4, 5});
  // Setting a list from a vector appends, so two calls with two values give four entries.
  ASSERT_EQ(list->GetListCount(), 4);
  // Ids start again at 0 with each call, so they are not unique within the list.
  EXPECT_EQ(list->LocalValue[2].Id, 0);
  EXPECT_EQ(KeyValueAction::ToValueArray(list->LocalValue), (std::vector<int>{4, 5, 4, 5}));

  // A plain list is updated item by item: each pair becomes a parameter of its own, named after
  // the list and the id, such as Coin_3 and Coin_9.
  const auto batch = list->SetListUpdateValue(ParameterOperationEnum::Increase, 3,
                                              {KeyValueAction::ListValue(3, 10), KeyValueAction::ListValue(9, 11)});
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(eng::DumpJson(batch[1]->ToWireJson()), R"({"Operation":1,"EventId":"3","Value":11,"Parameter":"Coin_9"})");
  // The link back to the list is what lets a reply for an item be merged into the list later.
  EXPECT_EQ(batch[0]->ParentParameter, list);

  // The last argument makes the list associative: it is sent as one parameter holding all its id
  // and value pairs.
  auto assoc = ListParameter<int>::Make(ParameterNameEnum::Coin, false, true);
  assoc->SetLocalValue(std::vector<int>{1, 2});
  // The pairs are laid over the current entries 0:1 and 1:2. Id 1 becomes 20, id 5 is added and id
  // 0 stays. Since the whole list is sent, the wire operation is 0, Replace, although Increase was
  // asked for.
  const auto whole = assoc->SetListUpdateValue(ParameterOperationEnum::Increase, -1, {{1, 20}, {5, 50}});
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(eng::DumpJson(whole[0]->ToWireJson()),
            R"({"Operation":0,"EventId":null,"Value":[{"Id":0,"V":1},{"Id":1,"V":20},{"Id":5,"V":50}],"Parameter":"Coin"})");
  EXPECT_EQ(assoc->GetListCount(), 2);  // the update is a copy

  // Merging items, and a read asking for the ids of a plain list.
  list->SetListLocalValue({{1, Item(200, "Coin_1", 50).Data}, {8, Item(200, "Coin_8", 80).Data}});
  // Id 1 was present, so its entry is changed in place; id 8 was not, so it is added at the end.
  EXPECT_EQ(list->LocalValue[1].Value, 50);
  EXPECT_EQ(list->LocalValue.back().Id, 8);
  assoc->SetAssocListLocalValue(Json::array({Json{{"Id", 3}, {"V", 30}}}));
  // Unlike the item merge above, this replaces the content: both earlier entries are gone.
  ASSERT_EQ(assoc->GetListCount(), 1);
  EXPECT_EQ(assoc->LocalValue[0].Value, 30);
}

TEST(ParameterMerge, ByStatus) {
  auto coin = Parameter<int>::Make(ParameterNameEnum::Coin);
  auto level = Parameter<int>::Make(ParameterNameEnum::PlayerLevel);
  auto name = Parameter<std::string>::Make(ParameterNameEnum::PlayerNickName);
  auto dist = Parameter<float>::Make(ParameterNameEnum::MostDistOnline);
  auto untouched = Parameter<int>::Make(ParameterNameEnum::LoseTimes);
  const ParameterList batch{coin, level, name, dist, untouched};
  // Gives each parameter a known old value before a merge, so that a write and a value left alone
  // can be told apart.
  auto reset = [&] {
    coin->LocalValue = 3;
    level->LocalValue = 4;
    name->LocalValue = "old";
    dist->LocalValue = 1.5f;
    untouched->LocalValue = 9;
  };

  reset();
  eng::LogCapture log;
  // Items are matched by name. SpeedRecord stands fifth, as "untouched" does in the batch, so
  // matching by position would wrongly write 1 there. The batch has no SpeedRecord, so that item
  // is ignored.
  ParameterHelper::UpdateLocal({Item(201, "Coin", 7, 0), Item(204, "PlayerLevel", 99), Item(200, "PlayerNickName", "Neo", ""),
                                Item(200, "MostDistOnline", 12.25), Item(200, "SpeedRecord", 1)},
                               batch);
  EXPECT_EQ(coin->LocalValue, 0);  // 201: the server's default
  EXPECT_TRUE(log.Contains("Parameter Coin value changed with DefValue 0"));
  EXPECT_EQ(level->LocalValue, 4);  // 204: nothing to apply
  EXPECT_EQ(name->LocalValue, "Neo");
  EXPECT_FLOAT_EQ(dist->LocalValue, 12.25f);
  EXPECT_EQ(untouched->LocalValue, 9);  // no item for it

  // The same parameter twice takes the first matching item both times.
  reset();
  ParameterHelper::UpdateLocal({Item(200, "Coin", 1), Item(200, "Coin", 2)}, {coin, coin});
  EXPECT_EQ(coin->LocalValue, 1);

  // A reply with no items counts as a success.
  EXPECT_TRUE(ParameterHelper::CheckResponse({}));
  EXPECT_TRUE(ParameterHelper::CheckResponse({Item(200, "Coin", 1), Item(201, "Coin", 1), Item(204, "Coin", 1)}));
  // One bad status among twenty, away from both ends, is enough to fail the whole reply.
  std::vector<ParameterResponseClass> mostlyGood(20, Item(200, "Coin", 5));
  mostlyGood[13].Status = 400;
  EXPECT_FALSE(ParameterHelper::CheckResponse(mostlyGood));

  // A reply that cannot be merged changes nothing, even what came before the bad item.
  for (const auto& bad : {Item(200, "PlayerNickName", 5), Item(200, "PlayerLevel", "x")}) {
    // Restores the old values each round, so one bad item cannot hide behind the outcome of the
    // previous one.
    reset();
    std::string problem;
    // The valid Coin item comes first on purpose: 70 would show up in coin if values were applied
    // as they were read. The reason for the failure is returned through the last argument.
    EXPECT_FALSE(ParameterHelper::TryUpdateLocal({Item(200, "Coin", 70), bad}, batch, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(coin->LocalValue, 3);
    EXPECT_EQ(name->LocalValue, "old");
    EXPECT_EQ(level->LocalValue, 4);
  }
  // The status says success but the data is a bare number, so there is no record to take a value
  // from.
  ParameterResponseClass notARecord;
  notARecord.Status = 200;
  notARecord.Data = 5;
  reset();
  EXPECT_FALSE(ParameterHelper::TryUpdateLocal({Item(200, "Coin", 70), notARecord}, batch));
  EXPECT_EQ(coin->LocalValue, 3);

  // List items merge into their list; a name without a numeric id fails the batch.
  auto list = ListParameter<int>::Make(ParameterNameEnum::Coin);
  // The batch holds just Coin_3, yet it leads to the list through its parent, so replies for other
  // ids of that list are merged as well.
  const auto items = list->SetListUpdateValue(ParameterOperationEnum::Replace, -1, {{3, 1}});
  EXPECT_TRUE(ParameterHelper::TryUpdateLocal({Item(200, "Coin_3", 30), Item(201, "Coin_4", 8, 2), Item(204, "Coin_5", 1)},
                                              items));
  // The list started empty. Coin_3 adds its value 30, Coin_4 with status 201 adds its default 2,
  // and Coin_5 with status 204 adds nothing.
  ASSERT_EQ(list->GetListCount(), 2);
  EXPECT_EQ(list->LocalValue[0].Value, 30);
  EXPECT_EQ(list->LocalValue[1].Value, 2);
  // "x" is not a number, so the batch fails and the valid 99 before it is not kept.
  EXPECT_FALSE(ParameterHelper::TryUpdateLocal({Item(200, "Coin_3", 99), Item(200, "Coin_x", 1)}, items));
  EXPECT_EQ(list->LocalValue[0].Value, 30);
}

// The store through the kit, against a loopback server answering what the test sets.
class ParameterHelperTest : public backendtest::KitTest {
 public:
  // The server address is set before the restart and before any request, so that traffic goes to
  // the loopback server. The component is added between BeginBuild and EndBuild, and the tests
  // then reach it through ParameterHelper::Instance.
  void SetUp() override {
    KitTest::SetUp();
    KelvraSDK::RequestHelper::CoreServerAddress = fake_.baseUrl();
    Restart();
    engine().BeginBuild();
    services_->AddComponent<ParameterHelper>();
    engine().EndBuild();
  }
  // The status here belongs to the envelope and is separate from the status inside each item;
  // either one can make a call fail.
  void Reply(const Json& items, int status = 200) {
    fake_.reply = eng::DumpJson(Json{{"status", status}, {"data", items}, {"message", "m"}, {"totalpage", 0}});
  }
  static Json Items(std::initializer_list<ParameterResponseClass> items) {
    Json array = Json::array();
    for (const auto& i : items) array.push_back(i.ToJson());
    return array;
  }
  // Turns a callback call into a plain result by waiting until the callback has run. The optional
  // keeps "no answer yet" apart from "answered false"; a timeout is recorded as a test failure and
  // returns false.
  bool Run(const std::function<void(ParameterHelper::Callback)>& call) {
    std::optional<bool> result;
    call([&](bool ok) { result = ok; });
    EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
    return result.value_or(false);
  }

  backendtest::FakeHttpServer fake_;
};

TEST_F(ParameterHelperTest, ReadsAndWritesAreAnsweredWithOneBool) {
  auto& store = *ParameterHelper::Instance;
  auto version = Parameter<std::string>::Make(ParameterNameEnum::GameVersion);
  auto device = Parameter<std::string>::Make(ParameterNameEnum::DeviceId);
  auto coin = Parameter<int>::Make(ParameterNameEnum::Coin);

  Reply(Items({Item(201, "GameVersion", "", ""), Item(200, "DeviceId", "d-9", "")}));
  // Set to something other than the default, so the empty string checked below must have come from
  // the 201 item.
  version->LocalValue = "local";
  EXPECT_TRUE(Run([&](auto cb) { store.GetParameters(cb, -1, true, true, {version, device}); }));
  EXPECT_EQ(fake_.last().method, "GET");
  EXPECT_EQ(fake_.last().path, "/api/standalone/storage/getparameters");
  // Event id -1 is sent as the text "null" in the query, while 4 further down is sent as "4".
  EXPECT_EQ(fake_.last().query.find("eventId")->second, "null");
  EXPECT_EQ(fake_.last().query.find("parameters")->second, "GameVersion,DeviceId");
  EXPECT_EQ(version->LocalValue, "");
  EXPECT_EQ(device->LocalValue, "d-9");

  // Without a callback the reply is still merged.
  Reply(Items({Item(200, "DeviceId", "d-10", "")}));
  store.GetParameters(nullptr, 4, true, true, {device});
  // With no callback to wait for, the changed value itself is the sign that the reply was handled.
  ASSERT_TRUE(WaitFor([&] { return device->LocalValue == "d-10"; }));
  EXPECT_EQ(fake_.last().query.find("eventId")->second, "4");

  // A write with and without merging.
  Reply(Items({Item(200, "Coin", 12)}));
  coin->LocalValue = 5;
  // SetUpdateValue returns the parameter, so it can go straight into the list. The first flag is
  // false: the reply carries 12, but coin keeps its 5.
  EXPECT_TRUE(Run([&](auto cb) { store.UpdateParameters(cb, false, true, {coin->SetUpdateValue(ParameterOperationEnum::Increase, -1)}); }));
  EXPECT_EQ(fake_.last().body, R"({"request":[{"Operation":1,"EventId":null,"Value":5,"Parameter":"Coin"}]})");
  EXPECT_EQ(coin->LocalValue, 5);
  // With the flag true the same reply is merged.
  EXPECT_TRUE(Run([&](auto cb) { store.UpdateParameters(cb, true, true, {coin}); }));
  EXPECT_EQ(coin->LocalValue, 12);

  // Failures: an item status, an envelope status, and the other player's values.
  Reply(Items({Item(200, "Coin", 1), Item(400, "DeviceId", "x", "")}));
  // Coin's own item has status 200, but the 400 beside it fails the batch, so its 1 is not
  // applied.
  EXPECT_FALSE(Run([&](auto cb) { store.UpdateParameters(cb, true, true, {coin, device}); }));
  EXPECT_EQ(coin->LocalValue, 12);
  Reply(nullptr, 401);
  eng::LogCapture log;
  // Here the envelope itself reports the failure and carries no items; its message is expected in
  // the log.
  EXPECT_FALSE(Run([&](auto cb) { store.GetParameters(cb, -1, true, true, {coin}); }));
  EXPECT_TRUE(log.Contains("m"));
  Reply(Items({Item(200, "Coin", 77)}));
  // Another user's values are written into the parameter objects passed in, so coin now holds that
  // user's 77. Pass separate objects where the local player's values must be kept.
  EXPECT_TRUE(Run([&](auto cb) { store.GetParametersById(31, cb, "2", {coin}); }));
  EXPECT_EQ(fake_.last().path, "/api/standalone/storage/getparametersbyuserid");
  EXPECT_EQ(fake_.last().query.find("userId")->second, "31");
  EXPECT_EQ(coin->LocalValue, 77);
}

TEST_F(ParameterHelperTest, AValueThatDoesNotFitIsAFailedBatch) {
  auto& store = *ParameterHelper::Instance;
  auto coin = Parameter<int>::Make(ParameterNameEnum::Coin);
  auto name = Parameter<std::string>::Make(ParameterNameEnum::PlayerNickName);
  coin->LocalValue = 3;
  name->LocalValue = "old";
  // These replies all arrive with envelope status 200, so it is their content alone that makes
  // them fail. In the first, the valid Coin 9 must not be applied because the nickname after it is
  // a number.
  const Json bad[] = {
      Items({Item(200, "Coin", 9), Item(200, "PlayerNickName", 42)}),
      Items({Item(200, "Coin", "nine")}),
      Json::array({Json{{"Status", 200}, {"Data", "not a record"}}}),
      Json::array({7}),  // not even a reply item: the envelope does not read
  };
  for (const auto& items : bad) {
    SCOPED_TRACE(eng::DumpJson(items));
    Reply(items);
    // Reads and writes must both answer the callback with false; if the error escaped instead, Run
    // would time out. Nothing is reset between rounds, since no reply here may change a value.
    EXPECT_FALSE(Run([&](auto cb) { store.GetParameters(cb, -1, true, true, {coin, name}); }));
    EXPECT_FALSE(Run([&](auto cb) { store.UpdateParameters(cb, true, true, {coin, name}); }));
    EXPECT_EQ(coin->LocalValue, 3);
    EXPECT_EQ(name->LocalValue, "old");
  }
}

}  // namespace
