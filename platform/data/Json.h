#pragma once
// JSON on nlohmann/json, with the object mapper's reading rules.
//
// Objects keep their members in insertion order, since field order is part of the written
// format. Records are written by filling a Json object member by member; they are read with
// JsonObjectReader, which follows the mapper: a null value is skipped (the field keeps its
// start value), a member the record lacks is never asked for, and a member of another JSON
// type is skipped too and noted, so a caller that must fail on such replies can check ok().
#include <nlohmann/json.hpp>

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

using Json = nlohmann::ordered_json;

// More levels of arrays and objects than any record of ours has. nlohmann's copy and dump
// recurse once per level, so text from outside is refused past this depth rather than built.
inline constexpr int kJsonMaxDepth = 64;

// The whole text as one JSON value; no value for malformed text, invalid UTF-8, anything but
// blanks after the value, or arrays and objects nested more than `maxDepth` levels deep.
// `problem`, when given, is then set to "not JSON" or "nested deeper than N levels". Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* problem = nullptr,
                              int maxDepth = kJsonMaxDepth);

// Whether no array or object in `value` sits more than `maxDepth` levels deep (the value
// itself is level 1). Walks without recursion, so it is safe on any value.
bool JsonDepthWithin(const Json& value, int maxDepth = kJsonMaxDepth);

// Compact text by default (indent < 0), non-ASCII kept as UTF-8. Text values that are not
// valid UTF-8 are written with U+FFFD in place of the bad bytes, so this never throws.
std::string DumpJson(const Json& value, int indent = -1);

// A single float as the JSON number whose text is the float's own shortest form (0.1f is
// written as 0.1, not as the double 0.10000000149011612).
Json JsonSingle(float value);

class JsonObjectReader;

namespace json_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace json_detail

// A record that reads itself: `void FromJson(JsonObjectReader&)`.
template <class T>
concept JsonReadable = requires(T& t, JsonObjectReader& r) { t.FromJson(r); };

class JsonObjectReader {
 public:
  struct Options {
    // Also match keys that differ only in ASCII case, after an exact match was not found.
    bool ignoreCase = false;
  };

  // The reader points into `value`, which must outlive it (temporaries are refused).
  explicit JsonObjectReader(const Json& value) : JsonObjectReader(value, Options{}) {}
  JsonObjectReader(const Json& value, Options options);
  explicit JsonObjectReader(Json&&) = delete;
  JsonObjectReader(Json&&, Options) = delete;

  // False when the value is not an object; such a value reads as an object with no members.
  bool isObject() const { return value_->is_object(); }

  // The member's value, or nullptr when it is absent or null.
  const Json* Find(std::string_view key) const;

  // Reads member `key` into `out` when it is present, not null and of a fitting type, and
  // returns whether `out` was set; otherwise `out` keeps its value. Fitting types: bool from
  // true/false; integers from JSON integers in the target's range; float/double from any
  // number; std::string from text; Json from anything; std::optional<T> as T; std::vector<T>
  // from an array whose every element fits (null elements only for optional elements);
  // JsonReadable records from objects, read member by member into the existing value.
  template <class T>
  bool Read(std::string_view key, T& out) {
    const Json* v = Find(key);
    if (!v) return false;
    return ReadValue(*v, out, Child(key));
  }

  // Problems noted so far by this reader and the readers of nested records, each as
  // "path: what", for example "AwardPlan.Rules[2].Id: wrong type".
  const std::vector<std::string>& problems() const { return *problems_; }
  bool ok() const { return problems_->empty(); }

 private:
  JsonObjectReader(const Json& value, Options options, std::string path,
                   std::shared_ptr<std::vector<std::string>> problems);

  std::string Child(std::string_view key) const;
  void Note(const std::string& path, std::string_view what) const;

  template <class T>
  bool ReadValue(const Json& v, T& out, const std::string& path) {
    // Records read into their current values; a wrong type leaves them untouched.
    if constexpr (JsonReadable<T>) return Convert(v, out, path);
    T tmp{};
    if (!Convert(v, tmp, path)) return false;
    out = std::move(tmp);
    return true;
  }

  template <class T>
  bool Convert(const Json& v, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, Json>) {
      out = v;
      return true;
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean()) return Wrong(path);
      out = v.get<bool>();
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      if (!v.is_number_integer()) return Wrong(path);
      if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (!std::in_range<T>(u)) return Wrong(path);
        out = static_cast<T>(u);
      } else {
        auto s = v.get<std::int64_t>();
        if (!std::in_range<T>(s)) return Wrong(path);
        out = static_cast<T>(s);
      }
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!v.is_number()) return Wrong(path);
      out = static_cast<T>(v.get<double>());
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!v.is_string()) return Wrong(path);
      out = v.get<std::string>();
      return true;
    } else if constexpr (json_detail::IsOptional<T>::value) {
      if (v.is_null()) {
        out.reset();
        return true;
      }
      typename T::value_type inner{};
      if (!Convert(v, inner, path)) return false;
      out = std::move(inner);
      return true;
    } else if constexpr (json_detail::IsVector<T>::value) {
      if (!v.is_array()) return Wrong(path);
      T items;
      items.reserve(v.size());
      for (std::size_t i = 0; i < v.size(); ++i) {
        typename T::value_type item{};
        std::string at = path + "[" + std::to_string(i) + "]";
        if (v[i].is_null() && !json_detail::IsOptional<typename T::value_type>::value) return Wrong(at);
        if (!Convert(v[i], item, at)) return false;
        items.push_back(std::move(item));
      }
      out = std::move(items);
      return true;
    } else if constexpr (JsonReadable<T>) {
      if (!v.is_object()) return Wrong(path);
      JsonObjectReader nested(v, options_, path, problems_);
      out.FromJson(nested);
      return true;
    } else {
      static_assert(sizeof(T) == 0, "type cannot be read from JSON");
      return false;
    }
  }

  bool Wrong(const std::string& path) const {
    Note(path, "wrong type");
    return false;
  }

  const Json* value_;
  Options options_;
  std::string path_;
  std::shared_ptr<std::vector<std::string>> problems_;
};

}  // namespace eng

// std::optional as "a value or null" when writing (and reading through nlohmann directly).
namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
  template <class J>
  static void to_json(J& j, const std::optional<T>& v) {
    if (v)
      j = *v;
    else
      j = nullptr;
  }
  template <class J>
  static void from_json(const J& j, std::optional<T>& v) {
    if (j.is_null())
      v.reset();
    else
      v = j.template get<T>();
  }
};
}  // namespace nlohmann
