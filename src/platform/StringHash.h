// StringHash: a hash for the short keyword and key strings that the panel looks up by the
// thousand (dictionary keys, main keywords): eight bytes at a time, multiplied in, then
// mixed so that the low bits that pick a bucket depend on every byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace halden {

inline std::size_t stringHash(std::string_view text) noexcept {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = text.size() * kMultiplier;
    const char* at = text.data();
    std::size_t left = text.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        hash = (std::rotl(hash, 5) ^ word) * kMultiplier;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, left);
        hash = (std::rotl(hash, 5) ^ word) * kMultiplier;
    }
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    hash ^= hash >> 32;
    return static_cast<std::size_t>(hash);
}

// The hasher of unordered containers keyed by std::string.
struct StringHash {
    std::size_t operator()(const std::string& text) const noexcept { return stringHash(text); }
};

}  // namespace halden
