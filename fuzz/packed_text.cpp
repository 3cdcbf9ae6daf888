// The packed-text reader: Base64, the announced length, the bzip2 stream, and the record read
// from the unpacked text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/data/Zipper.h"
#include "platform/data/Bzip2.h"

namespace {

struct Version {
  float HeadVersion = 0;
  std::string BanMessage;
  KELVRA_JSON_FIELDS(HeadVersion, BanMessage)
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)KelvraSDK::Zipper::UnzipString(text, &error);
  (void)KelvraSDK::Zipper::LoadData<Version>(text, &error);
  // The raw stream too, so mutations reach the decoder without passing through Base64.
  (void)eng::Bzip2Decompress({data, size}, 1u << 20);
  (void)eng::Bzip2DecompressPrefix({data, size}, 1u << 16);
  return 0;
}
