#include "platform/data/Bzip2.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace eng {

namespace {

constexpr std::size_t kChunk = 1 << 16;

unsigned int ClampUInt(std::size_t n) { return static_cast<unsigned int>(std::min<std::size_t>(n, UINT_MAX)); }

// "BZh" and the block size digit: checked up front so that even a zero-byte read rejects
// data that is not bzip2.
bool HasMagic(std::span<const std::uint8_t> d) {
  return d.size() >= 4 && d[0] == 'B' && d[1] == 'Z' && d[2] == 'h' && d[3] >= '1' && d[3] <= '9';
}

// Decodes stream after stream from `data`. With `firstOnly`, stops after the first stream
// end; `limit` is the most bytes wanted. Sets `overflow` when more than `limit` would come.
std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> data, std::size_t limit,
                                                bool firstOnly, bool& overflow) {
  overflow = false;
  std::vector<std::uint8_t> out;
  std::size_t pos = 0;
  bool anyStream = false;
  while (true) {
    if (pos == data.size()) {
      if (!anyStream) return std::nullopt;  // empty input is not a stream
      return out;
    }
    if (!HasMagic(data.subspan(pos))) return std::nullopt;
    bz_stream s{};
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) throw std::bad_alloc();
    bool streamEnd = false;
    while (!streamEnd) {
      if (firstOnly && out.size() == limit) {
        BZ2_bzDecompressEnd(&s);
        return out;
      }
      // Without firstOnly, room for one byte more tells "exactly at the limit" from "over it".
      std::size_t room = (limit - out.size()) + (firstOnly ? 0 : 1);
      std::size_t grow = std::min(room, kChunk);
      std::size_t before = out.size();
      // Grow by doubling, but never past what may come out: memory stays near the limit.
      if (before + grow > out.capacity())
        out.reserve(std::min(std::max(out.capacity() * 2, before + grow), limit + (firstOnly ? 0 : 1)));
      out.resize(before + grow);
      s.next_in = const_cast<char*>(reinterpret_cast<const char*>(data.data() + pos));
      s.avail_in = ClampUInt(data.size() - pos);
      s.next_out = reinterpret_cast<char*>(out.data() + before);
      s.avail_out = static_cast<unsigned int>(grow);
      const unsigned int inBefore = s.avail_in;
      int rc = BZ2_bzDecompress(&s);
      pos += inBefore - s.avail_in;
      out.resize(before + (grow - s.avail_out));
      if (rc == BZ_STREAM_END) {
        streamEnd = true;
      } else if (rc != BZ_OK) {
        BZ2_bzDecompressEnd(&s);
        return std::nullopt;
      } else if (inBefore == s.avail_in && out.size() == before) {
        // No progress: the input ends inside the stream.
        BZ2_bzDecompressEnd(&s);
        return std::nullopt;
      }
      if (!firstOnly && out.size() > limit) {
        BZ2_bzDecompressEnd(&s);
        overflow = true;
        return std::nullopt;
      }
    }
    BZ2_bzDecompressEnd(&s);
    anyStream = true;
    if (firstOnly) return out;
  }
}

}  // namespace

std::vector<std::uint8_t> Bzip2Compress(std::span<const std::uint8_t> data) { return Bzip2Compress(data, 9); }

std::vector<std::uint8_t> Bzip2Compress(std::span<const std::uint8_t> data, int blockSize100k) {
  if (blockSize100k < 1 || blockSize100k > 9) throw std::invalid_argument("bzip2 block size must be 1..9");
  bz_stream s{};
  if (BZ2_bzCompressInit(&s, blockSize100k, 0, 0) != BZ_OK) throw std::bad_alloc();
  std::vector<std::uint8_t> out;
  out.reserve(data.size() / 2 + 64);
  std::size_t pos = 0;
  int rc = BZ_RUN_OK;
  do {
    unsigned int take = ClampUInt(data.size() - pos);
    s.next_in = const_cast<char*>(reinterpret_cast<const char*>(data.data() + pos));
    s.avail_in = take;
    const bool last = pos + take == data.size();
    std::size_t before = out.size();
    out.resize(before + kChunk);
    s.next_out = reinterpret_cast<char*>(out.data() + before);
    s.avail_out = kChunk;
    rc = BZ2_bzCompress(&s, last ? BZ_FINISH : BZ_RUN);
    pos += take - s.avail_in;
    out.resize(before + (kChunk - s.avail_out));
    if (rc != BZ_RUN_OK && rc != BZ_FINISH_OK && rc != BZ_STREAM_END) {
      BZ2_bzCompressEnd(&s);
      throw std::runtime_error("bzip2 compression failed");  // only on a libbz2 fault
    }
  } while (rc != BZ_STREAM_END);
  BZ2_bzCompressEnd(&s);
  return out;
}

std::optional<std::vector<std::uint8_t>> Bzip2Decompress(std::span<const std::uint8_t> data,
                                                          std::size_t maxOutput) {
  bool overflow = false;
  if (maxOutput == SIZE_MAX) --maxOutput;  // keeps the one-byte probe from wrapping
  return Decode(data, maxOutput, false, overflow);
}

std::optional<std::vector<std::uint8_t>> Bzip2DecompressPrefix(std::span<const std::uint8_t> data,
                                                                std::size_t count) {
  bool overflow = false;
  return Decode(data, count, true, overflow);
}

}  // namespace eng
