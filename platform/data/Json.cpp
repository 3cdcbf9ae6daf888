/*
 * Parses, measures and writes JSON, and looks up members for the templated reader. ParseJson runs
 * nlohmann's SAX parser through BoundedDomSax, which builds the tree and stops at the depth limit;
 * JsonDepthWithin applies the same level count to a value already built. A root JsonObjectReader
 * creates the list of problems and nested readers share it, so one list covers the whole record.
 */
#include "platform/data/Json.h"

#include <charconv>

namespace eng {

namespace {

// nlohmann's own DOM builder with a depth count in front: the parse stops at the first
// array or object past the limit, before anything deeper is built.
class BoundedDomSax {
 public:
  // With exceptions off, the builder reports a parse error by returning false.
  BoundedDomSax(Json& result, int maxDepth) : dom_(result, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}

  bool tooDeep() const { return tooDeep_; }

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  // Enter runs first, so a refused container does not reach the builder.
  bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
    return dom_.parse_error(position, token, ex);
  }

 private:
  // Returning false ends the parse. With maxDepth 2, [[1]] passes, while the third bracket of
  // [[[1]]] raises depth_ to 3 and stops it. The flag tells this apart from malformed text, which
  // also yields false.
  bool Enter() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int maxDepth_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* problem, int maxDepth) {
  Json j;
  BoundedDomSax sax(j, maxDepth);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json,
                         /*strict=*/true);
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok && !j.is_discarded()) return j;
  if (problem) *problem = sax.tooDeep() ? "nested deeper than " + std::to_string(maxDepth) + " levels" : "not JSON";
  return std::nullopt;
}

bool JsonDepthWithin(const Json& value, int maxDepth) {
  // Containers still to visit, with their levels; this list takes the place of recursion.
  std::vector<std::pair<const Json*, int>> open{{&value, 1}};
  while (!open.empty()) {
    auto [v, depth] = open.back();
    open.pop_back();
    // Applies to a scalar root; scalar children are not put on the list.
    if (!v->is_structured()) continue;
    if (depth > maxDepth) return false;
    for (const auto& child : *v)
      if (child.is_structured()) open.emplace_back(&child, depth + 1);
  }
  return true;
}

std::string DumpJson(const Json& value, int indent) {
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

Json JsonSingle(float value) {
  char buf[32];
  // Gives the fewest digits that read back as the same float. Parsing them as a double turns 0.3f
  // into 0.3 rather than 0.30000001192092896.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  double d = value;
  std::from_chars(buf, r.ptr, d);  // NaN and infinities keep the plain conversion
  return Json(d);
}

JsonObjectReader::JsonObjectReader(const Json& value, Options options)
    : JsonObjectReader(value, options, "", std::make_shared<std::vector<std::string>>()) {}

JsonObjectReader::JsonObjectReader(const Json& value, Options options, std::string path,
                                   std::shared_ptr<std::vector<std::string>> problems)
    : value_(&value), options_(options), path_(std::move(path)), problems_(std::move(problems)) {
  // A null value is not noted: it reads as an object without members.
  if (!value_->is_object() && !value_->is_null()) Note(path_.empty() ? "(root)" : path_, "not an object");
}

const Json* JsonObjectReader::Find(std::string_view key) const {
  if (!value_->is_object()) return nullptr;
  auto it = value_->find(key);
  // An exact key that holds null counts as found, so no case variant is tried in its place. Among
  // variants the first in member order wins.
  if (it == value_->end() && options_.ignoreCase) {
    // Folds ASCII letters only, so the bytes of UTF-8 text compare unchanged.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (auto m = value_->begin(); m != value_->end(); ++m) {
      const std::string& k = m.key();
      if (k.size() != key.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < k.size() && same; ++i) same = lower(k[i]) == lower(key[i]);
      if (same) {
        it = m;
        break;
      }
    }
  }
  if (it == value_->end() || it->is_null()) return nullptr;
  return &*it;
}

// Id under the path AwardPlan.Rules[2] gives AwardPlan.Rules[2].Id; at the root the key stands
// alone, without a dot.
std::string JsonObjectReader::Child(std::string_view key) const {
  if (path_.empty()) return std::string(key);
  std::string p = path_;
  p += '.';
  p += key;
  return p;
}

// The list sits behind a shared pointer, so a const reader can add to it and the root's ok() sees
// notes from nested readers.
void JsonObjectReader::Note(const std::string& path, std::string_view what) const {
  problems_->push_back(path + ": " + std::string(what));
}

}  // namespace eng
