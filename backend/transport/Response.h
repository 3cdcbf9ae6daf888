#pragma once
// The reply envelope {"status", "data", "message", "totalpage"}.
#include <optional>
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

template <class T>
class Response {
 public:
  int status = 0;
  std::optional<T> data;  // none when the reply carried none (null or missing)
  std::string message;
  int totalpage = 0;

  bool isSuccessfull() const { return status >= 200 && status <= 299; }

  void FromJson(eng::JsonObjectReader& reader) {
    reader.Read("status", status);
    reader.Read("data", data);
    reader.Read("message", message);
    reader.Read("totalpage", totalpage);
  }
};

}  // namespace KelvraSDK
