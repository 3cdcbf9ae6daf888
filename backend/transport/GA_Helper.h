#pragma once
// Failure reports of backend requests: one coloured line in the engine log. Callers pass the
// address and body with their secret values already masked; no header value is ever passed.
#include <cstdint>
#include <string_view>

class GA_Helper {
 public:
  static void SendHttpRequestFailed(std::string_view url, std::string_view body,
                                    std::string_view method, std::int64_t delayTime,
                                    std::string_view uniqueIdentify);
};
