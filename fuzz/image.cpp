// PNG and JPEG decoding of downloaded pictures. The limits are smaller than the game's so that
// each run stays quick; the decoders' checks are the same.
#include <cstddef>
#include <cstdint>

#include "platform/data/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::ImageLimits limits;
  limits.maxWidth = 2048;
  limits.maxHeight = 2048;
  limits.maxPixels = 1024 * 1024;
  (void)eng::DecodePng({data, size}, limits);
  (void)eng::DecodeJpeg({data, size}, limits);
  (void)eng::DecodeImage({data, size}, limits);
  return 0;
}
