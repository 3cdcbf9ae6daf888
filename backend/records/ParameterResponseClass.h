#pragma once
// The server's result for one player parameter: 200 the value sent back, 201 the server's
// default stands for the value, 204 nothing to apply; any other status is a failure.
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct ParameterResponseClass {
  int Status = 0;
  std::string Message;
  eng::Json Data;  // the value record {"Parameter", "Value", "DefaultValue"}
  KELVRA_JSON_FIELDS(Status, Message, Data)
};

}  // namespace KelvraSDK
