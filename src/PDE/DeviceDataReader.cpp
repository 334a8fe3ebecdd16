#include "PDE/DeviceDataReader.h"

// libcups marks its PPD interface deprecated in favour of the destination API; the
// device lists live in PPD attributes, so the PPD interface is the one to use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <cups/cups.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/PropertyList.h"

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

}  // namespace

std::string attributeName(std::string_view name, unsigned index) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", index);
    return std::string(name) + digits;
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
    return PropertyList::parse(std::string_view(bytes, size), PropertyList::deviceDataBudget(), why);
}

Value read(ppd_file_t* ppd, std::string_view name) {
    const std::string text(name);
    std::size_t size = 0;
    Buffer buffer(ppdxReadDataNameSize(ppd, text.c_str(), &size));
    if (!buffer) return Value();
    return parse(buffer.get(), size);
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
    return read(ppd, name);
}

}  // namespace DeviceData

char* ppdxReadDataNameSize(ppd_file_t* ppd, const char* name, std::size_t* size) {
    return DeviceData::readData(ppd, name, size, nullptr);
}

}  // namespace halden
