#pragma once
// The dotted full name of a type as the log lines show it: "KelvraSDK.KelvraKit".
#include <string>

#include "platform/engine/TypeName.h"

namespace KelvraSDK {

template <class T>
std::string FullTypeName() {
  return eng::DottedTypeName<T>();
}

}  // namespace KelvraSDK
