// The object-graph reader on any bytes; a read graph is written back. The writer may refuse
// (std::invalid_argument) what it cannot put into a stream of its own, such as one class
// with two member lists or a class without a name, which a stream from elsewhere can hold;
// anything else it does with a read graph (a crash, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/data/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto result = eng::NrbfRead({data, size});
  if (!result.ok()) return 0;
  try {
    (void)eng::NrbfWrite(result.root);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
