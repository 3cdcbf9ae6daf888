#pragma once
// Packed text: Base64 of a little-endian int32 payload length followed by one bzip2 stream
// (block size level 9) of the payload. The version record, the localization table and the
// banner caches come in this form.
//
// Unpacking reads outside data, so it is bounded: the announced length must lie between 0 and
// maxUnpackedBytes, and a stream that ends before that length is an error (never padded).
// Failures come back as no value with the reason in `error`; nothing throws.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

class Zipper {
 public:
  // Setting: the largest payload an unpacked text may announce. What the game receives in this
  // form is far smaller; the bound keeps a tiny hostile text from costing much memory or time.
  static inline std::size_t maxUnpackedBytes = 4u << 20;

  static std::string ZipString(std::string_view sBuffer);
  static std::string ZipBytes(std::span<const std::uint8_t> sBuffer);
  static std::optional<std::string> UnzipString(std::string_view compbytes, std::string* error = nullptr);

  // The unpacked text read as JSON into a T.
  template <class T>
  static std::optional<T> LoadData(std::string_view data, std::string* error = nullptr) {
    auto text = UnzipString(data, error);
    if (!text) return std::nullopt;
    std::string problem;
    auto value = JsonMapper::ReadText<T>(*text, &problem);
    if (!value && error) *error = "the unpacked text does not read as the record: " + problem;
    return value;
  }

  // No value and an empty error when the file does not exist. asByte: the file's bytes are
  // taken as they are (a byte-order mark then fails the Base64); otherwise a leading UTF-8
  // byte-order mark is skipped.
  template <class T>
  static std::optional<T> LoadDataFromFile(const std::filesystem::path& source, bool asByte,
                                           std::string* error = nullptr) {
    if (error) error->clear();
    auto text = ReadPackedFile(source, asByte, error);
    if (!text) return std::nullopt;
    return LoadData<T>(*text, error);
  }

  template <class T>
  static bool SaveObject(const std::filesystem::path& filePath, const T& data,
                         std::string* error = nullptr) {
    return WriteFile(filePath, ZipString(eng::DumpJson(JsonMapper::Write(data))), error);
  }
  static bool ZipAndSaveData(const std::filesystem::path& filePath, std::span<const std::uint8_t> data,
                             std::string* error = nullptr);
  // Unpacks first; nothing is written when unpacking fails.
  static bool UnzipAndSaveData(const std::filesystem::path& filePath, std::string_view data,
                               std::string* error = nullptr);
  static bool UnzipAndSaveFile(const std::filesystem::path& sourcePath,
                               const std::filesystem::path& destinationPath,
                               std::string* error = nullptr);

 private:
  static std::optional<std::string> ReadPackedFile(const std::filesystem::path& source, bool asByte,
                                                   std::string* error);
  static bool WriteFile(const std::filesystem::path& path, std::string_view content, std::string* error);
};

}  // namespace KelvraSDK
