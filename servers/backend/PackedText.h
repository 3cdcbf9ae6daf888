#pragma once
// The packed text the client unpacks: Base64 of a little-endian int32 payload length followed
// by one bzip2 stream (block size level 9) of the payload.
#include <string>
#include <string_view>

namespace srv {

std::string PackText(std::string_view text);

}  // namespace srv
