/*
 * Checks parsing, nesting limits, writing and typed reading of JSON. In the reading tests,
 * ParseJson yields a value, a JsonObjectReader wraps it, and a record's FromJson calls Read once
 * per member, with nested records and lists handled the same way. Read leaves the target at its
 * start value when a member is missing, null or of the wrong type, and notes a problem for the
 * last of these. The records Rule and Plan exist to exercise this path.
 */
#include "platform/data/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

using eng::DumpJson;
using eng::Json;
using eng::JsonObjectReader;
using eng::ParseJson;

// A record shaped like the backend's: short keys, a nested record and a list of them.
struct Rule {
  int Id = 0;
  std::string MatchQuery;
  void FromJson(JsonObjectReader& r) {
    r.Read("Id", Id);
    r.Read("MatchQuery", MatchQuery);
  }
};

struct Plan {
  // Start values that differ from zero and empty, here and in GameVersion, let a test tell a kept
  // value from one that was reset.
  int Level = 7;
  std::string GameVersion = "start";
  bool Invited = false;
  std::int64_t Stamp = 0;
  float Rate = 0;
  std::optional<int> UserPoint;
  Rule Main;
  std::vector<Rule> Rules;
  std::vector<int> Ids;
  void FromJson(JsonObjectReader& r) {
    r.Read("Lvl", Level);
    r.Read("GV", GameVersion);
    r.Read("INV", Invited);
    r.Read("Stamp", Stamp);
    r.Read("Rate", Rate);
    r.Read("UserPoint", UserPoint);
    r.Read("Main", Main);
    r.Read("Rules", Rules);
    r.Read("Ids", Ids);
  }
};

// Parses the text and reads it into a fresh Plan, so start values are in force on each call. The
// text must be well-formed, since the parse result is dereferenced even after the EXPECT fails.
Plan ReadPlan(std::string_view text, std::vector<std::string>* problems = nullptr) {
  auto j = ParseJson(text);
  EXPECT_TRUE(j) << text;
  JsonObjectReader r(*j);
  Plan p;
  p.FromJson(r);
  // Replaces the caller's list instead of adding to it, so one vector can serve several calls.
  if (problems) *problems = r.problems();
  return p;
}

TEST(Json, ParseRejectsMalformedTextWithoutThrowing) {
  // Parsing must use up the whole text, so trailing words fail while the trailing white space
  // below is accepted. The last entry is a quoted byte that is not valid UTF-8.
  for (const char* text : {"", "{", "{\"a\":}", "[1,2", "{\"a\":1} trailing", "nul", "{'a':1}", "\"\xff\""}) {
    EXPECT_FALSE(ParseJson(text)) << text;
  }
  EXPECT_TRUE(ParseJson(" {\"a\": [1, 2.5, null, true]} \n"));
  EXPECT_TRUE(ParseJson("\xEF\xBB\xBF{}"));  // a leading byte-order mark is fine
}

// Nested(3) gives "[[[]]]", which is three levels deep.
std::string Nested(int levels, char open = '[', char close = ']') {
  return std::string(levels, open) + std::string(levels, close);
}

TEST(Json, ParseRefusesNestingPastTheDepthLimitWithAClearProblem) {
  std::string problem;
  EXPECT_TRUE(ParseJson(Nested(eng::kJsonMaxDepth), &problem)) << problem;
  // 100,000 levels in 200 KB: refused at level 65, before anything that deep is built.
  for (int levels : {eng::kJsonMaxDepth + 1, 100000}) {
    // Cleared so that the message from the previous round cannot satisfy this one.
    problem.clear();
    EXPECT_FALSE(ParseJson(Nested(levels), &problem));
    EXPECT_EQ(problem, "nested deeper than 64 levels");
  }
  std::string objects;
  // The same depth built from objects, to show that the limit counts braces as well as square
  // brackets.
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  objects += "1" + std::string(100000, '}');
  EXPECT_FALSE(ParseJson(objects, &problem));
  EXPECT_EQ(problem, "nested deeper than 64 levels");
  EXPECT_FALSE(ParseJson("[1,", &problem));
  // Broken syntax gets its own message, so callers can tell it from excessive depth.
  EXPECT_EQ(problem, "not JSON");
  // Brackets inside text values are no nesting.
  EXPECT_TRUE(ParseJson("[\"" + Nested(1000) + "\"]"));
}

TEST(Json, DepthCheckWalksAnyValueWithoutRecursing) {
  EXPECT_TRUE(eng::JsonDepthWithin(Json(3)));
  EXPECT_TRUE(eng::JsonDepthWithin(*ParseJson(Nested(64))));
  EXPECT_FALSE(eng::JsonDepthWithin(*ParseJson(Nested(5)), 4));
  // The deepest path is the outer object, the list in "a", the object inside it and the list in
  // "b": four levels, exactly the limit. The extra pair of brackets in the next line makes five.
  EXPECT_TRUE(eng::JsonDepthWithin(*ParseJson(R"({"a":[1,{"b":[]}],"c":{}})"), 4));
  EXPECT_FALSE(eng::JsonDepthWithin(*ParseJson(R"({"a":[1,{"b":[[]]}],"c":{}})"), 4));
}

TEST(Json, WritesMembersInInsertionOrderCompactly) {
  Json j = Json::object();
  j["Lvl"] = 3;
  j["GV"] = "1.2";
  j["INV"] = true;
  j["DI"] = "x";
  j["AI"] = 2;
  j["LN"] = nullptr;
  // A floating-point zero keeps its decimal part in the output, while the integers above are
  // written without one.
  j["SPC"] = 0.0;
  j["Name"] = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";  // Persian text stays UTF-8
  EXPECT_EQ(DumpJson(j),
            "{\"Lvl\":3,\"GV\":\"1.2\",\"INV\":true,\"DI\":\"x\",\"AI\":2,\"LN\":null,\"SPC\":0.0,"
            "\"Name\":\"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\"}");
  // An empty optional is written as null and does not drop the member.
  std::optional<int> none;
  std::optional<int> some = 4;
  Json k = Json::object();
  k["a"] = none;
  k["b"] = some;
  EXPECT_EQ(DumpJson(k), "{\"a\":null,\"b\":4}");
}

TEST(Json, DumpNeverThrowsOnBadUtf8AndSinglesKeepTheirShortForm) {
  // The byte 0xFF cannot occur in UTF-8. The writer replaces it with U+FFFD, whose encoding is EF
  // BF BD.
  Json j = std::string("ok\xff");
  EXPECT_EQ(DumpJson(j), "\"ok\xEF\xBF\xBD\"");
  EXPECT_EQ(DumpJson(eng::JsonSingle(0.1f)), "0.1");
  EXPECT_EQ(DumpJson(eng::JsonSingle(12.5f)), "12.5");
  EXPECT_EQ(DumpJson(Json(0.1f)), "0.10000000149011612");  // why JsonSingle exists
}

TEST(Json, ReaderFollowsTheMapperRules) {
  std::vector<std::string> problems;
  // "Extra" and the "Other" inside "Main" have no matching Read call; such members are ignored and
  // must not count as problems. The "Stamp" value needs more than 32 bits.
  Plan p = ReadPlan(
      R"({"Lvl":3,"GV":"1.2","INV":true,"Extra":{"x":1},"Stamp":1700000000123,"Rate":0.25,"UserPoint":12,
          "Main":{"Id":5,"MatchQuery":"q","Other":1},"Rules":[{"Id":1},{"Id":2,"MatchQuery":"z"}],"Ids":[4,5]})",
      &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(p.Level, 3);
  EXPECT_EQ(p.GameVersion, "1.2");
  EXPECT_TRUE(p.Invited);
  EXPECT_EQ(p.Stamp, 1700000000123);
  EXPECT_FLOAT_EQ(p.Rate, 0.25f);
  EXPECT_EQ(p.UserPoint, 12);
  EXPECT_EQ(p.Main.Id, 5);
  EXPECT_EQ(p.Main.MatchQuery, "q");
  ASSERT_EQ(p.Rules.size(), 2u);
  EXPECT_EQ(p.Rules[1].MatchQuery, "z");
  EXPECT_EQ(p.Ids, (std::vector<int>{4, 5}));

  // Nulls and missing members keep the start values, without a problem noted.
  p = ReadPlan(R"({"Lvl":null,"GV":null,"UserPoint":null,"Main":null})", &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(p.Level, 7);
  EXPECT_EQ(p.GameVersion, "start");
  EXPECT_FALSE(p.UserPoint);
}

TEST(Json, WrongTypesAreSkippedAndNoted) {
  std::vector<std::string> problems;
  // No conversion takes place between types: the text "3" is not a number, 12 is not text, 1 is
  // not a boolean and 1.5 is not an integer.
  Plan p = ReadPlan(
      R"({"Lvl":"3","GV":12,"INV":1,"Stamp":1.5,"Rate":"x","Main":{"Id":"five","MatchQuery":"kept"},
          "Rules":[{"Id":1},{"Id":true}],"Ids":[1,null]})",
      &problems);
  EXPECT_EQ(p.Level, 7);
  EXPECT_EQ(p.GameVersion, "start");
  EXPECT_FALSE(p.Invited);
  EXPECT_EQ(p.Stamp, 0);
  EXPECT_EQ(p.Main.Id, 0);
  // The bad "Id" beside it does not stop the rest of the nested record from being read.
  EXPECT_EQ(p.Main.MatchQuery, "kept");
  // One bad element leaves the whole list unset, even though the 1 before it was fine. A null
  // inside a list of integers is a wrong type, unlike a null member.
  EXPECT_TRUE(p.Ids.empty());
  // Paths use dots for nested records and a zero-based index for list elements. The comparison
  // also fixes the order, which follows the Read calls in FromJson and not the text.
  const std::vector<std::string> expected{
      "Lvl: wrong type",     "GV: wrong type",        "INV: wrong type", "Stamp: wrong type",
      "Rate: wrong type",    "Main.Id: wrong type",   "Rules[1].Id: wrong type", "Ids[1]: wrong type"};
  EXPECT_EQ(problems, expected);
}

TEST(Json, IntegersMustFitTheirTarget) {
  // The pairs sit on either side of the 32-bit limits. 2^64 - 1 must be refused and not wrap to
  // -1, and 3.0 is refused although it is whole, because it is written as a floating-point number.
  const struct {
    const char* text;
    bool fits;
  } cases[] = {
      {"2147483647", true}, {"2147483648", false}, {"-2147483648", true}, {"-2147483649", false},
      {"18446744073709551615", false}, {"3.0", false},
  };
  for (const auto& c : cases) {
    Json j = Json::object();
    // Read looks up members by name, so the bare number is first put into an object.
    j["v"] = *ParseJson(c.text);
    JsonObjectReader r(j);
    std::int32_t v = 0;
    EXPECT_EQ(r.Read("v", v), c.fits) << c.text;
  }
  Json j = *ParseJson(R"({"v":18446744073709551615})");
  std::uint64_t u = 0;
  EXPECT_TRUE(JsonObjectReader(j).Read("v", u));
  EXPECT_EQ(u, std::numeric_limits<std::uint64_t>::max());
}

TEST(Json, CaseInsensitiveMatchOnlyWhenAsked) {
  // The near match comes first on purpose: the exact reader must pass over it.
  Json j = *ParseJson(R"({"userid":"a","UserId":"exact"})");
  std::string v;
  JsonObjectReader exact(j);
  EXPECT_TRUE(exact.Read("UserId", v));
  EXPECT_EQ(v, "exact");
  EXPECT_FALSE(exact.Read("USERID", v));
  JsonObjectReader loose(j, {.ignoreCase = true});
  EXPECT_TRUE(loose.Read("USERID", v));
  EXPECT_EQ(v, "a");  // first in order once no exact match exists
}

TEST(Json, NonObjectReadsAsEmptyAndIsNoted) {
  Json j = Json::array({1, 2});
  JsonObjectReader r(j);
  // A start value other than zero shows that the failed Read leaves the target alone.
  int v = 9;
  EXPECT_FALSE(r.isObject());
  EXPECT_FALSE(r.Read("a", v));
  EXPECT_EQ(v, 9);
  EXPECT_FALSE(r.ok());
}

}  // namespace
