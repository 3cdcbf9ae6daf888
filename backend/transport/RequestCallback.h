#pragma once
// The two outcomes of one request.
#include <functional>
#include <optional>
#include <string>

namespace KelvraSDK {

template <class T>
class RequestCallback {
 public:
  // (data, message, status); the data is none when the reply carried none.
  std::function<void(std::optional<T>& data, const std::string& message, int status)> Success;
  // (message, status)
  std::function<void(const std::string& message, int status)> Error;
};

}  // namespace KelvraSDK
