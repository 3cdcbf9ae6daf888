/*
 * Converts a profile record to and from a byte stream by way of a tree of named, typed objects.
 * Writing goes from ToModel through ParameterModel and SettingModel to NrbfWrite. Reading goes
 * from NrbfRead to FromModel, which checks each object's class and member list with Expect before
 * it takes values out. The member names, types and order are written out separately for the two
 * directions, so a change to one needs the same change in the other. The reading helpers throw
 * Refused on a mismatch, and FromModel turns that into a null result, so a caller gets a whole
 * record or none.
 */
#include "shell/profile/OfflineProfileStream.h"

#include <charconv>
#include <type_traits>

#include "platform/data/Json.h"

using namespace eng;
using KelvraSDK::IParameter;
using KelvraSDK::Parameter;
using KelvraSDK::ParameterNameEnum;
using KelvraSDK::ParameterOperationEnum;

namespace {

// This text becomes part of each parameter's class name, which reading compares character by
// character. Changing it would make files already saved unreadable.
const std::string kCoreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
const std::string kNameEnum = "KelvraSDK.ParameterNameEnum";
const std::string kOperationEnum = "KelvraSDK.ParameterOperationEnum";
const std::string kIParameter = "KelvraSDK.IParameter";
// Used both when the member is written and when it is looked up, so the two cannot drift apart.
const std::string kValueMember = "IParameter+Value";

// What one kind of parameter looks like in the stream.
template <class T>
struct Kind;
// Each specialization gives the type argument for the class name and the declared type of
// LocalValue. The primary template has no definition, so a parameter of another type fails to
// compile until it gets its own specialization.
template <>
struct Kind<int> {
  static constexpr const char* arg = "System.Int32";
  static NrbfMemberType Type() { return NrbfMemberType::Primitive(NrbfPrimitiveType::Int32); }
};
template <>
struct Kind<float> {
  static constexpr const char* arg = "System.Single";
  static NrbfMemberType Type() { return NrbfMemberType::Primitive(NrbfPrimitiveType::Single); }
};
template <>
struct Kind<OfflineProfile::Text> {
  static constexpr const char* arg = "System.String";
  static NrbfMemberType Type() { return NrbfMemberType::String(); }
};

template <class T>
std::string ClassName() {
  // For int this gives KelvraSDK.Parameter`1[[System.Int32, followed by the core library's name
  // and ]]. FromModel builds the same text in its param lambda, so the two must stay equal.
  return std::string("KelvraSDK.Parameter`1[[") + Kind<T>::arg + ", " + kCoreLibrary + "]]";
}

// An absent text becomes a null value and an empty one stays a string, so the difference survives
// a save and a load.
NrbfValue Text(const std::optional<std::string>& text) { return text ? NrbfValue(*text) : NrbfValue(); }

// An enumeration is stored as an object of its own with the single Int32 member value__, which
// EnumOf takes apart again.
NrbfObjectPtr EnumValue(const std::string& className, int value) {
  auto e = std::make_shared<NrbfObject>(className, OfflineProfileStream::kLibrary, true);
  e->Add("value__", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), std::int32_t{value});
  return e;
}

template <class T>
NrbfValue LocalValue(const T& value) {
  if constexpr (std::is_same_v<T, OfflineProfile::Text>)
    return Text(value);
  else
    return NrbfValue(value);
}

// The prepared update value, as the private field holds it: a typed primitive of the
// parameter's type, a string, or null before the first push.
template <class T>
NrbfValue UpdateValue(const Json& value) {
  // Null here means that no update is prepared, and ReadParameter takes it the same way. A JSON
  // value that does not fit T also ends as null. The float branch accepts whole numbers too, so 3
  // is stored as the Single 3.0, while the int branch takes integers only.
  if (value.is_null()) return {};
  if constexpr (std::is_same_v<T, int>) {
    if (value.is_number_integer()) return NrbfValue(static_cast<std::int32_t>(value.get<std::int64_t>()));
  } else if constexpr (std::is_same_v<T, float>) {
    if (value.is_number()) return NrbfValue(value.get<float>());
  } else {
    if (value.is_string()) return NrbfValue(value.get<std::string>());
  }
  return {};
}

template <class T>
NrbfObjectPtr ParameterModel(const Parameter<T>& p) {
  // The order of these Add calls is part of the format: Expect in ReadParameter compares the
  // members one by one, so a swapped pair makes the whole file unreadable.
  auto o = std::make_shared<NrbfObject>(ClassName<T>(), OfflineProfileStream::kLibrary);
  o->Add("LocalValue", Kind<T>::Type(), LocalValue(p.LocalValue));
  o->Add("IsJson", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean), p.IsJson);
  o->Add("parameter", NrbfMemberType::Class(kNameEnum, OfflineProfileStream::kLibrary),
         EnumValue(kNameEnum, static_cast<int>(p.parameter)));
  o->Add("_Parameter", NrbfMemberType::String(), Text(p._Parameter));
  o->Add("IsList", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean), p.IsList);
  // Written as null whatever the parameter holds, and reading refuses anything else here.
  o->Add("ParentParameter", NrbfMemberType::Class(kIParameter, OfflineProfileStream::kLibrary), nullptr);
  o->Add("Operation", NrbfMemberType::Class(kOperationEnum, OfflineProfileStream::kLibrary),
         EnumValue(kOperationEnum, static_cast<int>(p.Operation)));
  o->Add("EventId", NrbfMemberType::String(), Text(p.EventId));
  o->Add(kValueMember, NrbfMemberType::Object(), UpdateValue<T>(p.GetUpdateValue()));
  return o;
}

NrbfObjectPtr SettingModel(const ProfileSetting& s) {
  // The seven settings must keep the names, types and order that FromModel lists for this class.
  auto o = std::make_shared<NrbfObject>("ProfileSetting", OfflineProfileStream::kLibrary);
  const auto b = NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean);
  const auto i = NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
  o->Add("TutorialOnePieceOffline", b, s.TutorialOnePieceOffline);
  o->Add("TutorialTwoPieceOffline", b, s.TutorialTwoPieceOffline);
  o->Add("Music", b, s.Music);
  o->Add("Sound", b, s.Sound);
  o->Add("Language", i, std::int32_t{s.Language});
  o->Add("Quality", i, std::int32_t{s.Quality});
  o->Add("RotationRate", NrbfMemberType::Primitive(NrbfPrimitiveType::Single), s.RotationRate);
  return o;
}

// ---- reading ---------------------------------------------------------------------------

struct Refused {
  // Carries the reason for a refusal from any depth of the reading helpers up to FromModel, the
  // one place that catches it.
  std::string why;
};

// The object's members must be exactly these names with these types, in this order.
void Expect(const NrbfObject& o, const std::string& className,
            std::initializer_list<std::pair<const char*, NrbfMemberType>> members) {
  if (o.className != className) throw Refused{"the class " + o.className + " where " + className + " belongs"};
  // The count is compared before the loop, which keeps the index into o.members in range and also
  // refuses extra members at the end.
  if (o.members.size() != members.size()) throw Refused{className + " has other members"};
  std::size_t at = 0;
  for (const auto& [name, type] : members) {
    // Position matters as well as name: a file with Coin before NickNameCounter is refused even
    // though both members exist.
    const NrbfMember& m = o.members[at++];
    if (m.name != name) throw Refused{className + ": the member " + m.name + " where " + name + " belongs"};
    // The library of a class member is not compared: another writer may name the game's
    // library its own way.
    if (m.type.kind != type.kind || m.type.primitive != type.primitive || m.type.className != type.className)
      throw Refused{className + "." + name + " has another type"};
  }
}

template <class P>
P Primitive(const NrbfObject& o, const char* name) {
  // Expect checks the declared type of a member; this checks the value it really holds. as gives
  // null when that value is of another type, so nothing is converted.
  const P* v = o.Get(name).template as<P>();
  if (!v) throw Refused{o.className + "." + name + " holds no value of its type"};
  return *v;
}

std::optional<std::string> TextOf(const NrbfObject& o, const char* name) {
  const NrbfValue& v = o.Get(name);
  // Null is a valid text and comes back as nullopt; a value that is neither null nor a string is
  // refused.
  if (v.isNull()) return std::nullopt;
  if (const std::string* s = v.string()) return *s;
  throw Refused{o.className + "." + name + " is not a string"};
}

// Returns the raw number after checking the wrapper object. Whether it lies in the enumeration's
// range is left to the caller.
int EnumOf(const NrbfObject& o, const char* name, const std::string& className) {
  NrbfObjectPtr e = o.Get(name).object();
  if (!e) throw Refused{o.className + "." + name + " is not an enumeration value"};
  Expect(*e, className, {{"value__", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)}});
  return Primitive<std::int32_t>(*e, "value__");
}

int EventNumber(const std::optional<std::string>& text) {
  // A null text gives -1, which no text can produce, since negative numbers are refused below.
  if (!text) return -1;
  int n = 0;
  auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  // The whole text must be one non-negative int. "12" gives 12, while "12a" stops before the end,
  // an empty text has no digits and a number beyond int is out of range, so all three are refused.
  if (ec != std::errc() || ptr != text->data() + text->size() || n < 0)
    throw Refused{"the event id is not a number"};
  return n;
}

template <class T>
void ReadParameter(const NrbfValue& value, Parameter<T>& p, const char* field) {
  // Fills p step by step, so a refusal can leave it half changed. That does no harm because p
  // belongs to a record that FromModel then discards.
  NrbfObjectPtr o = value.object();
  if (!o) throw Refused{std::string("OfflineProfile.") + field + " is not an object"};
  Expect(*o, ClassName<T>(),
         {{"LocalValue", Kind<T>::Type()},
          {"IsJson", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean)},
          {"parameter", NrbfMemberType::Class(kNameEnum, "")},
          {"_Parameter", NrbfMemberType::String()},
          {"IsList", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean)},
          {"ParentParameter", NrbfMemberType::Class(kIParameter, "")},
          {"Operation", NrbfMemberType::Class(kOperationEnum, "")},
          {"EventId", NrbfMemberType::String()},
          {kValueMember.c_str(), NrbfMemberType::Object()}});
  // Int and float values must be present, while a text may be null, so only the last branch goes
  // through TextOf.
  if constexpr (std::is_same_v<T, int>)
    p.LocalValue = Primitive<std::int32_t>(*o, "LocalValue");
  else if constexpr (std::is_same_v<T, float>)
    p.LocalValue = Primitive<float>(*o, "LocalValue");
  else
    p.LocalValue = TextOf(*o, "LocalValue");
  // Each field holds the parameter of its own name; a flag the profile never sets means the
  // file is not one of ours.
  if (EnumOf(*o, "parameter", kNameEnum) != static_cast<int>(p.parameter))
    throw Refused{std::string(field) + " names another parameter"};
  if (Primitive<bool>(*o, "IsJson") || Primitive<bool>(*o, "IsList"))
    throw Refused{std::string(field) + " is marked JSON or list"};
  if (TextOf(*o, "_Parameter")) throw Refused{std::string(field) + " carries a free name"};
  if (!o->Get("ParentParameter").isNull()) throw Refused{std::string(field) + " has a parent"};
  const int operation = EnumOf(*o, "Operation", kOperationEnum);
  // The range is checked before the cast below, so op holds 0, 1 or 2.
  if (operation < 0 || operation > 2) throw Refused{std::string(field) + " has an unknown operation"};
  const auto eventText = TextOf(*o, "EventId");
  // Parsed even when no update is prepared, so a malformed event id refuses the file in either
  // case.
  const int eventId = EventNumber(eventText);
  const auto op = static_cast<ParameterOperationEnum>(operation);

  const NrbfValue& update = o->Get(kValueMember.c_str());
  // Without a prepared value there is nothing to give to SetUpdateValue, so the operation and
  // event id are set directly.
  if (update.isNull()) {
    p.Operation = op;
    p.EventId = eventText;
    return;
  }
  // This member is declared as a plain object, so Expect cannot tell what it contains. Each branch
  // therefore checks that the value has the parameter's own type before preparing the update.
  if constexpr (std::is_same_v<T, int>) {
    const std::int32_t* v = update.as<std::int32_t>();
    if (!v) throw Refused{std::string(field) + ": the prepared value is not an Int32"};
    p.SetUpdateValue(*v, op, eventId);
  } else if constexpr (std::is_same_v<T, float>) {
    const float* v = update.as<float>();
    if (!v) throw Refused{std::string(field) + ": the prepared value is not a Single"};
    p.SetUpdateValue(*v, op, eventId);
  } else {
    const std::string* v = update.string();
    if (!v) throw Refused{std::string(field) + ": the prepared value is not a string"};
    p.SetUpdateValue(*v, op, eventId);
  }
  // Set after SetUpdateValue so that the field ends with the file's exact text. "007" is passed on
  // as the number 7 but stays "007" here, and a null text stays null although -1 was passed.
  p.EventId = eventText;
}

}  // namespace

NrbfObjectPtr OfflineProfileStream::ToModel(const OfflineProfile& r) {
  // Setting and isDirty come first, then the parameters in the order FromModel expects. A new
  // field needs an entry here, one in that list and a read below it, and files saved without it
  // will then be refused.
  auto o = std::make_shared<NrbfObject>("OfflineProfile", kLibrary);
  o->Add("Setting", NrbfMemberType::Class("ProfileSetting", kLibrary), SettingModel(r.Setting));
  o->Add("isDirty", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean), r.isDirty);
  // Takes T from the parameter's LocalValue, so the class name and the model follow the field's
  // own type. The pointer is dereferenced unchecked, so every parameter in the record must be
  // non-null.
  auto add = [&](const char* name, const auto& p) {
    using T = std::decay_t<decltype(p->LocalValue)>;
    o->Add(name, NrbfMemberType::Class(ClassName<T>(), kLibrary), ParameterModel(*p));
  };
  add("NickNameCounter", r.NickNameCounter);
  add("Coin", r.Coin);
  add("PlayerRank", r.PlayerRank);
  add("SpeedRecord", r.SpeedRecord);
  add("SplashSession", r.SplashSession);
  add("RegisterMode", r.RegisterMode);
  add("Count1st", r.Count1st);
  add("Count2nd", r.Count2nd);
  add("Count3rd", r.Count3rd);
  add("LoseTimes", r.LoseTimes);
  add("PlayerNickName", r.PlayerNickName);
  add("PlayerLevel", r.PlayerLevel);
  add("OnlineScore", r.OnlineScore);
  add("OfflineHighScore", r.OfflineHighScore);
  add("OnlineTotalScore", r.OnlineTotalScore);
  add("TotalDistOnline", r.TotalDistOnline);
  add("MostDistOnline", r.MostDistOnline);
  add("PlayerAvatar", r.PlayerAvatar);
  add("OnlineRunTries", r.OnlineRunTries);
  return o;
}

std::vector<std::uint8_t> OfflineProfileStream::Write(const OfflineProfile& record) {
  return NrbfWrite(NrbfValue(ToModel(record)));
}

std::unique_ptr<OfflineProfile> OfflineProfileStream::FromModel(const NrbfValue& root, std::string* problem) {
  try {
    NrbfObjectPtr o = root.object();
    if (!o) throw Refused{"the root is not an object"};
    // The library is left empty in the expected types because Expect does not compare it.
    auto param = [](const std::string& arg) {
      return NrbfMemberType::Class("KelvraSDK.Parameter`1[[" + arg + ", " + kCoreLibrary + "]]", "");
    };
    const auto i = param("System.Int32"), f = param("System.Single"), s = param("System.String");
    // The full list is checked before any member is fetched, so the lookups by name below ask only
    // for members known to exist.
    Expect(*o, "OfflineProfile",
           {{"Setting", NrbfMemberType::Class("ProfileSetting", "")},
            {"isDirty", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean)},
            {"NickNameCounter", i}, {"Coin", i}, {"PlayerRank", i}, {"SpeedRecord", i}, {"SplashSession", i},
            {"RegisterMode", i}, {"Count1st", i}, {"Count2nd", i}, {"Count3rd", i}, {"LoseTimes", i},
            {"PlayerNickName", s}, {"PlayerLevel", i}, {"OnlineScore", i}, {"OfflineHighScore", i},
            {"OnlineTotalScore", i}, {"TotalDistOnline", f}, {"MostDistOnline", f}, {"PlayerAvatar", s},
            {"OnlineRunTries", i}});
    // A new record already has each parameter made with its own name, and ReadParameter compares
    // the file's number with that name.
    auto r = std::make_unique<OfflineProfile>();
    NrbfObjectPtr setting = o->Get("Setting").object();
    // The declared type alone does not rule out a null, so the object is checked before Expect
    // dereferences it.
    if (!setting) throw Refused{"OfflineProfile.Setting is not an object"};
    const auto b = NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean);
    const auto n = NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
    Expect(*setting, "ProfileSetting",
           {{"TutorialOnePieceOffline", b}, {"TutorialTwoPieceOffline", b}, {"Music", b}, {"Sound", b},
            {"Language", n}, {"Quality", n}, {"RotationRate", NrbfMemberType::Primitive(NrbfPrimitiveType::Single)}});
    r->Setting.TutorialOnePieceOffline = Primitive<bool>(*setting, "TutorialOnePieceOffline");
    r->Setting.TutorialTwoPieceOffline = Primitive<bool>(*setting, "TutorialTwoPieceOffline");
    r->Setting.Music = Primitive<bool>(*setting, "Music");
    r->Setting.Sound = Primitive<bool>(*setting, "Sound");
    r->Setting.Language = Primitive<std::int32_t>(*setting, "Language");
    r->Setting.Quality = Primitive<std::int32_t>(*setting, "Quality");
    r->Setting.RotationRate = Primitive<float>(*setting, "RotationRate");
    r->isDirty = Primitive<bool>(*o, "isDirty");
    // Each field appears three times in a line: as the member read, the parameter filled and the
    // name used in messages. Reading Coin's object into PlayerRank would be refused, since the
    // stored parameter number would not match.
    ReadParameter(o->Get("NickNameCounter"), *r->NickNameCounter, "NickNameCounter");
    ReadParameter(o->Get("Coin"), *r->Coin, "Coin");
    ReadParameter(o->Get("PlayerRank"), *r->PlayerRank, "PlayerRank");
    ReadParameter(o->Get("SpeedRecord"), *r->SpeedRecord, "SpeedRecord");
    ReadParameter(o->Get("SplashSession"), *r->SplashSession, "SplashSession");
    ReadParameter(o->Get("RegisterMode"), *r->RegisterMode, "RegisterMode");
    ReadParameter(o->Get("Count1st"), *r->Count1st, "Count1st");
    ReadParameter(o->Get("Count2nd"), *r->Count2nd, "Count2nd");
    ReadParameter(o->Get("Count3rd"), *r->Count3rd, "Count3rd");
    ReadParameter(o->Get("LoseTimes"), *r->LoseTimes, "LoseTimes");
    ReadParameter(o->Get("PlayerNickName"), *r->PlayerNickName, "PlayerNickName");
    ReadParameter(o->Get("PlayerLevel"), *r->PlayerLevel, "PlayerLevel");
    ReadParameter(o->Get("OnlineScore"), *r->OnlineScore, "OnlineScore");
    ReadParameter(o->Get("OfflineHighScore"), *r->OfflineHighScore, "OfflineHighScore");
    ReadParameter(o->Get("OnlineTotalScore"), *r->OnlineTotalScore, "OnlineTotalScore");
    ReadParameter(o->Get("TotalDistOnline"), *r->TotalDistOnline, "TotalDistOnline");
    ReadParameter(o->Get("MostDistOnline"), *r->MostDistOnline, "MostDistOnline");
    ReadParameter(o->Get("PlayerAvatar"), *r->PlayerAvatar, "PlayerAvatar");
    ReadParameter(o->Get("OnlineRunTries"), *r->OnlineRunTries, "OnlineRunTries");
    return r;
  } catch (const Refused& refused) {
    // problem is optional and is written only on a refusal, so a caller should go by the returned
    // pointer and not by the text.
    if (problem) *problem = refused.why;
    return nullptr;
  }
}

std::unique_ptr<OfflineProfile> OfflineProfileStream::Read(std::span<const std::uint8_t> bytes, std::string* problem) {
  NrbfReadResult read = NrbfRead(bytes);
  // Bytes that do not parse stop here with the parser's own message; a stream that parses but is
  // not this record is refused in FromModel. The caller sees null in both cases.
  if (!read.ok()) {
    if (problem) *problem = read.error;
    return nullptr;
  }
  return FromModel(read.root, problem);
}
