#include "platform/PropertyList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/LibPlist.h"
#include "platform/Settings.h"
#include "platform/SystemLog.h"

namespace halden::PropertyList {
namespace {

// Seconds between 1970-01-01 and 2001-01-01, the property-list epoch.
constexpr double kEpochOffset = 978307200.0;

struct PlistDeleter {
    void operator()(plist_t p) const { libplist::api().free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

bool fromPlist(const libplist::Api& lib, plist_t node, int depth, Value& out) {
    if (depth > kMaxDepth) return false;
    switch (lib.getNodeType(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        lib.getBoolVal(node, &b);
        out = Value(b != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        lib.getUintVal(node, &u);
        // libplist keeps negative integers as their two's-complement pattern.
        out = Value(static_cast<long long>(u));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        lib.getRealVal(node, &d);
        out = Value(d);
        return true;
    }
    case PLIST_STRING: {
        // Read in place: a device list holds hundreds of thousands of strings.
        uint64_t len = 0;
        const char* s = lib.getStringPtr(node, &len);
        out = Value(s ? std::string(s, len) : std::string());
        return true;
    }
    case PLIST_KEY: {
        char* s = nullptr;
        lib.getKeyVal(node, &s);
        out = Value(std::string(s ? s : ""));
        std::free(s);
        return true;
    }
    case PLIST_DATA: {
        uint64_t len = 0;
        const auto* d = reinterpret_cast<const uint8_t*>(lib.getDataPtr(node, &len));
        out = Value(d ? Data(d, d + len) : Data());
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        lib.getDateVal(node, &sec, &usec);
        out = Value(Date{kEpochOffset + sec + usec / 1e6});
        return true;
    }
    case PLIST_ARRAY: {
        Array arr;
        arr.reserve(lib.arrayGetSize(node));
        plist_array_iter it = nullptr;
        lib.arrayNewIter(node, &it);
        bool ok = true;
        for (plist_t item = nullptr; ok && it;) {
            lib.arrayNextItem(node, it, &item);
            if (!item) break;
            ok = fromPlist(lib, item, depth + 1, arr.emplace_back());
        }
        std::free(it);
        if (!ok) return false;
        out = Value(std::move(arr));
        return true;
    }
    case PLIST_DICT: {
        Dict dict;
        plist_dict_iter it = nullptr;
        lib.dictNewIter(node, &it);
        bool ok = true;
        while (it) {
            char* key = nullptr;
            plist_t val = nullptr;
            lib.dictNextItem(node, it, &key, &val);
            if (!key) break;
            Value v;
            if (val && !fromPlist(lib, val, depth + 1, v)) ok = false;
            if (ok) dict.add(key, std::move(v));
            std::free(key);
            if (!ok) break;
        }
        std::free(it);
        if (!ok) return false;
        out = Value(std::move(dict));
        return true;
    }
    default:
        out = Value();
        return true;
    }
}

plist_t toPlist(const libplist::Api& lib, const Value& v, int depth) {
    if (depth > kMaxDepth) return nullptr;
    switch (v.type()) {
    case Value::Type::None: return nullptr;
    case Value::Type::String: return lib.newString(v.string()->c_str());
    case Value::Type::Boolean: return lib.newBool(*v.boolean() ? 1 : 0);
    case Value::Type::Integer: return lib.newUint(static_cast<uint64_t>(*v.integer()));
    case Value::Type::Real: return lib.newReal(*v.real());
    case Value::Type::Date: {
        double rel = v.date()->secondsSince1970 - kEpochOffset;
        double sec = std::floor(rel);
        return lib.newDate(static_cast<int32_t>(sec), static_cast<int32_t>((rel - sec) * 1e6));
    }
    case Value::Type::Data: {
        const Data& d = *v.data();
        return lib.newData(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Array: {
        plist_t arr = lib.newArray();
        for (auto& e : *v.array()) {
            if (e.isNone()) continue;
            plist_t child = toPlist(lib, e, depth + 1);
            if (!child) {
                lib.free(arr);
                return nullptr;
            }
            lib.arrayAppendItem(arr, child);
        }
        return arr;
    }
    case Value::Type::Dict: {
        plist_t dict = lib.newDict();
        for (auto& [k, e] : *v.dict()) {
            if (e.isNone()) continue;
            plist_t child = toPlist(lib, e, depth + 1);
            if (!child) {
                lib.free(dict);
                return nullptr;
            }
            lib.dictSetItem(dict, k.c_str(), child);
        }
        return dict;
    }
    }
    return nullptr;
}

// ---- Pre-scan ------------------------------------------------------------------------
//
// libplist builds its tree recursively from binary input and frees every tree
// recursively, so input nested many thousands of levels deep overflows the stack inside
// the library before fromPlist() could refuse it. Binary input also names shared objects
// by reference, and libplist copies a shared object at every reference: a few kilobytes
// can stand for gigabytes of copies. The scans below look at the bytes without recursion
// and refuse such input before libplist sees it: too deep, or costing more than the
// budget once every reference is copied. Their depth bounds lie a little above kMaxDepth,
// so they never refuse for depth what fromPlist() would accept.

// Nesting the scans allow: the container depth fromPlist() accepts, the <plist> element
// and a leaf element, with room to spare.
constexpr std::size_t kScanDepthLimit = kMaxDepth + 8;

enum class Scan { Accepted, Malformed, OverBudget };

bool isBinary(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "bplist00", 8) == 0; }

// The element nesting and the cost of XML text, counted the way libplist's own reader
// walks it: processing instructions, comments, DOCTYPE and CDATA sections hold no
// elements; a tag runs to the next '<' or '>' and is empty when '/' precedes its '>'.
// Every element counts as a value and all text outside tags as string bytes (entities
// only shrink it), so the count is a bound above the result.
Scan scanXml(std::string_view b, std::uint64_t budget) {
    std::size_t depth = 0;
    std::uint64_t elements = 0;
    std::uint64_t text = 0;
    std::size_t i = 0;
    const std::size_t n = b.size();
    auto skipPast = [&](std::string_view end) {
        std::size_t at = b.find(end, i);
        i = at == std::string_view::npos ? n : at + end.size();
    };
    while (i < n) {
        std::size_t lt = b.find('<', i);
        if (lt == std::string_view::npos) break;
        text += lt - i;
        i = lt + 1;
        const std::string_view rest = b.substr(i);
        if (rest.starts_with("?")) {
            skipPast("?>");
        } else if (rest.starts_with("!--")) {
            i += 3;
            skipPast("-->");
        } else if (rest.starts_with("![CDATA[")) {
            i += 8;
            const std::size_t from = i;
            skipPast("]]>");
            text += i - from;
        } else if (rest.starts_with("!DOCTYPE")) {
            std::size_t gt = b.find_first_of("[>", i);
            if (gt != std::string_view::npos && b[gt] == '[') {
                i = gt;
                skipPast("]>");
            } else {
                i = gt == std::string_view::npos ? n : gt + 1;
            }
        } else if (rest.starts_with("/")) {
            if (depth > 0) --depth;
            const void* gt = std::memchr(b.data() + i, '>', n - i);
            i = gt ? static_cast<std::size_t>(static_cast<const char*>(gt) - b.data()) + 1 : n;
        } else {
            std::size_t end = i;
            while (end < n && b[end] != '<' && b[end] != '>') ++end;
            if (end == n) break;
            ++elements;
            bool empty = b[end] == '>' && end > i && b[end - 1] == '/';
            if (!empty && ++depth > kScanDepthLimit) return Scan::Malformed;
            i = b[end] == '>' ? end + 1 : end;
        }
    }
    // Both counts are below the input size, so the sum cannot overflow.
    return elements * kValueBytes + text > budget ? Scan::OverBudget : Scan::Accepted;
}

std::uint64_t readBigEndian(const unsigned char* p, std::size_t width) {
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < width; ++k) v = (v << 8) | p[k];
    return v;
}

// Walks the object graph of a binary list without recursion and answers whether its
// height stays within kScanDepthLimit and its cost, every reference expanded, within
// budget. Input that cannot be walked (bad trailer, offsets, lengths or references, a
// cycle) is refused too: libplist refuses it as well.
Scan scanBinary(std::string_view b, std::uint64_t budget) {
    const auto* data = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t size = b.size();
    if (size < 8 + 32 + 1) return Scan::Malformed;
    const unsigned char* trailer = data + size - 32;
    const std::size_t offsetSize = trailer[6];
    const std::size_t refSize = trailer[7];
    const std::uint64_t count = readBigEndian(trailer + 8, 8);
    const std::uint64_t root = readBigEndian(trailer + 16, 8);
    const std::uint64_t tableAt = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return Scan::Malformed;
    const std::size_t objectsEnd = size - 32;
    if (count == 0 || root >= count || tableAt < 8 || tableAt >= objectsEnd) return Scan::Malformed;
    if (count > (objectsEnd - tableAt) / offsetSize) return Scan::Malformed;
    const unsigned char* const areaEnd = data + tableAt;

    // The marker of object i: its type, and for data, strings and containers the number
    // of elements (bytes, characters or references) and where they start.
    struct Head {
        unsigned type = 0;
        std::uint64_t length = 0;
        const unsigned char* body = nullptr;
    };
    auto readHead = [&](std::uint64_t i, Head& h) {
        std::uint64_t at = readBigEndian(data + tableAt + i * offsetSize, offsetSize);
        if (at < 8 || at >= tableAt) return false;
        const unsigned char* p = data + at;
        h.type = *p >> 4;
        h.length = *p & 0x0F;
        ++p;
        std::uint64_t unit = 0;
        switch (h.type) {
        case 0x4:
        case 0x5: unit = 1; break;
        case 0x6: unit = 2; break;
        case 0xA:
        case 0xC: unit = refSize; break;
        case 0xD: unit = 2 * refSize; break;
        default: return true;
        }
        if (h.length == 0x0F) {
            if (p >= areaEnd || (*p >> 4) != 0x1) return false;
            std::size_t width = std::size_t{1} << (*p & 0x0F);
            ++p;
            if (width > 8 || static_cast<std::size_t>(areaEnd - p) < width) return false;
            h.length = readBigEndian(p, width);
            p += width;
        }
        if (h.length > static_cast<std::uint64_t>(areaEnd - p) / unit) return false;
        h.body = p;
        return true;
    };

    // True when object i is a string holding a NUL character (ASCII or UTF-16 form), or
    // cannot be read.
    auto keyHoldsNul = [&](std::uint64_t i) {
        Head h;
        if (!readHead(i, h)) return true;
        if (h.type == 0x5) return std::memchr(h.body, 0, h.length) != nullptr;
        if (h.type != 0x6) return false;
        for (std::uint64_t c = 0; c < h.length; ++c) {
            if (h.body[2 * c] == 0 && h.body[2 * c + 1] == 0) return true;
        }
        return false;
    };

    // The cost of object i without its children: one value, and the UTF-8 bytes of a
    // string (up to three per UTF-16 unit) or the bytes of data.
    auto ownCost = [](const Head& h) -> std::uint64_t {
        switch (h.type) {
        case 0x4:
        case 0x5: return kValueBytes + h.length;
        case 0x6: return kValueBytes + 3 * h.length;
        default: return kValueBytes;
        }
    };

    enum : std::uint8_t { kNew, kOpen, kDone };
    std::vector<std::uint8_t> state(count, kNew);
    std::vector<std::uint16_t> height(count, 0);
    std::vector<std::uint64_t> cost(count, 0);
    struct Frame {
        std::uint64_t object;
        const unsigned char* refs;
        std::uint64_t n;
        std::uint64_t next;
    };
    std::vector<Frame> stack;
    // Reads object i; a container gets a frame on the stack, a leaf is done at once.
    auto open = [&](std::uint64_t i) {
        Head h;
        if (!readHead(i, h)) return Scan::Malformed;
        cost[i] = ownCost(h);
        if (cost[i] > budget) return Scan::OverBudget;
        if (h.type != 0xA && h.type != 0xC && h.type != 0xD) {
            state[i] = kDone;
            return Scan::Accepted;
        }
        // libplist asserts that a dictionary key holds no NUL character: refuse such keys.
        if (h.type == 0xD) {
            for (std::uint64_t k = 0; k < h.length; ++k) {
                std::uint64_t key = readBigEndian(h.body + k * refSize, refSize);
                if (key >= count || keyHoldsNul(key)) return Scan::Malformed;
            }
        }
        if (stack.size() >= kScanDepthLimit) return Scan::Malformed;
        state[i] = kOpen;
        stack.push_back({i, h.body, h.type == 0xD ? 2 * h.length : h.length, 0});
        return Scan::Accepted;
    };
    // Folds a completed child into its parent. Both costs are within budget, so the sum
    // cannot overflow.
    auto fold = [&](std::uint64_t parent, std::uint64_t child) {
        height[parent] = std::max<std::uint16_t>(height[parent], static_cast<std::uint16_t>(height[child] + 1));
        if (height[parent] > kScanDepthLimit) return Scan::Malformed;
        cost[parent] += cost[child];
        return cost[parent] > budget ? Scan::OverBudget : Scan::Accepted;
    };
    if (Scan s = open(root); s != Scan::Accepted) return s;
    while (!stack.empty()) {
        Frame& f = stack.back();
        const std::uint64_t parent = f.object;
        if (f.next == f.n) {
            state[parent] = kDone;
            stack.pop_back();
            if (stack.empty()) break;
            if (Scan s = fold(stack.back().object, parent); s != Scan::Accepted) return s;
            continue;
        }
        const std::uint64_t child = readBigEndian(f.refs + f.next * refSize, refSize);
        ++f.next;
        if (child >= count || state[child] == kOpen) return Scan::Malformed;
        if (state[child] == kNew) {
            if (Scan s = open(child); s != Scan::Accepted) return s;
            if (state[child] == kOpen) continue;  // its frame is on top now
        }
        if (Scan s = fold(parent, child); s != Scan::Accepted) return s;
    }
    return Scan::Accepted;
}

// ---- Direct XML reading ------------------------------------------------------------
//
// The description files are XML lists of one plain form: a declaration, a DOCTYPE, one
// <plist> holding dictionaries, arrays, keys, strings, decimal integers, reals, <true/>
// and <false/>, comments between elements, the five named entities and character
// references in text. That form is read straight into values, without libplist's tree
// between; anything outside it (CDATA, dates, data, comments within text, attributes on
// values, carriage returns, NUL or surrogate references, integers libplist reads in
// another base, the reference dictionaries of keyed archives) makes the reader give up,
// and libplist reads the input instead.
// Where the reader succeeds, its value is the one libplist and fromPlist() give.
class DirectXmlReader {
public:
    explicit DirectXmlReader(std::string_view bytes)
        : b_(bytes), nextAmpersand_(find('&', 0)), nextReturn_(find('\r', 0)) {}

    // The document's value; none when the reader gives up.
    bool document(Value& out) {
        if (plist(out)) return true;
        out = Value();
        return false;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

    // The position of the first c at or after from; the end of the input when there is none.
    std::size_t find(char c, std::size_t from) const {
        const void* at = std::memchr(b_.data() + from, c, b_.size() - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - b_.data()) : b_.size();
    }
    // The position of the next c at or after the reader, kept in next between calls: the
    // reader only moves forward, so the input is searched for c once in all.
    std::size_t upcoming(char c, std::size_t& next) const {
        if (next < i_) next = find(c, i_);
        return next;
    }

    bool plist(Value& out) {
        skipSpace();
        if (accept("<?xml")) {
            if (!skipPast("?>")) return false;
            skipSpace();
        }
        if (accept("<!DOCTYPE")) {
            const std::size_t gt = b_.find_first_of("[<>", i_);
            if (gt == std::string_view::npos || b_[gt] != '>') return false;
            i_ = gt + 1;
            skipSpace();
        }
        if (!accept("<plist")) return false;
        const std::size_t gt = b_.find_first_of("<>", i_);
        if (gt == std::string_view::npos || b_[gt] != '>' || b_[gt - 1] == '/') return false;
        i_ = gt + 1;
        skipSpace();
        if (!value(0, out)) return false;
        skipSpace();
        if (!accept("</plist>")) return false;
        skipSpace();
        return i_ == b_.size();
    }

    // Skips white space and the comments between elements.
    void skipSpace() {
        skipBlanks();
        if (at("<!--")) skipComments();
    }
    void skipBlanks() {
        const char* p = b_.data() + i_;
        const char* const end = b_.data() + b_.size();
        while (p != end && isSpace(*p)) ++p;
        i_ = static_cast<std::size_t>(p - b_.data());
    }
    // Comments and the white space between them, the reader standing at a comment. Rare,
    // so kept out of line: skipSpace() then stays small enough to inline into the loops.
    [[gnu::noinline]] void skipComments() {
        do {
            const std::size_t end = b_.find("-->", i_ + 4);
            if (end == std::string_view::npos) return;  // left for value() to give up on
            i_ = end + 3;
            skipBlanks();
        } while (at("<!--"));
    }
    bool at(std::string_view token) const {
        return b_.size() - i_ >= token.size() && std::memcmp(b_.data() + i_, token.data(), token.size()) == 0;
    }
    bool accept(std::string_view token) {
        if (!at(token)) return false;
        i_ += token.size();
        return true;
    }
    bool skipPast(std::string_view token) {
        const std::size_t at = b_.find(token, i_);
        if (at == std::string_view::npos) return false;
        i_ = at + token.size();
        return true;
    }

    // The text up to the next '<', entities decoded, and the reader stands at the '<'; the
    // caller takes the closing tag. None when the text lies outside the plain form. Text
    // with entities is decoded into a buffer of the reader, valid until the next text.
    std::optional<std::string_view> text() {
        const std::size_t lt = find('<', i_);
        if (upcoming('\r', nextReturn_) < lt) return std::nullopt;
        const bool entity = upcoming('&', nextAmpersand_) < lt;
        const std::string_view raw = b_.substr(i_, lt - i_);
        i_ = lt;
        if (!entity) return raw;
        if (!decode(raw, decoded_)) return std::nullopt;
        return decoded_;
    }

    // Text with the five named entities and character references replaced.
    static bool decode(std::string_view raw, std::string& out) {
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        out.clear();
        for (std::size_t k = 0; k < raw.size();) {
            const std::size_t amp = std::min(raw.find('&', k), raw.size());
            out.append(raw, k, amp - k);
            k = amp;
            if (k == raw.size()) break;
            if (raw.substr(k).starts_with("&#")) {
                if (!characterReference(raw, k, out)) return false;
                continue;
            }
            const auto* entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                              [&](const auto& e) { return raw.substr(k).starts_with(e.first); });
            if (entity == std::end(kEntities)) return false;
            out += entity->second;
            k += entity->first.size();
        }
        return true;
    }

    // "&#N;" or "&#xH;" at raw[k] as UTF-8; k ends after it. Code points outside Unicode's
    // scalar values (NUL and surrogates included) make the reader give up.
    static bool characterReference(std::string_view raw, std::size_t& k, std::string& out) {
        std::size_t at = k + 2;
        const bool hex = at < raw.size() && raw[at] == 'x';
        if (hex) ++at;
        const std::size_t semicolon = raw.find(';', at);
        if (semicolon == std::string_view::npos || semicolon == at || semicolon - at > 6) return false;
        std::uint32_t c = 0;
        for (std::size_t d = at; d < semicolon; ++d) {
            const char ch = raw[d];
            int digit = -1;
            if (ch >= '0' && ch <= '9') digit = ch - '0';
            else if (hex && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
            else if (hex && ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
            if (digit < 0) return false;
            c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        k = semicolon + 1;
        return true;
    }

    static bool parseInteger(std::string_view t, long long& out) {
        const bool negative = t.starts_with('-');
        const std::string_view digits = negative ? t.substr(1) : t;
        // Up to 18 digits never overflow; a leading zero would be octal to libplist.
        if (digits.empty() || digits.size() > 18 || (digits[0] == '0' && digits.size() > 1)) return false;
        long long v = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        out = negative ? -v : v;
        return true;
    }

    static bool parseReal(std::string_view t, double& out) {
        if (t.empty() || t.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
        out = std::strtod(std::string(t).c_str(), nullptr);
        return true;
    }

    // One value element; the reader stands at its '<' and ends after it. An element is one
    // of the tags below exactly, without attributes or spaces; its first letter narrows
    // the choice.
    bool value(int depth, Value& out) {
        if (depth > kMaxDepth || !accept("<") || i_ == b_.size()) return false;
        switch (b_[i_]) {
        case 's':
            if (accept("string>")) return string(out);
            if (!accept("string/>")) return false;
            out = Value(std::string());
            return true;
        case 'd':
            if (accept("dict>")) return dict(depth, out);
            if (!accept("dict/>")) return false;
            out = Value(Dict());
            return true;
        case 'a':
            if (accept("array>")) return array(depth, out);
            if (!accept("array/>")) return false;
            out = Value(Array());
            return true;
        case 'i': return accept("integer>") && integer(out);
        case 'r': return accept("real>") && real(out);
        case 't':
            if (!accept("true/>")) return false;
            out = Value(true);
            return true;
        case 'f':
            if (!accept("false/>")) return false;
            out = Value(false);
            return true;
        default: return false;
        }
    }

    bool string(Value& out) {
        const std::optional<std::string_view> t = text();
        if (!t || !accept("</string>")) return false;
        out.assignString(*t);
        return true;
    }

    bool integer(Value& out) {
        const std::optional<std::string_view> t = text();
        long long v = 0;
        if (!t || !accept("</integer>") || !parseInteger(*t, v)) return false;
        out = Value(v);
        return true;
    }

    bool real(Value& out) {
        const std::optional<std::string_view> t = text();
        double v = 0;
        if (!t || !accept("</real>") || !parseReal(*t, v)) return false;
        out = Value(v);
        return true;
    }

    // Containers are built in place: each entry and element is read straight into its
    // place in the value.
    bool dict(int depth, Value& out) {
        out = Value(Dict());
        Dict& d = *out.mutableDict();
        for (;;) {
            skipSpace();
            if (accept("</dict>")) break;
            if (!accept("<key>")) return false;
            const std::optional<std::string_view> key = text();
            if (!key || !accept("</key>")) return false;
            Value& entry = d.append(*key);
            skipSpace();
            if (!value(depth + 1, entry)) return false;
        }
        d.endAppend();
        // libplist reads a dictionary of the one key "CF$UID" as a reference of its own.
        return !(d.size() == 1 && d.contains("CF$UID"));
    }

    // The elements gather in a list kept for the depth, whose room serves every array
    // read there, and move to an array of their number.
    bool array(int depth, Value& out) {
        std::vector<Value>& read = elements(depth);
        for (;;) {
            skipSpace();
            if (accept("</array>")) break;
            if (!value(depth + 1, read.emplace_back())) return false;
        }
        out = Value(Array(std::make_move_iterator(read.begin()), std::make_move_iterator(read.end())));
        read.clear();
        return true;
    }

    std::vector<Value>& elements(int depth) {
        const auto at = static_cast<std::size_t>(depth);
        if (at >= elements_.size()) elements_.resize(at + 1);
        elements_[at].clear();
        return elements_[at];
    }

    std::string_view b_;
    std::size_t i_ = 0;
    // Where the next '&' and the next carriage return lie (see upcoming()).
    std::size_t nextAmpersand_;
    std::size_t nextReturn_;
    std::string decoded_;
    // The elements of the arrays being read, by depth; a deque, so that the lists of the
    // outer arrays stay in place while inner ones are added.
    std::deque<std::vector<Value>> elements_;
};

// "N bytes (setting NAME)", the end of every refusal line.
std::string limitText(const Budget& budget) {
    return std::to_string(budget.bytes) + " bytes (setting " + std::string(budget.setting) + ")";
}

std::string overBudget(const Budget& budget) { return "the property list would take more than " + limitText(budget); }

// Hands a refusal for the budget to *why, or to the system log when nobody asked.
void refuse(std::string line, std::string* why) {
    if (why) *why = std::move(line);
    else SystemLog::log(line);
}

Budget budgetFromSetting(std::string_view setting, std::uint64_t fallback) {
    // Up to 1 TiB: far beyond any memory a panel has, and exact in a double.
    const double bytes = Settings::getNumber(setting, static_cast<double>(fallback), 1, 0x1p40);
    return Budget{static_cast<std::uint64_t>(bytes), setting};
}

// Parses within budget; a refusal for the budget answers its reason (without the path).
Value parseWithin(std::string_view bytes, const Budget& budget, std::string& refusal) {
    if (bytes.empty() || bytes.size() > UINT32_MAX) return Value();
    if (bytes.size() > budget.bytes) {
        refusal = overBudget(budget);
        return Value();
    }
    const bool binary = isBinary(bytes);
    // scanXml() counts at most one element per input byte and no more text than the
    // input, so XML of n bytes costs at most (kValueBytes + 1) * n: within the budget by
    // that bound the scan cannot refuse for the budget, and a document the direct reader
    // takes nests well inside the scan's depth bound. Such input goes to the reader
    // without the scan.
    const bool directFirst = !binary && bytes.size() <= budget.bytes / (kValueBytes + 1);
    auto readDirect = [&](Value& out) { return !binary && DirectXmlReader(bytes).document(out); };
    Value direct;
    if (directFirst && readDirect(direct)) return direct;
    const Scan scan = binary ? scanBinary(bytes, budget.bytes) : scanXml(bytes, budget.bytes);
    if (scan == Scan::OverBudget) refusal = overBudget(budget);
    if (scan != Scan::Accepted) return Value();
    if (!directFirst && readDirect(direct)) return direct;
    const libplist::Api& lib = libplist::api();
    if (!lib.loaded) {
        SystemLog::log(lib.error);
        return Value();
    }
    plist_t root = nullptr;
    lib.fromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return Value();
    PlistPtr holder(root);
    Value out;
    if (!fromPlist(lib, root, 0, out)) return Value();
    return out;
}

}  // namespace

Budget descriptionBudget() { return budgetFromSetting(kDescriptionBudgetSetting, kDefaultDescriptionBytes); }

Budget deviceDataBudget() { return budgetFromSetting(kDeviceDataBudgetSetting, kDefaultDeviceDataBytes); }

Value parse(std::string_view bytes) { return parse(bytes, descriptionBudget()); }

Value parse(std::string_view bytes, const Budget& budget, std::string* why) {
    std::string refusal;
    Value out = parseWithin(bytes, budget, refusal);
    if (!refusal.empty()) refuse(std::move(refusal), why);
    return out;
}

Value readFile(const std::string& path, std::string* why) { return readFile(path, descriptionBudget(), why); }

Value readFile(const std::string& path, const Budget& budget, std::string* why) {
    auto read = FileSystem::readFileUpTo(path, budget.bytes);
    if (read.tooLarge) {
        refuse(path + ": the file is larger than " + limitText(budget), why);
        return Value();
    }
    if (!read.bytes) return Value();
    std::string refusal;
    Value out = parseWithin(*read.bytes, budget, refusal);
    if (!refusal.empty()) refuse(path + ": " + refusal, why);
    return out;
}

std::shared_ptr<const Value> readFileShared(const std::string& path, std::string* why) {
    struct Entry {
        std::int64_t seconds = 0;
        long nanoseconds = 0;
        std::uintmax_t size = 0;
        std::uint64_t budget = 0;
        std::shared_ptr<const Value> value;
    };
    // A handful of description files per bundle; the cache is dropped whole when it grows
    // past that, as after many bundles.
    constexpr std::size_t kMaxEntries = 64;
    static std::map<std::string, Entry, std::less<>> cache;
    // One look at the file gives its modification time and size; only a regular file has
    // a size to compare.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    const std::int64_t seconds = info.st_mtim.tv_sec;
    const long nanoseconds = info.st_mtim.tv_nsec;
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    const Budget budget = descriptionBudget();
    if (auto it = cache.find(path); it != cache.end() && it->second.seconds == seconds &&
                                    it->second.nanoseconds == nanoseconds && it->second.size == size &&
                                    it->second.budget == budget.bytes)
        return it->second.value;
    std::string refusal;
    Value read = readFile(path, budget, &refusal);
    if (!refusal.empty()) {
        refuse(refusal, why);
        return nullptr;
    }
    if (read.isNone()) return nullptr;
    if (cache.size() >= kMaxEntries) cache.clear();
    auto value = std::make_shared<const Value>(std::move(read));
    cache[path] = Entry{seconds, nanoseconds, size, budget.bytes, value};
    return value;
}

std::optional<std::string> toXml(const Value& value) {
    const libplist::Api& lib = libplist::api();
    if (!lib.loaded) {
        SystemLog::log(lib.error);
        return std::nullopt;
    }
    plist_t root = toPlist(lib, value, 0);
    if (!root) return std::nullopt;
    PlistPtr holder(root);
    char* xml = nullptr;
    uint32_t len = 0;
    lib.toXml(root, &xml, &len);
    if (!xml) return std::nullopt;
    std::string out(xml, len);
    lib.toXmlFree(xml);
    return out;
}

bool writeFile(const std::string& path, const Value& value) {
    auto xml = toXml(value);
    if (!xml) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << *xml;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace halden::PropertyList
