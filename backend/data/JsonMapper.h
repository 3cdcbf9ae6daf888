#pragma once
// The object mapper the kit reads and writes records with. Writing: members under their names,
// in declaration order, nulls as null. Reading: null values skipped, members the record lacks
// ignored, and a member of another JSON type is a failure (see eng::JsonObjectReader).
//
// A record lists its members once with KELVRA_JSON_FIELDS(a, b, c), which gives it
// `eng::Json ToJson() const` and `void FromJson(eng::JsonObjectReader&)`.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/data/Json.h"

namespace KelvraSDK {

template <class T>
concept JsonWritable = requires(const T& t) {
  { t.ToJson() } -> std::convertible_to<eng::Json>;
};

class JsonMapper {
 public:
  template <class T>
  static eng::Json Write(const T& value) {
    if constexpr (std::is_same_v<T, eng::Json>) {
      return value;
    } else if constexpr (JsonWritable<T>) {
      return value.ToJson();
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_same_v<T, float>) {
      return eng::JsonSingle(value);
    } else if constexpr (json_detail_is_optional<T>::value) {
      return value ? Write(*value) : eng::Json(nullptr);
    } else if constexpr (json_detail_is_vector<T>::value && !std::is_same_v<T, std::vector<std::uint8_t>>) {
      eng::Json array = eng::Json::array();
      for (const auto& item : value) array.push_back(Write(item));
      return array;
    } else {
      return eng::Json(value);
    }
  }

  // Reads one member into `out` (enums through their integer); false when it was not set.
  template <class T>
  static bool ReadField(eng::JsonObjectReader& reader, std::string_view key, T& out) {
    if constexpr (std::is_enum_v<T>) {
      std::underlying_type_t<T> raw{};
      if (!reader.Read(key, raw)) return false;
      out = static_cast<T>(raw);
      return true;
    } else {
      return reader.Read(key, out);
    }
  }

  // A whole JSON value read as T by the rules above. False when a member (or the value itself)
  // does not fit, or when the value nests deeper than eng::kJsonMaxDepth (reading copies
  // values, and a copy recurses once a level); `problem` then says where. A null value reads
  // as no value at all.
  template <class T>
  static bool Read(const eng::Json& value, std::optional<T>& out, std::string* problem = nullptr) {
    if (!eng::JsonDepthWithin(value)) {
      if (problem) *problem = "the value is nested deeper than " + std::to_string(eng::kJsonMaxDepth) + " levels";
      return false;
    }
    const eng::Json holder = eng::Json::object({{"value", value}});
    eng::JsonObjectReader reader(holder);
    T read{};
    const bool set = ReadField(reader, "value", read);
    if (!reader.ok()) {
      if (problem) *problem = reader.problems().front();
      return false;
    }
    if (set)
      out = std::move(read);
    else
      out.reset();
    return true;
  }

  template <class T>
  static std::optional<T> ReadText(std::string_view text, std::string* problem = nullptr) {
    std::string why;
    auto json = eng::ParseJson(text, &why);
    if (!json) {
      if (problem) *problem = "the text is " + why;
      return std::nullopt;
    }
    std::optional<T> out;
    if (!Read(*json, out, problem)) return std::nullopt;
    return out;
  }

 private:
  template <class T>
  struct json_detail_is_optional : std::false_type {};
  template <class T>
  struct json_detail_is_optional<std::optional<T>> : std::true_type {};
  template <class T>
  struct json_detail_is_vector : std::false_type {};
  template <class T, class A>
  struct json_detail_is_vector<std::vector<T, A>> : std::true_type {};
};

}  // namespace KelvraSDK

#define KELVRA_JSON_EXPAND(x) x
#define KELVRA_JSON_GET_MACRO(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, \
                              _16, NAME, ...)                                                  \
  NAME
#define KELVRA_JSON_EACH(what, ...)                                                              \
  KELVRA_JSON_EXPAND(KELVRA_JSON_GET_MACRO(                                                      \
      __VA_ARGS__, KELVRA_JSON_16, KELVRA_JSON_15, KELVRA_JSON_14, KELVRA_JSON_13, KELVRA_JSON_12, \
      KELVRA_JSON_11, KELVRA_JSON_10, KELVRA_JSON_9, KELVRA_JSON_8, KELVRA_JSON_7, KELVRA_JSON_6,  \
      KELVRA_JSON_5, KELVRA_JSON_4, KELVRA_JSON_3, KELVRA_JSON_2, KELVRA_JSON_1)(what, __VA_ARGS__))
#define KELVRA_JSON_1(w, a) w(a)
#define KELVRA_JSON_2(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_1(w, __VA_ARGS__))
#define KELVRA_JSON_3(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_2(w, __VA_ARGS__))
#define KELVRA_JSON_4(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_3(w, __VA_ARGS__))
#define KELVRA_JSON_5(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_4(w, __VA_ARGS__))
#define KELVRA_JSON_6(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_5(w, __VA_ARGS__))
#define KELVRA_JSON_7(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_6(w, __VA_ARGS__))
#define KELVRA_JSON_8(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_7(w, __VA_ARGS__))
#define KELVRA_JSON_9(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_8(w, __VA_ARGS__))
#define KELVRA_JSON_10(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_9(w, __VA_ARGS__))
#define KELVRA_JSON_11(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_10(w, __VA_ARGS__))
#define KELVRA_JSON_12(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_11(w, __VA_ARGS__))
#define KELVRA_JSON_13(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_12(w, __VA_ARGS__))
#define KELVRA_JSON_14(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_13(w, __VA_ARGS__))
#define KELVRA_JSON_15(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_14(w, __VA_ARGS__))
#define KELVRA_JSON_16(w, a, ...) w(a) KELVRA_JSON_EXPAND(KELVRA_JSON_15(w, __VA_ARGS__))

#define KELVRA_JSON_WRITE_ONE(field) json[#field] = ::KelvraSDK::JsonMapper::Write(field);
#define KELVRA_JSON_READ_ONE(field) ::KelvraSDK::JsonMapper::ReadField(reader, #field, field);

#define KELVRA_JSON_FIELDS(...)                                 \
  eng::Json ToJson() const {                                    \
    eng::Json json = eng::Json::object();                       \
    KELVRA_JSON_EACH(KELVRA_JSON_WRITE_ONE, __VA_ARGS__)        \
    return json;                                                \
  }                                                             \
  void FromJson(eng::JsonObjectReader& reader) {                \
    KELVRA_JSON_EACH(KELVRA_JSON_READ_ONE, __VA_ARGS__)         \
  }
