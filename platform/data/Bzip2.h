#pragma once
// bzip2 on libbz2: the standard .bz2 stream, with its "BZh" + block-size digit header.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace eng {

// One complete stream, block size level 9 (900 kB blocks), the level the packed texts use.
std::vector<std::uint8_t> Bzip2Compress(std::span<const std::uint8_t> data);
// blockSize100k is 1..9; anything else is a programming fault (std::invalid_argument).
std::vector<std::uint8_t> Bzip2Compress(std::span<const std::uint8_t> data, int blockSize100k);

// The whole payload of one stream, or of several streams one after the other, as the bzip2
// tool reads them. No value when the data is not bzip2, fails a check, ends before its stream
// end, has other bytes after it, or would give more than maxOutput bytes.
std::optional<std::vector<std::uint8_t>> Bzip2Decompress(std::span<const std::uint8_t> data,
                                                          std::size_t maxOutput);

// Reads the first stream only until `count` bytes are out or the stream ends, whichever is
// first; anything later, in the stream or after it, is not looked at. The result is shorter
// than `count` when the stream ends early. No value when the data fails before that point
// (not bzip2, a failed check, input cut off before the stream end). Memory grows with what
// is actually decoded, not with `count`.
std::optional<std::vector<std::uint8_t>> Bzip2DecompressPrefix(std::span<const std::uint8_t> data,
                                                                std::size_t count);

}  // namespace eng
