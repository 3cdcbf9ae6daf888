/*
 * Checks the PNG and JPEG codecs from both sides: files made by a Python script go through the
 * decoder, and the encoder's output goes through the decoder and a second Python script. Gradient
 * supplies the pixels for the encoder tests, and the damage tests cut or overwrite encoded bytes
 * at chosen offsets. Decoders and encoders report failure as an empty result, so a test asserts
 * the result before it reads through it. The Python parts run in a TempDir and are skipped when
 * python3 is not found.
 */
#include "platform/data/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "DataTestTools.h"

namespace {

using datatest::Bytes;
using eng::DecodeImage;
using eng::DecodeJpeg;
using eng::DecodePng;
using eng::EncodeJpeg;
using eng::EncodePng;
using eng::ImageLimits;
using eng::RgbaImage;

// PNG files built by hand in Python (struct + zlib), independent of libpng: one per colour
// type the decoder must expand, an interlaced one, and one with a width beyond the limits.
const char* kPngMaker = R"PY(
import struct, sys, zlib
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
def png(w, h, depth, ctype, raw, extra=b'', interlace=0):
    head = struct.pack('>IIBBBBB', w, h, depth, ctype, 0, 0, interlace)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + extra +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
out = sys.argv[1]
files = {
  # RGB 8-bit, 2x2, with a gAMA chunk the decoder must not apply.
  'rgb': png(2, 2, 8, 2, b'\0' + bytes([255,0,0, 0,255,0]) + b'\0' + bytes([0,0,255, 10,20,30]),
             chunk(b'gAMA', struct.pack('>I', 100000))),
  'rgba': png(2, 1, 8, 6, b'\0' + bytes([1,2,3,4, 250,251,252,253])),
  # Palette with transparency for index 0 only.
  'palette': png(3, 1, 8, 3, b'\0' + bytes([0, 1, 1]),
                 chunk(b'PLTE', bytes([9,8,7, 100,110,120])) + chunk(b'tRNS', bytes([128]))),
  'gray': png(2, 1, 8, 0, b'\0' + bytes([0, 200])),
  # 16-bit grey + alpha: high bytes 0x12 and 0xFF, scaled to 8 bits.
  'gray16a': png(1, 1, 16, 4, b'\0' + bytes([0x12,0x12, 0xff,0xff])),
  # 1-bit grey, 3 pixels: 1, 0, 1.
  'gray1': png(3, 1, 1, 0, b'\0' + bytes([0b10100000])),
  # Adam7 interlaced 1x1 RGB: only pass 1 has data.
  'interlaced': png(1, 1, 8, 2, b'\0' + bytes([7,8,9]), interlace=1),
  'wide': png(20000, 1, 8, 6, b'\0' + bytes(20000 * 4)),
}
for name, data in files.items():
    open(out + '/' + name + '.png', 'wb').write(data)
)PY";

// Reads a PNG with only zlib and the filter rules, to check our encoder independently.
const char* kPngReader = R"PY(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat = 8, b''
while pos < len(data):
    n, t = struct.unpack('>I4s', data[pos:pos+8])
    body = data[pos+8:pos+8+n]
    assert zlib.crc32(t + body) & 0xffffffff == struct.unpack('>I', data[pos+8+n:pos+12+n])[0]
    if t == b'IHDR': w, h, depth, ctype, _, _, lace = struct.unpack('>IIBBBBB', body)
    if t == b'IDAT': idat += body
    pos += 12 + n
assert depth == 8 and ctype == 6 and lace == 0
raw, bpp, stride = zlib.decompress(idat), 4, w * 4
prev, out, i = bytearray(stride), bytearray(), 0
for y in range(h):
    f, line = raw[i], bytearray(raw[i+1:i+1+stride]); i += 1 + stride
    for x in range(stride):
        a = line[x-bpp] if x >= bpp else 0
        b = prev[x]
        c = prev[x-bpp] if x >= bpp else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    out += line; prev = line
sys.stdout.write('%d %d ' % (w, h) + out.hex())
)PY";

// Builds a test picture whose four channels follow different formulas, so swapped channels, rows
// or columns show up in a comparison. Pixels are RGBA, row by row from the top, with no padding
// between rows.
RgbaImage Gradient(int w, int h) {
  RgbaImage img{w, h, {}};
  img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      // The max keeps the divisor at 1 for a picture one pixel wide. At width 37, x runs from 0 to
      // 36 and red from 0 to 255.
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1));
      // The cast wraps modulo 256 for larger pictures: at 64x64 the last pixel has (63 + 63) * 3 =
      // 378, stored as 122.
      p[2] = static_cast<std::uint8_t>((x + y) * 3);
      p[3] = static_cast<std::uint8_t>(255 - x);
    }
  return img;
}

TEST(Png, DecodesEveryColourTypeFromAnIndependentWriter) {
  if (!datatest::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  datatest::TempDir dir;
  datatest::WriteFile(dir.File("make.py"), datatest::ToBytes(kPngMaker));
  ASSERT_TRUE(datatest::Run("python3 " + dir.File("make.py") + " " + dir.File("")));

  // Expected pixels after expansion to 8-bit RGBA. Formats without alpha get 255, and so does
  // palette index 1, because the transparency chunk covers index 0 alone. One-bit grey stretches
  // to the full range, so the bits 1, 0, 1 become 255, 0, 255.
  const struct {
    const char* name;
    int w, h;
    Bytes rgba;
  } cases[] = {
      {"rgb", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}},
      {"rgba", 2, 1, {1, 2, 3, 4, 250, 251, 252, 253}},
      {"palette", 3, 1, {9, 8, 7, 128, 100, 110, 120, 255, 100, 110, 120, 255}},
      {"gray", 2, 1, {0, 0, 0, 255, 200, 200, 200, 255}},
      {"gray16a", 1, 1, {0x12, 0x12, 0x12, 0xFF}},
      {"gray1", 3, 1, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"interlaced", 1, 1, {7, 8, 9, 255}},
  };
  for (const auto& c : cases) {
    const Bytes file = datatest::ReadFile(dir.File(std::string(c.name) + ".png"));
    auto img = DecodePng(file);
    // ASSERT ends the whole test here, because the checks below dereference img.
    ASSERT_TRUE(img) << c.name;
    EXPECT_EQ(img->width, c.w) << c.name;
    EXPECT_EQ(img->height, c.h) << c.name;
    EXPECT_EQ(img->pixels, c.rgba) << c.name;
    EXPECT_TRUE(DecodeImage(file)) << c.name;
  }

  // Width over the limit is refused before any pixel memory; a raised limit lets it through.
  const Bytes wide = datatest::ReadFile(dir.File("wide.png"));
  EXPECT_FALSE(DecodePng(wide));
  ImageLimits roomy;
  // The limit is inclusive: a width of exactly 20000 passes.
  roomy.maxWidth = 20000;
  auto img = DecodePng(wide, roomy);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 20000);
  ImageLimits fewPixels = roomy;
  // The picture has 20000 * 1 pixels, so this is one too few while the width is still allowed.
  fewPixels.maxPixels = 19999;
  EXPECT_FALSE(DecodePng(wide, fewPixels));
  ImageLimits fewBytes = roomy;
  // This limit applies to the encoded file: it is one byte short of the input's size.
  fewBytes.maxBytes = wide.size() - 1;
  EXPECT_FALSE(DecodePng(wide, fewBytes));
}

TEST(Png, EncoderOutputReadsBackHereAndInAnIndependentReader) {
  // The odd, unequal sides would expose a mix-up of width and height or an assumed row alignment.
  const RgbaImage img = Gradient(37, 21);
  auto png = EncodePng(img);
  ASSERT_TRUE(png);
  auto back = DecodePng(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, img.width);
  EXPECT_EQ(back->height, img.height);
  EXPECT_EQ(back->pixels, img.pixels);

  // The round trip above has already run by now, so a machine without Python still checks that
  // much.
  if (!datatest::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  datatest::TempDir dir;
  datatest::WriteFile(dir.File("read.py"), datatest::ToBytes(kPngReader));
  datatest::WriteFile(dir.File("ours.png"), *png);
  auto py = datatest::Run("python3 " + dir.File("read.py") + " " + dir.File("ours.png"));
  ASSERT_TRUE(py);
  // The script prints width, height and lower-case hex, separated by single spaces, which is the
  // form built here from the source pixels.
  EXPECT_EQ(std::string(py->begin(), py->end()), "37 21 " + datatest::ToHex(img.pixels));
}

TEST(Png, DamagedFilesGiveNoValue) {
  const Bytes png = *EncodePng(Gradient(16, 16));
  Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // An IEND chunk has no body: 4 bytes of length, 4 of type and 4 of CRC make 12.
  Bytes noEnd(png.begin(), png.end() - 12);  // IEND gone
  Bytes badCrc = png;
  // The signature takes 8 bytes, the chunk length 4, the type 4 and the IHDR body 13, so its CRC
  // starts at offset 29.
  badCrc[29] ^= 0xFF;  // IHDR's CRC
  Bytes badData = png;
  // XOR with a non-zero value is certain to change each of the 8 bytes, whatever they held.
  for (std::size_t i = png.size() / 2; i < png.size() / 2 + 8; ++i) badData[i] ^= 0xA5;
  const Bytes sigOnly(png.begin(), png.begin() + 8);
  // Pointers are listed instead of the vectors themselves so that the buffers are not copied into
  // the list.
  for (const Bytes* b : std::initializer_list<const Bytes*>{&truncated, &noEnd, &badCrc, &badData, &sigOnly}) EXPECT_FALSE(DecodePng(*b));
  EXPECT_FALSE(DecodePng({}));
  EXPECT_FALSE(DecodeImage(datatest::ToBytes("GIF89a....")));
}

TEST(Png, EncodeRefusesInconsistentImages) {
  RgbaImage img = Gradient(4, 4);
  // A 4x4 picture needs 4 * 4 * 4 = 64 bytes; this leaves 63, and both encoders must refuse it.
  img.pixels.pop_back();
  EXPECT_FALSE(EncodePng(img));
  EXPECT_FALSE(EncodePng(RgbaImage{}));
  EXPECT_FALSE(EncodeJpeg(img));
}

TEST(Jpeg, RoundTripStaysClose) {
  RgbaImage img = Gradient(40, 24);
  // With alpha set to 255 in the source, the comparison below can run over all four channels.
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // JPEG has no alpha
  auto jpg = EncodeJpeg(img, 95);
  ASSERT_TRUE(jpg);
  EXPECT_TRUE(eng::IsJpeg(*jpg));
  auto back = DecodeJpeg(*jpg);
  ASSERT_TRUE(back);
  // The sizes must match before the loop below, which indexes the decoded pixels by the source's
  // length.
  ASSERT_EQ(back->width, 40);
  ASSERT_EQ(back->height, 24);
  int worst = 0;
  for (std::size_t i = 0; i < img.pixels.size(); ++i)
    worst = std::max(worst, std::abs(int(img.pixels[i]) - int(back->pixels[i])));
  // Compression is lossy, so a bound replaces equality. It applies to the worst single channel
  // value, which means one badly wrong pixel fails the test where an average could hide it.
  EXPECT_LE(worst, 24);
  EXPECT_TRUE(DecodeImage(*jpg));
  // A lower quality gives a smaller file.
  EXPECT_LT(EncodeJpeg(img, 10)->size(), jpg->size());
}

TEST(Jpeg, DamagedOrOversizedFilesGiveNoValue) {
  const Bytes jpg = *EncodeJpeg(Gradient(64, 64), 80);
  Bytes truncated(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() * 2 / 3));
  Bytes headerOnly(jpg.begin(), jpg.begin() + 20);
  Bytes garbage = jpg;
  // Bytes 0 and 1, the JPEG start marker, stay in place, so the data still begins like a JPEG and
  // the failure has to come from what follows.
  for (std::size_t i = 2; i < 40; ++i) garbage[i] = 0x00;  // headers wiped
  for (const Bytes* b : std::initializer_list<const Bytes*>{&truncated, &headerOnly, &garbage}) EXPECT_FALSE(DecodeJpeg(*b));
  EXPECT_FALSE(DecodeJpeg({}));
  ImageLimits small;
  // One less than the picture's width of 64.
  small.maxWidth = 63;
  EXPECT_FALSE(DecodeJpeg(jpg, small));
  // Back to the defaults, so that the byte limit alone can cause the next refusal.
  small = ImageLimits{};
  small.maxBytes = jpg.size() - 1;
  EXPECT_FALSE(DecodeJpeg(jpg, small));
  // The untouched file decodes under default limits, which shows that the two refusals above came
  // from the limits.
  EXPECT_TRUE(DecodeJpeg(jpg));
}

}  // namespace
