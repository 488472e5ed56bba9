#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace norvex::veyra
{

/** Standard Base64 with "=" padding. Thread: any. */
std::string base64Encode(const uint8_t* bytes, size_t n);

/** Reads the standard and the URL-safe alphabet, even mixed; the first "=" ends the text. False on any
    other character; leftover bits of an incomplete group are dropped. Thread: any. */
bool base64Decode(const std::string& text, std::vector<uint8_t>& out);

/** FNV-1a 32-bit over the text's bytes: how relays and media frames name a member. Thread: any. */
uint32_t peerTag(const std::string& text) noexcept;

} // namespace norvex::veyra
