/*
 * Gathers address, headers, parameter sets and paging through chained calls and writes the sets as
 * a query string for GET. Headers are copied from the live RequestHelper at construction, so later
 * changes there do not reach a builder that already exists. Path parts are appended at once, so
 * the order of AddUrlPart calls is the order in the address. BuildGetUrl reads parameters and
 * paging as they stand when it is called, so they must be set before.
 */
#include "backend/transport/RequestBuilder.h"

#include <cstdio>
#include <random>
#include <stdexcept>

#include "backend/transport/RequestHelper.h"

namespace KelvraSDK {
namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Characters that mean nothing special where they stand are kept, so plain values such as
// "a,b" or "Ldr1|Ldr2" go out exactly as written.
std::string Escape(std::string_view text, std::string_view keep) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Without the cast a byte above 127 could be negative and index hex out of range; the byte
    // 0xC3 comes out as %C3.
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c) || keep.find(ch) != std::string_view::npos) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

const HeaderSet& HelperHeaders() {
  RequestHelper* helper = RequestHelper::Instance();
  if (!helper) throw std::logic_error("a backend request needs a live RequestHelper");
  return helper->Headers;
}

}  // namespace

RequestBuilder::RequestBuilder(std::string url) : url_(std::move(url)), headers_(HelperHeaders()) {
  headers_.Add("UniqueIdentify", NewUniqueIdentify());
}

RequestBuilder::RequestBuilder(KelvraServer serverType) {
  // The other kinds leave here with no address and no headers, not even UniqueIdentify, and
  // therefore need no live helper.
  if (serverType != KelvraServer::Core) return;
  RequestHelper* helper = RequestHelper::Instance();
  if (!helper) throw std::logic_error("a backend request needs a live RequestHelper");
  url_ = helper->CoreBaseUrl;
  headers_ = helper->Headers;
  headers_.Add("UniqueIdentify", NewUniqueIdentify());
}

RequestBuilder& RequestBuilder::Method(Verb verb) {
  httpVerb_ = verb;
  return *this;
}

RequestBuilder& RequestBuilder::AddHeader(std::string key, std::string value) {
  headers_.Add(std::move(key), std::move(value));
  return *this;
}

RequestBuilder& RequestBuilder::AddUrlPart(const std::string& endPoint) {
  if (endPoint.find("infrastructure") != std::string::npos) {
    // The erased text is 11 characters long, and the search resumes where it was cut, so further
    // occurrences go too. Only what is already in url_ is affected: "api/standalone/" becomes
    // "api/" before this part is added.
    for (std::size_t at = url_.find("/standalone"); at != std::string::npos; at = url_.find("/standalone", at))
      url_.erase(at, 11);
  }
  // The part is escaped as a whole, so a slash inside it becomes %2F; path levels need separate
  // calls.
  url_ += EscapeUrlPart(endPoint) + "/";
  return *this;
}

RequestBuilder& RequestBuilder::AddParam(std::string key, eng::Json value, std::size_t index) {
  if (index > parameters_.size())
    throw std::invalid_argument("parameter set " + std::to_string(index) + " skips a set");
  // With two sets, index 0 or 1 adds to an existing set, 2 opens a third and 3 has thrown above.
  if (index == parameters_.size()) parameters_.emplace_back();
  parameters_[index].Add(std::move(key), std::move(value));
  return *this;
}

RequestBuilder& RequestBuilder::AddParameterSet() {
  parameters_.emplace_back();
  return *this;
}

RequestBuilder& RequestBuilder::Page(int pgae, int size) {
  index_ = pgae;
  size_ = size;
  return *this;
}

RequestBuilder& RequestBuilder::Page(int pgae) { return Page(pgae, 10); }

std::string RequestBuilder::QueryText(const eng::Json& value) {
  // A string is returned without the quotes that DumpJson would put round it.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  if (value.is_null()) return "";
  return eng::DumpJson(value);
}

std::string RequestBuilder::BuildGetUrl(std::string oldUrl) const {
  for (const auto& set : parameters_) {
    // A set without entries adds nothing, not even paging.
    if (set.empty()) continue;
    while (!oldUrl.empty() && oldUrl.back() == '/') oldUrl.pop_back();
    // The trailing slash left by AddUrlPart is gone by now: "rank/" with top=5 and default paging
    // ends as "rank?top=5&pageindex=0&pagesize=10".
    oldUrl += "?";
    bool first = true;
    for (const auto& [key, value] : set) {
      if (!first) oldUrl += "&";
      first = false;
      oldUrl += EscapeQueryText(key) + "=" + EscapeQueryText(QueryText(value));
    }
    // A pageindex or pagesize given as a parameter takes precedence over the values set through
    // Page.
    if (!set.ContainsKey("pageindex")) oldUrl += "&pageindex=" + std::to_string(index_);
    if (!set.ContainsKey("pagesize")) oldUrl += "&pagesize=" + std::to_string(size_);
  }
  return oldUrl;
}

std::string RequestBuilder::NewUniqueIdentify() {
  // Each thread seeds its own generator, so no lock is needed.
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uint64_t high = random(), low = random();
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // RFC 4122 variant
  // 32 hex digits, 4 hyphens and the terminating zero make 37.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

std::string RequestBuilder::EscapeQueryText(std::string_view text) {
  // "&" and "=" are not kept because they separate the pairs: the value "a&b=c" goes out as
  // "a%26b%3Dc".
  return Escape(text, ",|:@!$'()*;/?");
}

std::string RequestBuilder::EscapeUrlPart(std::string_view text) {
  if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
  // Unlike in query text, "/" and "?" are encoded here, as they would end the path part, while "="
  // may stay.
  return Escape(text, ",|:@!$'()*;=");
}

}  // namespace KelvraSDK
