#include "platform/data/Nrbf.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <stdexcept>

#include "DataTestTools.h"

namespace {

using datatest::Bytes;
using datatest::FromHex;
using datatest::ToHex;
using eng::NrbfMemberType;
using eng::NrbfObject;
using eng::NrbfObjectPtr;
using eng::NrbfPrimitiveType;
using eng::NrbfRead;
using eng::NrbfValue;
using eng::NrbfWrite;
using T = NrbfMemberType;
using P = NrbfPrimitiveType;

NrbfObjectPtr Obj(std::string cls, std::string lib = "Game", bool valueType = false) {
  return std::make_shared<NrbfObject>(std::move(cls), std::move(lib), valueType);
}

NrbfObjectPtr Enum(int v) {
  auto e = Obj("Kind", "Game", true);
  e->Add("value__", T::Primitive(P::Int32), v);
  return e;
}

// The fixture graph: every kind of member the local profile uses, a shared child, a shared
// string, a second object of an already described class and a second value object.
NrbfObjectPtr Fixture() {
  auto leaf = Obj("Leaf");
  leaf->Add("f", T::Primitive(P::Single), 1.5f);
  auto other = Obj("Leaf");
  other->Add("f", T::Primitive(P::Single), 2.0f);
  NrbfValue hi("hi");
  auto root = Obj("Demo");
  root->Add("a", T::Primitive(P::Int32), 5)
      .Add("on", T::Primitive(P::Boolean), true)
      .Add("name", T::String(), hi)
      .Add("none", T::String(), nullptr)
      .Add("boxed", T::Object(), 7)
      .Add("kind", T::Class("Kind", "Game"), Enum(2))
      .Add("child", T::Class("Leaf", "Game"), leaf)
      .Add("again", T::Class("Leaf", "Game"), leaf)
      .Add("name2", T::String(), hi.stringPtr())
      .Add("other", T::Class("Leaf", "Game"), other)
      .Add("kind2", T::Class("Kind", "Game"), Enum(3));
  return root;
}

// The stream for Fixture(), record by record, checked by hand against the published layout.
const char* kFixtureHex =
    // SerializationHeader: root id 1, header id -1, version 1.0
    "00 01000000 ffffffff 01000000 00000000"
    // BinaryLibrary id 2 "Game"
    "0c 02000000 0447616d65"
    // ClassWithMembersAndTypes id 1 "Demo", 11 members
    "05 01000000 0444656d6f 0b000000"
    "0161 026f6e 046e616d65 046e6f6e65 05626f786564 046b696e64 056368696c64 05616761696e 056e616d6532"
    "056f74686572 056b696e6432"
    // member types: Primitive, Primitive, String, String, Object, Class x4, String, Class x2... in order
    "00 00 01 01 02 04 04 04 01 04 04"
    // additional info: Int32, Boolean, Kind@2, Leaf@2, Leaf@2, Leaf@2, Kind@2
    "08 01 044b696e6402000000 044c65616602000000 044c65616602000000 044c65616602000000 044b696e6402000000"
    // library id of Demo
    "02000000"
    // a = 5, on = true
    "05000000 01"
    // name: BinaryObjectString id 3 "hi"; none: ObjectNull
    "06 03000000 026869 0a"
    // boxed: MemberPrimitiveTyped Int32 7
    "08 08 07000000"
    // kind: inline ClassWithMembersAndTypes id -4 "Kind" { value__: Int32 } library 2, value 2
    "05 fcffffff 044b696e64 01000000 0776616c75655f5f 00 08 02000000 02000000"
    // child: MemberReference 5; again: the same; name2: reference to the string 3; other: reference 6
    "09 05000000 09 05000000 09 03000000 09 06000000"
    // kind2: ClassWithId id -7 using the metadata of -4, value 3
    "01 f9ffffff fcffffff 03000000"
    // Leaf id 5 { f: Single } library 2, f = 1.5
    "05 05000000 044c656166 01000000 0166 00 0b 02000000 0000c03f"
    // the other Leaf, id 6, by ClassWithId on the metadata of 5, f = 2.0
    "01 06000000 05000000 00000040"
    // MessageEnd
    "0b";

// Structural equality of two graphs, sharing included: a shared node in one must be shared
// in the other at the same places.
bool SameGraph(const NrbfValue& a, const NrbfValue& b, std::map<const void*, const void*>& seen) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.primitive() || b.primitive()) return a.primitive() && b.primitive() && *a.primitive() == *b.primitive();
  if (a.string() || b.string()) {
    if (!a.string() || !b.string() || *a.string() != *b.string()) return false;
    auto [it, fresh] = seen.emplace(a.string(), b.string());
    return fresh || it->second == b.string();
  }
  const NrbfObject* x = a.object().get();
  const NrbfObject* y = b.object().get();
  auto [it, fresh] = seen.emplace(x, y);
  if (!fresh) return it->second == y;
  if (x->className != y->className || x->library != y->library || x->valueType != y->valueType ||
      x->members.size() != y->members.size())
    return false;
  for (std::size_t i = 0; i < x->members.size(); ++i) {
    if (x->members[i].name != y->members[i].name || !(x->members[i].type == y->members[i].type)) return false;
    if (!SameGraph(x->members[i].value, y->members[i].value, seen)) return false;
  }
  return true;
}

bool SameGraph(const NrbfValue& a, const NrbfValue& b) {
  std::map<const void*, const void*> seen;
  return SameGraph(a, b, seen);
}

TEST(Nrbf, WritesTheHandCheckedFixture) {
  const Bytes bytes = NrbfWrite(NrbfValue(Fixture()));
  EXPECT_EQ(ToHex(bytes), ToHex(FromHex(kFixtureHex)));
}

TEST(Nrbf, ReadsTheFixtureBackWithSharing) {
  auto r = NrbfRead(FromHex(kFixtureHex));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(SameGraph(r.root, NrbfValue(Fixture())));
  auto root = r.root.object();
  EXPECT_EQ(root->className, "Demo");
  EXPECT_EQ(root->library, "Game");
  EXPECT_EQ(*root->Get("a").as<std::int32_t>(), 5);
  EXPECT_EQ(*root->Get("boxed").as<std::int32_t>(), 7);
  EXPECT_TRUE(root->Get("none").isNull());
  EXPECT_EQ(root->Get("child").object(), root->Get("again").object());
  EXPECT_NE(root->Get("child").object(), root->Get("other").object());
  EXPECT_EQ(root->Get("name").stringPtr(), root->Get("name2").stringPtr());
  EXPECT_TRUE(root->Get("kind").object()->valueType);
  EXPECT_EQ(*root->Get("kind2").object()->Get("value__").as<std::int32_t>(), 3);
  EXPECT_TRUE(root->Get("missing").isNull());
}

// The shape of the local profile: a root record with a settings object, a flag and many
// parameter objects of three generic classes, each with an enum, nulls and a boxed value.
NrbfObjectPtr ProfileLike(const std::string& avatar) {
  const std::string lib = "GameCode, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  auto settings = Obj("ProfileSetting", lib);
  settings->Add("TutorialOnePieceOffline", T::Primitive(P::Boolean), false)
      .Add("TutorialTwoPieceOffline", T::Primitive(P::Boolean), false)
      .Add("Music", T::Primitive(P::Boolean), true)
      .Add("Sound", T::Primitive(P::Boolean), true)
      .Add("Language", T::Primitive(P::Int32), 1)
      .Add("Quality", T::Primitive(P::Int32), 0)
      .Add("RotationRate", T::Primitive(P::Single), 0.0f);
  auto root = Obj("OfflineProfile", lib);
  root->Add("Setting", T::Class("ProfileSetting", lib), settings).Add("isDirty", T::Primitive(P::Boolean), true);
  auto param = [&](const std::string& field, int nameNumber, NrbfMemberType localType, NrbfValue local,
                   NrbfValue sent) {
    auto e = Obj("ParameterNameEnum", lib, true);
    e->Add("value__", T::Primitive(P::Int32), nameNumber);
    auto op = Obj("ParameterOperationEnum", lib, true);
    op->Add("value__", T::Primitive(P::Int32), 0);
    const std::string cls = "Parameter`1[[" + std::string(localType.kind == eng::NrbfBinaryType::String ? "String"
                                                          : localType.primitive == P::Single       ? "Single"
                                                                                                   : "Int32") +
                            "]]";
    auto p = Obj(cls, lib);
    p->Add("LocalValue", localType, local)
        .Add("IsJson", T::Primitive(P::Boolean), false)
        .Add("parameter", T::Class("ParameterNameEnum", lib), e)
        .Add("_Parameter", T::String(), nullptr)
        .Add("IsList", T::Primitive(P::Boolean), false)
        .Add("ParentParameter", T::Class("IParameter", lib), nullptr)
        .Add("Operation", T::Class("ParameterOperationEnum", lib), op)
        .Add("EventId", T::String(), nullptr)
        .Add("IParameter+Value", T::Object(), sent);
    root->Add(field, T::Class(cls, lib), p);
  };
  param("NickNameCounter", 6, T::Primitive(P::Int32), 3, 3);
  param("Coin", 4, T::Primitive(P::Int32), 250, nullptr);
  param("PlayerNickName", 7, T::String(), nullptr, nullptr);
  param("TotalDistOnline", 10, T::Primitive(P::Single), 12.75f, 12.75f);
  param("PlayerAvatar", 17, T::String(), avatar, avatar);
  param("OnlineRunTries", 18, T::Primitive(P::Int32), 0, nullptr);
  return root;
}

TEST(Nrbf, ProfileShapedGraphRoundTrips) {
  std::string avatar;
  for (int i = 0; avatar.size() < 300000; ++i) avatar += "iVBORw0KGgoAAAANSUhEUg" + std::to_string(i);
  const NrbfValue root(ProfileLike(avatar));
  const Bytes bytes = NrbfWrite(root);
  auto r = NrbfRead(bytes);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(SameGraph(r.root, root));
  EXPECT_EQ(*r.root.object()->Get("PlayerAvatar").object()->Get("LocalValue").string(), avatar);
  EXPECT_TRUE(r.root.object()->Get("PlayerNickName").object()->Get("LocalValue").isNull());
  // Writing what was read gives the same bytes.
  EXPECT_EQ(NrbfWrite(r.root), bytes);
}

TEST(Nrbf, EveryPrimitiveRoundTripsTypedAndBoxed) {
  const std::vector<eng::NrbfPrimitive> values = {
      true,
      std::uint8_t{200},
      eng::NrbfChar{0x0641},  // a Persian letter: two UTF-8 bytes
      eng::NrbfDecimal{"-12.3400"},
      -2.5e300,
      std::int16_t{-1234},
      std::int32_t{-7},
      std::int64_t{-1} << 40,
      std::int8_t{-5},
      3.25f,
      eng::NrbfTimeSpan{-36000000000},
      eng::NrbfDateTime{(std::uint64_t{1} << 62) | 637000000000000000ull},
      std::uint16_t{65535},
      std::uint32_t{4000000000u},
      std::uint64_t{18000000000000000000ull},
  };
  auto obj = Obj("AllKinds", "");  // no library: a runtime class
  for (std::size_t i = 0; i < values.size(); ++i) {
    const char typed[] = {'t', static_cast<char>('a' + i), 0};
    const char boxed[] = {'o', static_cast<char>('a' + i), 0};
    obj->Add(typed, T::Primitive(eng::NrbfTypeOf(values[i])), values[i]);
    obj->Add(boxed, T::Object(), values[i]);
  }
  const Bytes bytes = NrbfWrite(NrbfValue(obj));
  EXPECT_EQ(bytes[17], 4);  // SystemClassWithMembersAndTypes, no library record before it
  auto r = NrbfRead(bytes);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(SameGraph(r.root, NrbfValue(obj)));
  EXPECT_EQ(r.root.object()->library, "");
}

TEST(Nrbf, StringRootAndLongLengthPrefix) {
  const std::string text(200000, 'x');  // length prefix of three bytes
  const Bytes bytes = NrbfWrite(NrbfValue(text));
  EXPECT_EQ(ToHex(Bytes(bytes.begin() + 17, bytes.begin() + 25)), "0601000000c09a0c");
  auto r = NrbfRead(bytes);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(*r.root.string(), text);
}

TEST(Nrbf, ReadsClassRecordsWithoutTypeInfo) {
  // ClassWithMembers and SystemClassWithMembers carry no member types: every value is a record.
  const Bytes bytes = FromHex(
      "00 01000000 ffffffff 01000000 00000000 0c 02000000 0147"
      "03 01000000 0143 02000000 0161 0162 02000000"  // C { a, b } in library 2
      "08 08 05000000"                                // a: typed Int32 5
      "09 03000000"                                   // b: reference to 3
      "02 03000000 0153 01000000 0178"                // S { x }, a runtime class
      "06 04000000 026f6b"                            // x: "ok"
      "0b");
  auto r = NrbfRead(bytes);
  ASSERT_TRUE(r.ok()) << r.error;
  auto c = r.root.object();
  EXPECT_EQ(c->members[0].type, T::Object());
  EXPECT_EQ(*c->Get("a").as<std::int32_t>(), 5);
  auto sys = c->Get("b").object();
  ASSERT_TRUE(sys);
  EXPECT_EQ(sys->library, "");
  EXPECT_EQ(*sys->Get("x").string(), "ok");
}

TEST(Nrbf, EveryTruncationFails) {
  const Bytes full = NrbfWrite(NrbfValue(ProfileLike("avatar")));
  for (std::size_t n = 0; n < full.size(); ++n) {
    auto r = NrbfRead(std::span(full.data(), n));
    EXPECT_FALSE(r.ok()) << "length " << n;
    EXPECT_TRUE(r.root.isNull());
  }
}

TEST(Nrbf, MalformedStreamsGiveErrors) {
  const std::string head = "00 01000000 ffffffff 01000000 00000000";
  const std::string lib = "0c 02000000 0147";
  // Class "C" id 1 with one String member "s".
  const std::string cls = "05 01000000 0143 01000000 0173 01 02000000";
  const struct {
    const char* name;
    std::string hex;
    const char* error;
  } cases[] = {
      {"empty", "", "stream cut short"},
      {"not a stream", "ff", "not an object stream"},
      {"version 2", "00 01000000 ffffffff 02000000 00000000 0b", "unsupported stream version"},
      {"no objects", head + "0b", "root object missing"},
      {"root id unknown", head + "06 02000000 0161 0b", "root object missing"},
      {"unknown record", head + "63", "unexpected record 99"},
      {"array", head + "11 01000000 00000000 0b", "arrays are not supported"},
      {"unknown library", head + cls + "0a 0b", "unknown library id"},
      {"dangling reference", head + lib + cls + "09 07000000 0b", "reference to an unknown object"},
      {"reference to id 0", head + lib + cls + "09 00000000 0b", "bad reference id"},
      {"repeated id", head + lib + cls + "06 01000000 0178 0b", "bad or repeated object id"},
      {"repeated library", head + lib + lib + "0b", "repeated library id"},
      {"unknown metadata", head + "01 01000000 09000000 0b", "unknown class metadata id"},
      {"negative member count", head + lib + "05 01000000 0143 ffffffff", "negative count"},
      {"member count beyond data", head + lib + "05 01000000 0143 ffffff7f 0161", "stream cut short"},
      {"string length beyond data", head + "06 01000000 ffffff7f 41", "stream cut short"},
      {"string length with high bits", head + "06 01000000 ffffffff 7f", "bad string length"},
      {"bad member type", head + lib + "05 01000000 0143 01000000 0173 09", "bad member type"},
      {"bad primitive type", head + lib + "05 01000000 0143 01000000 0173 00 04", "bad primitive type"},
      {"record not fitting a String member", head + lib + cls + "08 08 01000000 0b", "record does not fit member s"},
      {"string in a Class member", head + lib + "05 01000000 0143 01000000 0173 04 0143 02000000 02000000 06 03000000 0178 0b",
       "record does not fit member s"},
      {"reference to an object from a String member",
       head + lib + "05 01000000 0143 02000000 0173 0174 01 04 0143 02000000 02000000 09 01000000 09 01000000 0b",
       "reference does not fit member s"},
      {"null run in a class", head + lib + cls + "0d 01 0b", "unexpected record 13"},
      {"bytes after the end", head + "06 01000000 0161 0b 00", "bytes after the message end"},
      {"bad char", head + "04 01000000 0143 01000000 0163 00 03 c080 0b", "bad char"},
  };
  for (const auto& c : cases) {
    auto r = NrbfRead(FromHex(c.hex));
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_TRUE(r.root.isNull()) << c.name;
  }
}

TEST(Nrbf, CyclesAreRefusedOnReading) {
  auto a = Obj("Node");
  auto b = Obj("Node");
  a->Add("next", T::Class("Node", "Game"), b);
  b->Add("next", T::Class("Node", "Game"), a);
  const Bytes bytes = NrbfWrite(NrbfValue(a));  // the writer copes: b refers back to id 1
  b->members.clear();                           // free the test's own cycle
  auto r = NrbfRead(bytes);
  EXPECT_EQ(r.error, "reference cycle");

  // A shared object that is not a cycle is fine.
  auto shared = Obj("Node");
  shared->Add("next", T::Class("Node", "Game"), nullptr);
  auto root = Obj("Node2");
  root->Add("x", T::Class("Node", "Game"), shared).Add("y", T::Class("Node", "Game"), shared);
  EXPECT_TRUE(NrbfRead(NrbfWrite(NrbfValue(root))).ok());
}

// Value objects nested `depth` deep, each holding the next inline.
Bytes Nested(int depth) {
  std::string hex = "00 01000000 ffffffff 01000000 00000000 0c 7f000000 0147";
  for (int i = 0; i < depth; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "%02x%02x0000", (i + 1) & 0xFF, ((i + 1) >> 8) & 0xFF);
    hex += "05 ";
    hex += id;
    hex += " 0156 01000000 0176 04 0156 7f000000 7f000000";
  }
  hex += "0a 0b";
  return FromHex(hex);
}

TEST(Nrbf, LimitsHold) {
  EXPECT_TRUE(NrbfRead(Nested(10)).ok());
  EXPECT_EQ(NrbfRead(Nested(100)).error, "objects nested too deep");

  const Bytes bytes = NrbfWrite(NrbfValue(ProfileLike("a")));
  eng::NrbfLimits few;
  few.maxObjects = 5;
  EXPECT_EQ(NrbfRead(bytes, few).error, "too many objects");
  eng::NrbfLimits members;
  members.maxMembers = 20;
  EXPECT_EQ(NrbfRead(bytes, members).error, "too many members");
  eng::NrbfLimits small;
  small.maxModelBytes = 1000;
  EXPECT_EQ(NrbfRead(bytes, small).error, "graph too large");
}

// `length` objects, each referring to the next.
NrbfObjectPtr Chain(int length) {
  NrbfObjectPtr head;
  for (int i = 0; i < length; ++i) {
    auto node = Obj("Node");
    node->Add("next", T::Class("Node", "Game"), head ? NrbfValue(head) : NrbfValue());
    head = std::move(node);
  }
  return head;
}

TEST(Nrbf, ALongReferenceChainIsRefusedAndLongChainsFreeWithoutRecursion) {
  EXPECT_TRUE(NrbfRead(NrbfWrite(NrbfValue(Chain(60)))).ok());
  // 99,000 objects in about 1.4 MB: refused by the object count, and by the depth bound when
  // the count would allow it.
  const Bytes chain = NrbfWrite(NrbfValue(Chain(99000)));
  EXPECT_EQ(NrbfRead(chain).error, "too many objects");
  eng::NrbfLimits many;
  many.maxObjects = 200000;
  EXPECT_EQ(NrbfRead(chain, many).error, "objects nested too deep");
  // Past the object count even as a flat graph.
  auto wide = Obj("Wide");
  for (int i = 0; i < 20000; ++i) wide->Add("m" + std::to_string(i), T::Class("Node", "Game"), Obj("Node"));
  EXPECT_EQ(NrbfRead(NrbfWrite(NrbfValue(wide))).error, "too many objects");

  // With the bounds lifted the whole chain reads, and it and the result free without a crash.
  many.maxDepth = 200000;
  auto read = NrbfRead(chain, many);
  ASSERT_TRUE(read.ok()) << read.error;
  int length = 0;
  for (auto at = read.root.object(); at; at = at->Get("next").object()) ++length;
  EXPECT_EQ(length, 99000);
}

TEST(Nrbf, RandomDamageNeverCrashes) {
  const Bytes good = NrbfWrite(NrbfValue(ProfileLike("avatar text")));
  std::mt19937 rng(1234);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes b = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
    auto r = NrbfRead(b);
    EXPECT_EQ(r.ok(), r.root.object() != nullptr || r.root.string() != nullptr);
    accepted += r.ok();
  }
  // Some damage lands in values and reads fine; most breaks the structure.
  EXPECT_LT(accepted, 3000);
}

TEST(Nrbf, WriterRefusesModelsTheStreamCannotCarry) {
  auto mismatch = Obj("C");
  mismatch->Add("x", T::Primitive(P::Int32), 1.0f);
  auto stringInClass = Obj("C");
  stringInClass->Add("x", T::Class("D", "Game"), "text");
  auto objectInString = Obj("C");
  objectInString->Add("x", T::String(), Obj("D"));
  auto noLibrary = Obj("C");
  noLibrary->Add("x", T::Class("D", ""), nullptr);
  auto twoLayouts = Obj("C");
  auto first = Obj("D");
  first->Add("a", T::Primitive(P::Int32), 1);
  auto second = Obj("D");
  second->Add("b", T::Primitive(P::Int32), 1);
  twoLayouts->Add("x", T::Class("D", "Game"), first).Add("y", T::Class("D", "Game"), second);
  auto arrays = Obj("C");
  arrays->Add("x", T{eng::NrbfBinaryType::ObjectArray, P::Int32, {}, {}}, Obj("D"));
  auto selfNested = Obj("V", "Game", true);
  selfNested->Add("v", T::Class("V", "Game"), selfNested);

  for (const auto& o : {mismatch, stringInClass, objectInString, noLibrary, twoLayouts, arrays, selfNested})
    EXPECT_THROW(NrbfWrite(NrbfValue(o)), std::invalid_argument) << o->className;
  selfNested->members.clear();
  EXPECT_THROW(NrbfWrite(NrbfValue()), std::invalid_argument);
  EXPECT_THROW(NrbfWrite(NrbfValue(5)), std::invalid_argument);

  // A null array member is fine.
  auto nullArray = Obj("C");
  nullArray->Add("x", T{eng::NrbfBinaryType::StringArray, P::Int32, {}, {}}, nullptr);
  EXPECT_TRUE(NrbfRead(NrbfWrite(NrbfValue(nullArray))).ok());
}

}  // namespace
