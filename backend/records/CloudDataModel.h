#pragma once
// A holder of one JSON text.
#include <optional>
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct CloudDataModel {
  std::string Data;

  // Data read as a T; none when it is not JSON or does not fit T.
  template <class T>
  std::optional<T> GetAsObject() const {
    return JsonMapper::ReadText<T>(Data);
  }
  template <class T>
  CloudDataModel& SetAsObject(const T& data) {
    Data = eng::DumpJson(JsonMapper::Write(data));
    return *this;
  }

  KELVRA_JSON_FIELDS(Data)
};

}  // namespace KelvraSDK
