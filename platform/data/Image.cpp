/*
 * Turns PNG and JPEG bytes into packed RGBA rows and back, driving libpng and libjpeg under their
 * setjmp error model. DecodeImage picks a decoder by signature; both decoders check the byte
 * count, read the header, test the dimensions and then size the pixel vector, so the library
 * writes its rows straight into the result. A library error jumps back to the setjmp of the
 * running function, which destroys the library state and returns no value. The JPEG functions
 * share JpegError for the jump target and warning count, while PNG input is pulled through
 * PngSource.
 */
#include "platform/data/Image.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csetjmp>
#include <jpeglib.h>

#include <algorithm>
#include <memory>

namespace eng {

namespace {

// Both sides are at most INT_MAX when the product is formed, so w * h cannot overflow 64 bits. A
// negative limit counts as 0 and refuses everything. With the default limits 8192 x 2048 is
// exactly maxPixels and passes; 8192 x 2049 does not.
bool WithinLimits(std::uint64_t w, std::uint64_t h, const ImageLimits& limits) {
  return w > 0 && h > 0 && w <= static_cast<std::uint64_t>(std::max(limits.maxWidth, 0)) &&
         h <= static_cast<std::uint64_t>(std::max(limits.maxHeight, 0)) && w * h <= limits.maxPixels;
}

struct JpegError {
  // Must stay the first member: the callbacks get a jpeg_error_mgr pointer from cinfo->err and
  // cast it to JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  int warnings = 0;
};

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  // libjpeg does not expect error_exit to return, so control leaves through the jump.
  std::longjmp(e->jump, 1);
}

// Counting lets libjpeg carry on after damage; DecodeJpeg refuses the picture once the count is
// above zero.
extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level) {
  // Level -1 is a warning about damaged data; higher levels are trace chatter.
  if (level < 0) reinterpret_cast<JpegError*>(cinfo->err)->warnings++;
}

extern "C" void JpegOutputMessage(j_common_ptr) {}  // libjpeg would print to stderr

struct PngSource {
  std::span<const std::uint8_t> data;
  std::size_t pos;
};

extern "C" void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // pos moves only after this check, so it stays within the data and the subtraction cannot wrap.
  // png_error does not return, so the copy is not reached on short input.
  if (src->data.size() - src->pos < n) png_error(png, "cut short");
  std::memcpy(out, src->data.data() + src->pos, n);
  src->pos += n;
}

// libpng requires its error handler not to return; this lands in DecodePng's setjmp and drops the
// message.
extern "C" void PngErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void PngWarning(png_structp, png_const_charp) {}  // libpng would print to stderr

}  // namespace

bool IsPng(std::span<const std::uint8_t> b) {
  static const std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  if (bytes.size() > limits.maxBytes || !IsPng(bytes)) return std::nullopt;

  // As with JPEG below: C++ objects live on the heap, made before setjmp.
  auto out = std::make_unique<RgbaImage>();
  auto rows = std::make_unique<std::vector<png_bytep>>();
  auto source = std::make_unique<PngSource>(PngSource{bytes, 0});
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarning);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    // The jump target is not set yet, so this exit has to free the read struct itself.
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  // From here on a png_error, whether raised by libpng, PngRead or the checks below, comes back to
  // this branch. The pointers it uses were set before setjmp and not changed since, so their
  // values are still defined.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_set_read_fn(png, source.get(), PngRead);
  // Lets libpng refuse an oversized header by itself. Raising the limit to at least 1 keeps a
  // negative one from becoming a huge unsigned number; WithinLimits then refuses the picture.
  png_set_user_limits(png, static_cast<png_uint_32>(std::max(limits.maxWidth, 1)),
                      static_cast<png_uint_32>(std::max(limits.maxHeight, 1)));
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (!WithinLimits(w, h, limits)) png_error(png, "too large");

  // The stored values, unchanged by any gamma chunk: expanded to 8-bit RGBA and nothing more.
  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha yet
  // Makes png_read_image merge the passes of an interlaced file into full rows. Like the other
  // transforms it must be set before png_read_update_info, which works out the final row layout.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below assume 4 bytes a pixel; a longer row would make libpng write past its
  // place in the vector.
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4) png_error(png, "unexpected layout");

  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  out->pixels.resize(static_cast<std::size_t>(w) * h * 4);
  rows->resize(h);
  // The pointers lead into pixels, which must not be resized from here on. With w = 3, row 2
  // starts at byte 2 * 3 * 4 = 24.
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = out->pixels.data() + static_cast<std::size_t>(y) * w * 4;
  png_read_image(png, rows->data());
  // Reads on to the end chunk, so a file cut off after its pixel data fails too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return std::move(*out);
}

std::optional<RgbaImage> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  if (bytes.empty() || bytes.size() > limits.maxBytes || !IsJpeg(bytes)) return std::nullopt;

  // Everything with a destructor is made before setjmp: a longjmp back here must not skip
  // a live C++ object, and heap contents stay well defined across it.
  auto out = std::make_unique<RgbaImage>();
  auto err = std::make_unique<JpegError>();
  auto cinfo = std::make_unique<jpeg_decompress_struct>();
  // jpeg_destroy_decompress skips a null memory manager, so zeroing keeps the error branch valid
  // even if jpeg_create_decompress fails.
  std::memset(cinfo.get(), 0, sizeof(jpeg_decompress_struct));
  // Fills in the default handlers, so the three replacements have to follow it.
  cinfo->err = jpeg_std_error(&err->mgr);
  err->mgr.error_exit = JpegErrorExit;
  err->mgr.emit_message = JpegEmitMessage;
  err->mgr.output_message = JpegOutputMessage;

  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(cinfo.get());
    return std::nullopt;
  }
  jpeg_create_decompress(cinfo.get());
  jpeg_mem_src(cinfo.get(), bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(cinfo.get(), TRUE) != JPEG_HEADER_OK || err->warnings > 0 ||
      !WithinLimits(cinfo->image_width, cinfo->image_height, limits) ||
      (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->jpeg_color_space != JCS_YCbCr &&
       cinfo->jpeg_color_space != JCS_RGB)) {
    jpeg_destroy_decompress(cinfo.get());
    return std::nullopt;
  }
  // Set after jpeg_read_header, which chooses a default output space, and before
  // jpeg_start_decompress, which fixes it.
  cinfo->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo.get());
  // The output size, not the header's, sizes the buffer, so it is tested in its own right.
  if (cinfo->output_components != 4 || !WithinLimits(cinfo->output_width, cinfo->output_height, limits)) {
    jpeg_destroy_decompress(cinfo.get());
    return std::nullopt;
  }
  out->width = static_cast<int>(cinfo->output_width);
  out->height = static_cast<int>(cinfo->output_height);
  out->pixels.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) * 4);
  const std::size_t stride = static_cast<std::size_t>(out->width) * 4;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = out->pixels.data() + static_cast<std::size_t>(cinfo->output_scanline) * stride;
    // Without this exit a call that yields no row would leave output_scanline unchanged and the
    // loop would not end.
    if (jpeg_read_scanlines(cinfo.get(), &row, 1) != 1) break;
  }
  const bool complete = cinfo->output_scanline == cinfo->output_height;
  // jpeg_finish_decompress raises an error when rows are still unread, so it is called for a
  // complete picture only.
  if (complete) jpeg_finish_decompress(cinfo.get());
  jpeg_destroy_decompress(cinfo.get());
  // Tested last, since finishing reads up to the end marker and can add warnings.
  if (!complete || err->warnings > 0) return std::nullopt;
  return std::move(*out);
}

std::optional<RgbaImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  if (IsPng(bytes)) return DecodePng(bytes, limits);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, limits);
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> EncodePng(const RgbaImage& image) {
  if (!image.valid()) return std::nullopt;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer this call only works out the size needed; the second call writes the bytes.
  // A row stride of 0 means packed rows.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) return std::nullopt;
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) return std::nullopt;
  out.resize(size);
  return out;
}

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbaImage& image, int quality) {
  if (!image.valid()) return std::nullopt;
  auto err = std::make_unique<JpegError>();
  auto cinfo = std::make_unique<jpeg_compress_struct>();
  std::memset(cinfo.get(), 0, sizeof(jpeg_compress_struct));
  // libjpeg owns the output buffer; the holder sits outside the setjmp region.
  auto buffer = std::make_unique<unsigned char*>(nullptr);
  auto size = std::make_unique<unsigned long>(0);
  cinfo->err = jpeg_std_error(&err->mgr);
  err->mgr.error_exit = JpegErrorExit;
  err->mgr.emit_message = JpegEmitMessage;
  err->mgr.output_message = JpegOutputMessage;

  if (setjmp(err->jump)) {
    jpeg_destroy_compress(cinfo.get());
    std::free(*buffer);
    return std::nullopt;
  }
  jpeg_create_compress(cinfo.get());
  jpeg_mem_dest(cinfo.get(), buffer.get(), size.get());
  cinfo->image_width = static_cast<JDIMENSION>(image.width);
  cinfo->image_height = static_cast<JDIMENSION>(image.height);
  cinfo->input_components = 4;
  cinfo->in_color_space = JCS_EXT_RGBA;
  // Needs in_color_space to be set, and resets the quantisation tables, so it comes before
  // jpeg_set_quality.
  jpeg_set_defaults(cinfo.get());
  jpeg_set_quality(cinfo.get(), std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(cinfo.get(), TRUE);
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  while (cinfo->next_scanline < cinfo->image_height) {
    // libjpeg's row type is not const, but compression only reads it.
    JSAMPROW row = const_cast<JSAMPROW>(image.pixels.data() + static_cast<std::size_t>(cinfo->next_scanline) * stride);
    jpeg_write_scanlines(cinfo.get(), &row, 1);
  }
  // Flushes the last bytes and stores the final buffer pointer and size, so the copy below must
  // wait for it.
  jpeg_finish_compress(cinfo.get());
  jpeg_destroy_compress(cinfo.get());
  std::vector<std::uint8_t> out(*buffer, *buffer + *size);
  std::free(*buffer);
  return out;
}

}  // namespace eng
