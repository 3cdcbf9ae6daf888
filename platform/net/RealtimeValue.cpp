/*
 * Narrows loosely typed contents to the types a realtime message can hold, describes them for
 * logs, and looks up and edits property tables. A boxed content is tested against one type after
 * another, and the first match decides the result. Tables are plain vectors searched from the
 * front, so the cost of a lookup grows with their length.
 */
#include "platform/net/RealtimeValue.h"

#include <array>

namespace eng {

// The casts match exact types without converting, so a long or an unsigned ends in nullopt. An
// empty box is different: it succeeds and gives the null value.
std::optional<RealtimeValue> RealtimeValueFromAny(const std::any& content) {
  if (!content.has_value()) return RealtimeValue{};
  if (auto* v = std::any_cast<int>(&content)) return RealtimeValue{static_cast<std::int32_t>(*v)};
  if (auto* v = std::any_cast<float>(&content)) return RealtimeValue{*v};
  if (auto* v = std::any_cast<double>(&content)) return RealtimeValue{*v};
  if (auto* v = std::any_cast<std::string>(&content)) return RealtimeValue{*v};
  // Building a std::string from a null pointer is undefined, so a null pointer becomes an empty
  // text.
  if (auto* v = std::any_cast<const char*>(&content)) return RealtimeValue{std::string(*v ? *v : "")};
  if (auto* v = std::any_cast<std::vector<int>>(&content))
    return RealtimeValue{std::vector<std::int32_t>(v->begin(), v->end())};
  if (auto* v = std::any_cast<std::array<int, 2>>(&content))
    return RealtimeValue{std::vector<std::int32_t>(v->begin(), v->end())};
  if (auto* v = std::any_cast<Vector3>(&content)) return RealtimeValue{*v};
  if (auto* v = std::any_cast<Quaternion>(&content)) return RealtimeValue{*v};
  if (auto* v = std::any_cast<RealtimeValue>(&content)) return *v;
  return std::nullopt;
}

std::string Describe(const RealtimeValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(std::int32_t v) const { return "int " + std::to_string(v); }
    std::string operator()(float v) const { return "float " + std::to_string(v); }
    std::string operator()(double v) const { return "double " + std::to_string(v); }
    std::string operator()(const std::string& v) const {
      // The length counts bytes, not characters: "é" in UTF-8 gives 2.
      return "text of " + std::to_string(v.size()) + " bytes";
    }
    std::string operator()(const std::vector<std::int32_t>& v) const {
      return "int array of " + std::to_string(v.size());
    }
    std::string operator()(const Vector3&) const { return "vector"; }
    std::string operator()(const Quaternion&) const { return "quaternion"; }
  };
  return std::visit(Visitor{}, value);
}

// Keys of different types never match: the byte 253 is not the text "253". The result points into
// the table, so appending to the table can leave it dangling.
const RealtimeValue* FindProperty(const PropertyTable& table, const PropertyKey& key) {
  for (const auto& [k, v] : table)
    if (k == key) return &v;
  return nullptr;
}

void SetProperty(PropertyTable& table, PropertyKey key, RealtimeValue value) {
  for (auto& [k, v] : table)
    if (k == key) {
      v = std::move(value);
      return;
    }
  table.emplace_back(std::move(key), std::move(value));
}

}  // namespace eng
