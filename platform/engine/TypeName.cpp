/*
 * Demangles a type's name, turns each "::" into a dot, and for the short form keeps what follows
 * the last dot before any template arguments.
 */
#include "platform/engine/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace eng {

std::string DottedTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the owner has to release it with free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  const std::string name = status == 0 && demangled ? demangled.get() : type.name();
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

std::string ShortTypeName(const std::type_info& type) {
  std::string full = DottedTypeName(type);
  // Template arguments may hold dots of their own; cut before them.
  std::size_t end = full.find('<');
  // Searching backwards from '<' turns "eng.Box<eng.Item>" into "Box<eng.Item>": the arguments
  // stay, only the qualifier goes.
  std::size_t dot = full.rfind('.', end == std::string::npos ? std::string::npos : end);
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace eng
