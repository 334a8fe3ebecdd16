// A binary property list that is small on disk and huge once every reference is copied:
// an array of `width` references to one array of `width` references to one string of
// `length` ASCII characters, so width * width strings in all. With width 1670 and length
// 86 it takes 3,483 bytes and stands for about 2.8 million strings.
#pragma once

#include <cstdint>
#include <string>

namespace halden::test {

inline std::string sharedReferenceList(std::size_t width, std::size_t length) {
    std::string s = "bplist00";
    auto put = [&s](std::uint64_t v, int bytes) {
        for (int k = bytes - 1; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    // A marker with its count: in the low nibble below 15, else as a following integer.
    auto marker = [&](unsigned type, std::size_t count) {
        if (count < 15) return put((type << 4) | count, 1);
        put((type << 4) | 0xF, 1);
        const int bytes = count < 256 ? 1 : 2;
        put(bytes == 1 ? 0x10 : 0x11, 1);  // an integer of that many bytes
        put(count, bytes);
    };
    std::uint64_t offsets[3];
    for (std::uint64_t object = 0; object < 2; ++object) {
        offsets[object] = s.size();
        marker(0xA, width);
        for (std::size_t i = 0; i < width; ++i) put(object + 1, 1);
    }
    offsets[2] = s.size();
    marker(0x5, length);
    s.append(length, 'x');
    const std::uint64_t table = s.size();
    for (auto o : offsets) put(o, 2);
    s.append(6, '\0');
    put(2, 1);  // offset size
    put(1, 1);  // reference size
    put(3, 8);  // objects
    put(0, 8);  // root
    put(table, 8);
    return s;
}

}  // namespace halden::test
