// The device data channel, reading side: the lists that describe the device (feeders,
// stackers, finishing capabilities, the print server's resource lists) as the print
// system stores them in the printer's PPD.
//
// Storage of one list named N: attributes N0000, N0001, ... (N followed by the piece
// number in four upper-case hexadecimal digits, "%s%04X", at most 40 characters in all),
// numbered from 0 without gaps; each value is base64 text of one piece of a single zlib
// stream (at most 158 data bytes a piece); inflated, the stream is a property list.
//
//   ppdxReadDataNameSize  - reassembles and inflates the pieces into one buffer
//   DeviceData::parse     - parses the inflated bytes into a Value
//   DeviceData::sendCommand - the panel's answer to a list request: refresh command on
//                           old systems, read, parse
//
// The channel keeps no state: every request reads the PPD again.
#pragma once

#include <cups/ppd.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Host.h"
#include "platform/Value.h"

namespace halden {

// ppdxReadData:name:size:
//
// Reads the list named `name` (UTF-8) from `ppd`. Answers a newly allocated buffer
// holding the inflated bytes followed by a zero byte, which the caller releases with
// free(); *size (set to 0 first) receives the number of data bytes. Answers null when
// there is no PPD or name, when the list is absent (no attribute name + "0000"), when the
// name leaves no room for the piece number, or when memory runs out.
//
// Reading stops at the first piece number without attribute, at a piece that decodes to
// nothing, at the end of the zlib stream (bytes after it are ignored), when the stream
// asks for a preset dictionary or the inflater makes no progress, and when the buffer has
// reached kMaxBufferSize (the list is cut there). An inflater error is written to stderr
// as "ERROR: inflate returned %d (%s)\n" and the rest of that piece is skipped; the result
// is what was inflated so far.
char* ppdxReadDataNameSize(ppd_file_t* ppd, const char* name, std::size_t* size);

namespace DeviceData {

// The buffer each piece is decoded into: 158 data bytes and room for a terminator.
inline constexpr std::size_t kPieceBufferSize = 159;
inline constexpr std::size_t kMaxPieceBytes = kPieceBufferSize - 1;
// The longest attribute name, and so the longest list name (four digits follow it).
inline constexpr std::size_t kMaxAttributeNameLength = 40;
inline constexpr std::size_t kMaxListNameLength = kMaxAttributeNameLength - 4;
// The output buffer starts at 256 bytes, doubles below 2048, then grows by 2048 and
// does not grow past 16 MiB.
inline constexpr std::size_t kInitialBufferSize = 256;
inline constexpr std::size_t kLinearGrowthFrom = 2048;
inline constexpr std::size_t kMaxBufferSize = 0x1000000;
// The first system version code that needs no refresh command (10.9).
inline constexpr int kNoRefreshFromVersionCode = 10090;
inline constexpr const char* kRefreshCommand = "ReportLevels";

// The names of the lists the print system stores in the PPD: the device's feeders,
// stackers and capabilities, then the print server's resource lists.
inline constexpr const char* kListNames[] = {
    "StackerInfoList", "FeederInfoList", "DeviceList", "JobFolder", "PrePostDevice", "CmsSpotGetAll",
    "ColorSubst", "JobResource-COLOR_PATCH", "JobResource-NOTE", "JobResource-CUSTOM_NOTE",
    "JobResource-PAGENATION", "JobResource-FORM", "JobResource-SPECIAL_TONER", "JobResource-WATERMARK",
    "JobResource-TRAPPING", "JobResource-NORMALIZER", "JobResource-IMPOSITION", "Font",
    "OutputProfileFile-ICC", "OutputProfileFile-MEASUREMENT", "CMYKInputProfileFile-ICC",
    "CMYKInputProfileFile-MEASUREMENT", "DensityAdjustProfile", "UserTrcProfile", "RGBInputProfileFile",
    "DeviceLinkFile", "CalibFile",
};

// The name of piece `index` of list `name`: "%s%04X".
std::string attributeName(std::string_view name, unsigned index);

// The size the output buffer takes after `size` is used up; `size` itself when it may
// not grow any more.
std::size_t nextBufferSize(std::size_t size);

// What one read did, for tests and diagnostics.
struct ReadTrace {
    std::vector<std::size_t> bufferSizes;  // every size the buffer had, in order
    unsigned piecesRead = 0;               // pieces fed to the inflater
    bool streamEnded = false;              // the zlib stream reached its end
    bool cut = false;                      // stopped at kMaxBufferSize
};

// ppdxReadDataNameSize() that also reports what it did into *trace (when given).
char* readData(ppd_file_t* ppd, const char* name, std::size_t* size, ReadTrace* trace);

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

// Parses inflated list bytes as a property list (XML or binary). Answers none for no
// bytes or bytes that do not parse (including lists nested too deeply to convert).
// A list beyond the device-data budget (PropertyList::deviceDataBudget()) is refused with
// one line: in *why when given, else in the system log.
Value parse(const char* bytes, std::size_t size, std::string* why = nullptr);

// Reads and parses the list named `name` from `ppd`; none when absent or unparsable.
Value read(ppd_file_t* ppd, std::string_view name);

// read(), once per list text: while the attributes that hold the list carry the same
// text as at the last read of that name (in any PPD) and the device-data budget is the
// same, the list read then is answered again. Lists whose text is above
// kMaxSharedListText are read every time.
inline constexpr std::size_t kMaxSharedListText = std::size_t{1} << 20;
Value readShared(ppd_file_t* ppd, std::string_view name);

// sendCommand:
//
// The panel's answer to a list request, over the panel's host. On systems whose version
// code is below kNoRefreshFromVersionCode (before 10.9) the current printer is first
// asked to refresh its device data: "ReportLevels" with the list name as job title; a
// missing printer or a failed command is ignored. Then the list is read from the host's
// PPD and parsed. Answers the parsed list (a value of its own), or none when there is no
// host, no PPD, no list or no parse.
Value sendCommand(PdeHost* host, std::string_view name, int systemVersionCode);

}  // namespace DeviceData
}  // namespace halden
