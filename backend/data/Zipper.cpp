/*
 * Converts between raw bytes and packed text, and moves either form to and from files. Packing
 * puts a four-byte length before the bzip2 stream and encodes both together as Base64; unpacking
 * undoes these steps in reverse and checks each one before going on. The file operations are thin
 * layers over these two paths and share one reader and one writer. Errors travel through an
 * optional string pointer, and the first step that fails ends the chain.
 */
#include "backend/data/Zipper.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/data/Base64.h"
#include "platform/engine/AtomicFile.h"
#include "platform/data/Bzip2.h"
#include "platform/text/Utf8.h"

namespace KelvraSDK {
namespace {

// The error pointer may be null; the text is then dropped and the caller still gets the false
// result.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::optional<std::string> NoText(std::string* error, std::string text) {
  Fail(error, std::move(text));
  return std::nullopt;
}

}  // namespace

std::string Zipper::ZipString(std::string_view sBuffer) {
  return ZipBytes({reinterpret_cast<const std::uint8_t*>(sBuffer.data()), sBuffer.size()});
}

std::string Zipper::ZipBytes(std::span<const std::uint8_t> sBuffer) {
  // The length is stored lowest byte first: 300 bytes give 44, 1, 0, 0, since 300 = 1 * 256 + 44.
  // It counts the bytes before compression.
  const auto length = static_cast<std::uint32_t>(static_cast<std::int32_t>(sBuffer.size()));
  std::vector<std::uint8_t> packed = {
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  const auto stream = eng::Bzip2Compress(sBuffer, 9);
  packed.insert(packed.end(), stream.begin(), stream.end());
  return eng::Base64Encode(packed);
}

std::optional<std::string> Zipper::UnzipString(std::string_view compbytes, std::string* error) {
  auto bytes = eng::Base64Decode(compbytes);
  if (!bytes) return NoText(error, "the packed text is not Base64");
  // Guards the four index reads below and the subspan(4) after them. Exactly four bytes pass this
  // test and leave an empty stream.
  if (bytes->size() < 4) return NoText(error, "the packed text has no length");
  const std::uint32_t raw = static_cast<std::uint32_t>((*bytes)[0]) |
                            static_cast<std::uint32_t>((*bytes)[1]) << 8 |
                            static_cast<std::uint32_t>((*bytes)[2]) << 16 |
                            static_cast<std::uint32_t>((*bytes)[3]) << 24;
  const auto length = static_cast<std::int32_t>(raw);
  // Must come before the cast to size_t, which would turn a negative length into a huge one.
  if (length < 0) return NoText(error, "the packed length is negative");
  // Checked before decompression starts, because the announced length is also the output size
  // asked of the decompressor.
  if (static_cast<std::size_t>(length) > maxUnpackedBytes)
    return NoText(error, "the packed length " + std::to_string(length) + " is above the limit of " +
                             std::to_string(maxUnpackedBytes) + " bytes");
  auto payload = eng::Bzip2DecompressPrefix(std::span(*bytes).subspan(4), static_cast<std::size_t>(length));
  if (!payload) return NoText(error, "the packed stream is not valid bzip2");
  if (payload->size() < static_cast<std::size_t>(length))
    return NoText(error, "the packed stream ends before its length");
  // The length was compared on the raw bytes; the returned text is what SanitizeUtf8 makes of
  // them. This path is therefore for text, not for arbitrary binary payloads.
  std::string text = eng::SanitizeUtf8(
      std::string_view(reinterpret_cast<const char*>(payload->data()), payload->size()));
  return text;
}

bool Zipper::ZipAndSaveData(const std::filesystem::path& filePath, std::span<const std::uint8_t> data,
                            std::string* error) {
  return WriteFile(filePath, ZipBytes(data), error);
}

bool Zipper::UnzipAndSaveData(const std::filesystem::path& filePath, std::string_view data,
                              std::string* error) {
  auto text = UnzipString(data, error);
  if (!text) return false;
  return WriteFile(filePath, *text, error);
}

bool Zipper::UnzipAndSaveFile(const std::filesystem::path& sourcePath,
                              const std::filesystem::path& destinationPath, std::string* error) {
  // Read with asByte true, so a leading byte-order mark stays in the text handed to the Base64
  // decoder.
  auto packed = ReadPackedFile(sourcePath, true, error);
  if (!packed) {
    // ReadPackedFile writes no reason for a missing file but does for a failed read, so an empty
    // error here stands for the missing file.
    if (error && error->empty()) *error = "the file does not exist: " + sourcePath.string();
    return false;
  }
  return UnzipAndSaveData(destinationPath, *packed, error);
}

std::optional<std::string> Zipper::ReadPackedFile(const std::filesystem::path& source, bool asByte,
                                                  std::string* error) {
  std::error_code ec;
  // The error_code form returns false instead of throwing when the path cannot be examined, so
  // that case also counts as a missing file.
  if (!std::filesystem::exists(source, ec)) return std::nullopt;
  std::ifstream in(source, std::ios::binary);
  if (!in) return NoText(error, "the file cannot be read: " + source.string());
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return NoText(error, "the file cannot be read: " + source.string());
  // rfind with position 0 can match only at the start, which makes it a prefix test that does not
  // search the rest of the content.
  if (!asByte && content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  return eng::SanitizeUtf8(content);
}

bool Zipper::WriteFile(const std::filesystem::path& path, std::string_view content, std::string* error) {
  // A kill mid-write leaves the old file or the new one, never a cut one.
  if (!eng::AtomicFile::Write(path, content)) return Fail(error, "the file cannot be written: " + path.string());
  return true;
}

}  // namespace KelvraSDK
