#pragma once
// The dotted full name of a type as the log lines show it: "KelvraSDK.KelvraKit".
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace KelvraSDK {

template <class T>
std::string FullTypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  const std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  std::string dotted;
  dotted.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted.push_back('.');
      ++i;
    } else {
      dotted.push_back(name[i]);
    }
  }
  return dotted;
}

}  // namespace KelvraSDK
