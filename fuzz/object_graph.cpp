// The object-graph reader on any bytes; a read graph is written back, which must work for
// everything the reader accepts.
#include <cstddef>
#include <cstdint>

#include "platform/data/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto result = eng::NrbfRead({data, size});
  if (result.ok()) (void)eng::NrbfWrite(result.root);
  return 0;
}
