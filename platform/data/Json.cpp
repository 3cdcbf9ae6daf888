#include "platform/data/Json.h"

#include <charconv>

namespace eng {

std::optional<Json> ParseJson(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

std::string DumpJson(const Json& value, int indent) {
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

Json JsonSingle(float value) {
  char buf[32];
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
  if (!value_->is_object() && !value_->is_null()) Note(path_.empty() ? "(root)" : path_, "not an object");
}

const Json* JsonObjectReader::Find(std::string_view key) const {
  if (!value_->is_object()) return nullptr;
  auto it = value_->find(key);
  if (it == value_->end() && options_.ignoreCase) {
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

std::string JsonObjectReader::Child(std::string_view key) const {
  if (path_.empty()) return std::string(key);
  std::string p = path_;
  p += '.';
  p += key;
  return p;
}

void JsonObjectReader::Note(const std::string& path, std::string_view what) const {
  problems_->push_back(path + ": " + std::string(what));
}

}  // namespace eng
