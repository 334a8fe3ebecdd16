#include "PDE/DeviceDataReader.h"

// libcups marks its PPD interface deprecated in favour of the destination API; the
// device lists live in PPD attributes, so the PPD interface is the one to use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <cups/cups.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "platform/PropertyList.h"
#include "platform/TextEncoding.h"

namespace halden {
namespace DeviceData {
namespace {

// The output buffer. Its size (the room the inflater is given) follows nextBufferSize()
// exactly; the block behind it grows geometrically, so that reaching 16 MiB in steps of
// 2048 bytes takes a dozen reallocations rather than thousands. The block always holds
// one byte more than the size, for the terminator.
class OutputBuffer {
public:
    OutputBuffer() = default;
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    ~OutputBuffer() { std::free(data_); }

    bool allocate(std::size_t size) {
        data_ = static_cast<char*>(std::malloc(size + 1));
        capacity_ = data_ ? size + 1 : 0;
        size_ = data_ ? size : 0;
        return data_ != nullptr;
    }
    bool grow(std::size_t size) {
        if (size + 1 > capacity_) {
            std::size_t capacity = std::max(size + 1, std::min(capacity_ * 2, kMaxBufferSize + 1));
            auto* bigger = static_cast<char*>(std::realloc(data_, capacity));
            if (!bigger) return false;
            data_ = bigger;
            capacity_ = capacity;
        }
        size_ = size;
        return true;
    }
    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    char* release() { return std::exchange(data_, nullptr); }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

struct InflateStream {
    z_stream z{};
    bool open = false;
    ~InflateStream() {
        if (open) inflateEnd(&z);
    }
};

// How feeding one piece ended.
enum class PieceEnd { Consumed, Abandoned, StopReading, OutOfMemory };

// More list bytes for PlainXmlList: appends some to the buffer; false when there are none.
class ListBytes {
public:
    virtual ~ListBytes() = default;
    virtual bool more(std::string& buffer) = 0;
};

// Reads the XML property lists the print server writes straight into a Value, from
// bytes at hand or from bytes inflated while the reading goes on. Going through the
// property-list layer builds libplist's tree first and copies it into a Value while both
// are alive, which takes more time and memory than the list itself.
// This reader knows only the plain form: an XML declaration, a DOCTYPE without internal
// subset, and dict, key, array, string, integer, true and false elements with the five
// predefined entities. It answers false for anything else (comments, CDATA, dates, data,
// reals, character references, carriage returns, duplicate or empty keys, integers
// beyond 64 bits, nesting past PropertyList::kMaxDepth, ...), and the caller leaves such
// bytes to the property-list layer, so that every list reads as that layer reads it.
// It also gives up where the layer would refuse a list for its budget: it counts the cost
// as the layer does (PropertyList::kValueBytes a tag, and every byte between tags) and
// the bytes read.
class PlainXmlList {
public:
    PlainXmlList(std::string_view bytes, std::uint64_t budget) : b_(bytes), budget_(budget) {}
    PlainXmlList(ListBytes& source, std::uint64_t budget) : source_(&source), budget_(budget) {}

    bool read(Value& out) {
        skipSpace();
        if (skip("<?xml")) {
            if (!skipPast("?>", "")) return false;
            skipSpace();
        }
        if (!skipComments()) return false;
        if (skip("<!DOCTYPE")) {
            if (!skipPast(">", "[<")) return false;
            skipSpace();
        }
        if (!skipComments()) return false;
        if (!tag("<plist") || !fill(1) || (b_[i_] != ' ' && b_[i_] != '>')) return false;
        if (!skipPast(">", "<") || b_[i_ - 2] == '/') return false;
        if (!value(out, 0)) return false;
        skipSpace();
        if (!skip("</plist>")) return false;
        skipSpace();
        return !fill(1) && cost_ <= budget_ && read_ + b_.size() <= budget_;
    }

private:
    // Bytes read are dropped once this many lie behind the reading position.
    static constexpr std::size_t kKeepBehind = 1 << 16;

    // Whether n bytes from the reading position are at hand, reading more as needed.
    // Positions stay valid; views into the bytes do not.
    bool fill(std::size_t n) {
        while (b_.size() - i_ < n) {
            if (!source_ || read_ + b_.size() > budget_ || !source_->more(buffer_)) return false;
            b_ = buffer_;
        }
        return true;
    }
    // Drops the bytes behind the reading position (between elements only).
    void compact() {
        if (!source_ || i_ < kKeepBehind) return;
        buffer_.erase(0, i_);
        read_ += i_;
        i_ = 0;
        b_ = buffer_;
    }
    void skipSpace() {
        do {
            const std::size_t from = i_;
            while (i_ < b_.size() && (b_[i_] == ' ' || b_[i_] == '\t' || b_[i_] == '\n')) ++i_;
            cost_ += i_ - from;
        } while (i_ == b_.size() && fill(1));
    }
    // Moves past an opening tag, which costs a value.
    bool tag(std::string_view s) {
        if (!skip(s)) return false;
        cost_ += PropertyList::kValueBytes;
        return true;
    }
    bool skip(std::string_view s) {
        if (!fill(s.size())) return false;
        if (b_.compare(i_, s.size(), s) != 0) return false;
        i_ += s.size();
        return true;
    }
    // Moves past the comments ahead and the white space after each; false at a comment
    // with "--" inside or without an end. A comment's bytes count as text.
    bool skipComments() {
        while (skip("<!--")) {
            const std::size_t from = i_;
            if (!skipPast("--", "") || !fill(1) || b_[i_] != '>') return false;
            ++i_;
            cost_ += i_ - from;
            skipSpace();
        }
        return true;
    }
    // Moves past the next end; false when one of refused comes first or there is none.
    bool skipPast(std::string_view end, std::string_view refused) {
        for (std::size_t from = i_;;) {
            const std::size_t at = b_.find(end, from);
            const std::size_t bad = refused.empty() ? std::string_view::npos : b_.find_first_of(refused, i_);
            if (bad != std::string_view::npos && bad < std::min(at, b_.size())) return false;
            if (at != std::string_view::npos) {
                i_ = at + end.size();
                return true;
            }
            from = std::max(i_, b_.size() - std::min(b_.size(), end.size() - 1));
            if (!fill(b_.size() - i_ + 1)) return false;
        }
    }

    // Character data up to the next '<', entities replaced, then the closing tag.
    bool text(std::string_view close, std::string& out) {
        const std::size_t start = i_;
        bool plain = true;  // no entity: the bytes are the text
        bool high = false;  // bytes above 0x7F: checked as UTF-8 at the end
        for (;; ++i_) {
            if (i_ == b_.size() && !fill(1)) return false;
            const auto c = static_cast<unsigned char>(b_[i_]);
            if (c == '<') break;
            if (c == '&') plain = false;
            else if (c >= 0x80) high = true;
            else if (c < 0x20 && c != '\t' && c != '\n') return false;
        }
        const std::size_t length = i_ - start;
        cost_ += length;
        if (!skip(close)) return false;
        const std::string_view raw = b_.substr(start, length);
        if (high && !Encoding::isValidUtf8(raw)) return false;
        if (plain) {
            out.assign(raw);
            return true;
        }
        out.clear();
        out.reserve(raw.size());
        for (std::size_t k = 0; k < raw.size();) {
            std::size_t amp = raw.find('&', k);
            out.append(raw.substr(k, amp == std::string_view::npos ? std::string_view::npos : amp - k));
            if (amp == std::string_view::npos) break;
            std::string_view rest = raw.substr(amp);
            struct Entity {
                std::string_view name;
                char c;
            };
            static constexpr Entity kEntities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            const Entity* found = nullptr;
            for (const Entity& e : kEntities)
                if (rest.starts_with(e.name)) found = &e;
            if (!found) return false;
            out += found->c;
            k = amp + found->name.size();
        }
        return true;
    }

    static bool integer(std::string_view digits, std::int64_t& out) {
        bool negative = !digits.empty() && digits[0] == '-';
        if (negative) digits.remove_prefix(1);
        if (digits.empty() || digits.size() > 18) return false;  // 18 digits always fit
        std::int64_t v = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        out = negative ? -v : v;
        return true;
    }

    bool value(Value& out, int depth) {
        if (depth > PropertyList::kMaxDepth || cost_ > budget_) return false;
        compact();
        skipSpace();
        if (tag("<string>")) {
            std::string s;
            if (!text("</string>", s)) return false;
            out = Value(std::move(s));
            return true;
        }
        if (tag("<integer>")) {
            std::string s;
            std::int64_t n = 0;
            if (!text("</integer>", s) || !integer(s, n)) return false;
            out = Value(n);
            return true;
        }
        if (tag("<array>")) {
            Array items;
            for (;;) {
                skipSpace();
                if (skip("</array>")) break;
                if (!fill(1) || !value(items.emplace_back(), depth + 1)) return false;
            }
            out = Value(std::move(items));
            return true;
        }
        if (tag("<dict>")) {
            Dict entries;
            std::string key;
            for (;;) {
                skipSpace();
                if (skip("</dict>")) break;
                if (!tag("<key>") || !text("</key>", key) || key.empty() || entries.contains(key)) return false;
                Value v;
                if (!value(v, depth + 1)) return false;
                entries.add(key, std::move(v));
            }
            out = Value(std::move(entries));
            return true;
        }
        if (tag("<string/>")) return out = Value(std::string()), true;
        if (tag("<array/>")) return out = Value(Array()), true;
        if (tag("<dict/>")) return out = Value(Dict()), true;
        if (tag("<true/>")) return out = Value(true), true;
        if (tag("<false/>")) return out = Value(false), true;
        return false;
    }

    ListBytes* source_ = nullptr;
    std::string buffer_;  // the bytes from source_ not yet dropped
    std::string_view b_;
    std::size_t i_ = 0;
    std::uint64_t read_ = 0;  // bytes dropped
    std::uint64_t budget_;
    std::uint64_t cost_ = 0;
};

// The inflated bytes of a list, a part at a time, as readData() would collect them. Where
// readData() would do anything but read the stream to its end (an inflater error with its
// message, a list cut at kMaxBufferSize), irregular() says so and the bytes stop.
class InflatedPieces : public ListBytes {
public:
    InflatedPieces(ppd_file_t* ppd, std::string_view name) : ppd_(ppd), name_(name) {
        if (!ppd || name.empty() || name.size() > kMaxListNameLength) return;
        attr_ = ppdFindAttr(ppd, attributeName(name_, 0).c_str(), nullptr);
        if (!attr_ || inflateInit(&stream_.z) != Z_OK) {
            attr_ = nullptr;
            return;
        }
        stream_.open = true;
    }
    bool opened() const { return stream_.open; }
    bool irregular() const { return irregular_; }

    bool more(std::string& buffer) override {
        if (done_) return false;
        const std::size_t room = std::min<std::size_t>(kPart, kMaxBufferSize - produced_);
        if (room == 0) {
            irregular_ = done_ = true;  // the list would be cut here
            return false;
        }
        z_stream& z = stream_.z;
        const std::size_t before = buffer.size();
        buffer.resize(before + room);
        z.next_out = reinterpret_cast<Bytef*>(buffer.data() + before);
        z.avail_out = static_cast<uInt>(room);
        while (z.avail_out > 0 && !done_) {
            if (z.avail_in == 0 && !pending_ && !nextPiece()) {
                done_ = true;
                break;
            }
            pending_ = false;
            const uInt inBefore = z.avail_in;
            const uInt outBefore = z.avail_out;
            const int ret = inflate(&z, Z_NO_FLUSH);
            if (ret == Z_STREAM_END || ret == Z_NEED_DICT) {
                done_ = true;
            } else if (ret == Z_BUF_ERROR) {
                z.avail_in = 0;  // the piece is used up (what is left of it is skipped)
            } else if (ret < 0) {
                irregular_ = done_ = true;
            } else if (z.avail_in == inBefore && z.avail_out == outBefore) {
                done_ = true;
            }
        }
        // A full part may leave inflated output pending inside the inflater.
        pending_ = z.avail_out == 0;
        const std::size_t got = room - z.avail_out;
        produced_ += got;
        buffer.resize(before + got);
        return got > 0 || !done_;
    }

private:
    static constexpr std::size_t kPart = 1 << 16;

    // Decodes the next piece as the inflater's input; false where readData() stops.
    bool nextPiece() {
        if (index_ > 0) attr_ = ppdFindAttr(ppd_, attributeName(name_, index_).c_str(), nullptr);
        if (!attr_ || !attr_->value) return false;
        int length = static_cast<int>(kPieceBufferSize);
        if (!httpDecode64_2(reinterpret_cast<char*>(piece_), &length, attr_->value) || length <= 0) return false;
        ++index_;
        stream_.z.next_in = piece_;
        stream_.z.avail_in = static_cast<uInt>(length);
        return true;
    }

    ppd_file_t* ppd_;
    std::string name_;
    ppd_attr_t* attr_ = nullptr;
    unsigned index_ = 0;
    InflateStream stream_;
    unsigned char piece_[kPieceBufferSize];
    std::size_t produced_ = 0;
    bool pending_ = false;
    bool done_ = false;
    bool irregular_ = false;
};
}  // namespace

std::string attributeName(std::string_view name, unsigned index) {
    // The index in upper-case hexadecimal with at least four digits ("%04X").
    char digits[16];
    char* end = digits + sizeof digits;
    char* at = end;
    do {
        *--at = "0123456789ABCDEF"[index & 0xF];
        index >>= 4;
    } while (index != 0);
    while (end - at < 4) *--at = '0';
    std::string out;
    out.reserve(name.size() + static_cast<std::size_t>(end - at));
    out.append(name);
    out.append(at, end);
    return out;
}

std::size_t nextBufferSize(std::size_t size) {
    if (size > 0xFFFFFF) return size;
    if (size < kLinearGrowthFrom) return size * 2;
    return size + kLinearGrowthFrom;
}

char* readData(ppd_file_t* ppd, const char* name, std::size_t* size, ReadTrace* trace) {
    if (size) *size = 0;
    if (!ppd || !name || !*name) return nullptr;
    const std::string_view list(name);
    if (list.size() > kMaxListNameLength) return nullptr;

    unsigned index = 0;
    ppd_attr_t* attr = ppdFindAttr(ppd, attributeName(list, index).c_str(), nullptr);
    if (!attr) return nullptr;

    OutputBuffer out;
    if (!out.allocate(kInitialBufferSize)) return nullptr;
    if (trace) trace->bufferSizes.push_back(out.size());
    InflateStream stream;
    z_stream& z = stream.z;
    if (inflateInit(&z) != Z_OK) return nullptr;
    stream.open = true;
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());

    // Feeds one decoded piece. The inflater is called while the piece has input left, and
    // also while the buffer is full, since a full buffer may leave inflated output
    // pending inside the inflater after the input is consumed.
    auto feed = [&](unsigned char* piece, int length) -> PieceEnd {
        z.next_in = piece;
        z.avail_in = static_cast<uInt>(length);
        while (z.avail_in > 0 || z.avail_out == 0) {
            if (z.avail_out == 0) {
                const std::size_t used = out.size();
                const std::size_t next = nextBufferSize(used);
                if (next == used) {
                    if (trace) trace->cut = true;
                    return PieceEnd::StopReading;
                }
                if (!out.grow(next)) return PieceEnd::OutOfMemory;
                if (trace) trace->bufferSizes.push_back(next);
                z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
                z.avail_out = static_cast<uInt>(next - used);
            }
            const uInt inBefore = z.avail_in;
            const uInt outBefore = z.avail_out;
            const int ret = inflate(&z, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                if (trace) trace->streamEnded = true;
                return PieceEnd::StopReading;
            }
            // A stream that needs a preset dictionary cannot go on without one.
            if (ret == Z_NEED_DICT) return PieceEnd::StopReading;
            // No input left and nothing pending: the piece is used up.
            if (ret == Z_BUF_ERROR) return PieceEnd::Consumed;
            if (ret < 0) {
                std::fprintf(stderr, "ERROR: inflate returned %d (%s)\n", ret, z.msg ? z.msg : "(null)");
                return PieceEnd::Abandoned;
            }
            if (z.avail_in == inBefore && z.avail_out == outBefore) return PieceEnd::StopReading;
        }
        return PieceEnd::Consumed;
    };

    // One piece after the other, until a number has no attribute or a piece ends the read.
    while (attr) {
        unsigned char piece[kPieceBufferSize];
        int length = static_cast<int>(kPieceBufferSize);
        if (!attr->value || !httpDecode64_2(reinterpret_cast<char*>(piece), &length, attr->value) || length <= 0)
            break;
        if (trace) ++trace->piecesRead;
        const PieceEnd end = feed(piece, length);
        if (end == PieceEnd::OutOfMemory) return nullptr;
        if (end == PieceEnd::StopReading) break;
        attr = ppdFindAttr(ppd, attributeName(list, ++index).c_str(), nullptr);
    }

    const std::size_t written = static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - out.data());
    out.data()[written] = '\0';
    if (size) *size = written;
    return out.release();
}

Value parse(const char* bytes, std::size_t size, std::string* why) {
    if (!bytes || size == 0) return Value();
    const std::string_view list(bytes, size);
    const PropertyList::Budget budget = PropertyList::deviceDataBudget();
    Value plain;
    if (PlainXmlList(list, budget.bytes).read(plain)) return plain;
    return PropertyList::parse(list, budget, why);
}

Value read(ppd_file_t* ppd, std::string_view name) {
    // Plain XML lists are parsed while they inflate, so the whole inflated list is never
    // held beside its values; anything else is read whole and parsed as before.
    {
        InflatedPieces pieces(ppd, name);
        Value plain;
        if (pieces.opened() && PlainXmlList(pieces, PropertyList::deviceDataBudget().bytes).read(plain) &&
            !pieces.irregular())
            return plain;
    }
    const std::string text(name);
    std::size_t size = 0;
    Buffer buffer(ppdxReadDataNameSize(ppd, text.c_str(), &size));
    if (!buffer) return Value();
    return parse(buffer.get(), size);
}

namespace {

// The text of the attributes that hold the list, each piece after its length; empty
// when there is no first piece (*absent tells whether its attribute is missing), nullopt
// beyond kMaxSharedListText.
std::optional<std::string> listText(ppd_file_t* ppd, std::string_view name, bool* absent) {
    std::string text;
    for (unsigned index = 0;; ++index) {
        const ppd_attr_t* attr = ppdFindAttr(ppd, attributeName(name, index).c_str(), nullptr);
        if (index == 0) *absent = attr == nullptr;
        if (!attr || !attr->value) return text;
        const std::string_view piece(attr->value);
        text += std::to_string(piece.size());
        text += ':';
        text += piece;
        if (text.size() > kMaxSharedListText) return std::nullopt;
    }
}

}  // namespace

Value readShared(ppd_file_t* ppd, std::string_view name) {
    if (!ppd || name.empty() || name.size() > kMaxListNameLength) return read(ppd, name);
    struct Entry {
        std::string text;
        std::uint64_t budget = 0;
        Value list;
    };
    // One entry per list name; the lists are a few dozen names.
    constexpr std::size_t kMaxSharedLists = 64;
    static std::map<std::string, Entry, std::less<>> shared;
    bool absent = false;
    std::optional<std::string> text = listText(ppd, name, &absent);
    // Without the list's first attribute read() finds nothing either: most lists are not
    // in a given PPD.
    if (absent) return Value();
    if (!text || text->empty()) return read(ppd, name);
    const std::uint64_t budget = PropertyList::deviceDataBudget().bytes;
    if (auto it = shared.find(name); it != shared.end() && it->second.budget == budget && it->second.text == *text)
        return it->second.list;
    Value list = read(ppd, name);
    // Only lists that read are kept: a refusal says why every time.
    if (list.isNone()) return list;
    if (shared.size() >= kMaxSharedLists) shared.clear();
    shared.insert_or_assign(std::string(name), Entry{std::move(*text), budget, list});
    return list;
}

Value sendCommand(PdeHost* host, std::string_view name, int systemVersionCode) {
    if (!host) return Value();
    ppd_file_t* ppd = host->ppdFile();
    PMPrinter* printer = nullptr;
    std::string deviceURI;
    if (PMSessionGetCurrentPrinter(host->printSession(), printer) == noErr)
        PMPrinterCopyDeviceURI(printer, deviceURI);
    // The refresh is a courtesy to the printer: whatever its answer, the data already in
    // the PPD is read all the same.
    if (systemVersionCode < kNoRefreshFromVersionCode && printer)
        PMPrinterSendCommand(printer, kRefreshCommand, std::string(name));
    return readShared(ppd, name);
}

}  // namespace DeviceData

char* ppdxReadDataNameSize(ppd_file_t* ppd, const char* name, std::size_t* size) {
    return DeviceData::readData(ppd, name, size, nullptr);
}

}  // namespace halden
