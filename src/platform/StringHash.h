// StringHash: a hash for the short keyword and key strings that the panel looks up by the
// thousand (dictionary keys, main keywords): eight bytes at a time, multiplied in, then
// mixed so that the low bits that pick a bucket depend on every byte; and StringKeyTable,
// a grow-only table by such keys.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// A table from string keys to values that only ever grows (or is emptied whole): open
// addressing with linear probing in a table of a power-of-two size kept at most half
// full, so a look-up hashes once and mostly compares one key.
template <typename T>
class StringKeyTable {
public:
    // The value kept for key; null when there is none.
    const T* find(std::string_view key) const {
        if (slots_.empty()) return nullptr;
        const std::size_t hash = stringHash(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask; slots_[at].used; at = (at + 1) & mask) {
            if (slots_[at].hash == hash && slots_[at].key == key) return &slots_[at].value;
        }
        return nullptr;
    }
    // Keeps value for a key the table does not hold yet.
    void add(std::string_view key, T value) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const std::size_t hash = stringHash(key);
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash & mask;
        while (slots_[at].used) at = (at + 1) & mask;
        slots_[at] = Slot{true, hash, std::string(key), std::move(value)};
        ++count_;
    }
    std::size_t size() const { return count_; }
    void clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        bool used = false;
        std::size_t hash = 0;
        std::string key;
        T value{};
    };
    void grow() {
        std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t at = slot.hash & mask;
            while (slots_[at].used) at = (at + 1) & mask;
            slots_[at] = std::move(slot);
        }
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace halden
