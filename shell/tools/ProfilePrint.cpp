/*
 * Converts a decoded stream to JSON by walking its values recursively from the root. Stream
 * decodes the bytes and hands the root to ToJson, which sends scalars through Primitive and calls
 * itself for object members. The loadable check is separate: it reads the bytes again with the
 * game's own profile reader.
 */
#include "shell/tools/ProfilePrint.h"

#include <type_traits>

#include "shell/profile/OfflineProfileStream.h"

using namespace eng;

namespace {

Json Primitive(const NrbfPrimitive& p) {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        // A character becomes its numeric code, so 'A' prints as 65. A decimal keeps its text, and
        // times print as their stored numbers.
        if constexpr (std::is_same_v<T, float>) return JsonSingle(v);
        else if constexpr (std::is_same_v<T, NrbfChar>) return static_cast<std::uint32_t>(v.value);
        else if constexpr (std::is_same_v<T, NrbfDecimal>) return v.text;
        else if constexpr (std::is_same_v<T, NrbfTimeSpan>) return v.ticks;
        else if constexpr (std::is_same_v<T, NrbfDateTime>) return v.raw;
        else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) return static_cast<int>(v);
        else return v;
      },
      p);
}

}  // namespace

Json ProfilePrint::ToJson(const NrbfValue& value) {
  if (value.isNull()) return nullptr;
  if (const NrbfPrimitive* p = value.primitive()) return Primitive(*p);
  if (const std::string* s = value.string()) return *s;
  NrbfObjectPtr o = value.object();
  // A value that is none of the kinds tried above also prints as null.
  if (!o) return nullptr;
  // An enumeration: its one member.
  if (o->valueType && o->members.size() == 1 && o->members[0].name == "value__") return ToJson(o->members[0].value);
  Json out = Json::object();
  out["$class"] = o->className;
  for (const NrbfMember& m : o->members) out[m.name] = ToJson(m.value);
  return out;
}

Json ProfilePrint::Stream(std::span<const std::uint8_t> bytes) {
  NrbfReadResult read = NrbfRead(bytes);
  if (!read.ok()) return Json::object({{"error", read.error}});
  return ToJson(read.root);
}

bool ProfilePrint::IsLoadableProfile(std::span<const std::uint8_t> bytes, std::string* problem) {
  // Only success matters here, so the record is dropped; problem goes straight to the reader.
  return OfflineProfileStream::Read(bytes, problem) != nullptr;
}
