#pragma once
// Type names as log lines show them: dotted full names ("MenuSystem.Menu.DialogMenu") and the
// last part alone ("DialogMenu").
#include <string>
#include <typeinfo>

namespace eng {

std::string DottedTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string DottedTypeName() {
  return DottedTypeName(typeid(T));
}

}  // namespace eng
