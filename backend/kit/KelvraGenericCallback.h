#pragma once
// The result callback of every kit operation: (status, response, message, code). The
// response is none on every failure, and when a successful reply carried no data.
#include <functional>
#include <optional>
#include <string>

namespace KelvraSDK {

template <class T>
using KelvraGenericCallback =
    std::function<void(bool status, const std::optional<T>& response, const std::string& message, int code)>;

}  // namespace KelvraSDK
