// Property lists: XML and binary reading, XML writing, through libplist.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace halden::PropertyList {

// Containers nested deeper than this are refused: the whole parse answers none.
inline constexpr int kMaxDepth = 512;

// What one read may cost: the memory its result would take, counted as kValueBytes for
// every value (dictionary keys included) plus the bytes of every string, key and data,
// with each shared object of a binary list counted at every reference to it. The input
// itself may be no larger either. A read beyond its budget is refused whole.
struct Budget {
    std::uint64_t bytes;
    std::string_view setting;  // the setting it comes from, named when a read is refused
};
inline constexpr std::uint64_t kValueBytes = 64;
inline constexpr std::string_view kDescriptionBudgetSetting = "propertylist.maxDescriptionBytes";
inline constexpr std::uint64_t kDefaultDescriptionBytes = std::uint64_t{64} << 20;
inline constexpr std::string_view kDeviceDataBudgetSetting = "propertylist.maxDeviceDataBytes";
// The device channel carries up to 16 MiB of list text; the values of a list that size
// take about 40 MiB by this measure.
inline constexpr std::uint64_t kDefaultDeviceDataBytes = std::uint64_t{64} << 20;

// The budget of files read from bundles, preference folders and the command line (UI and
// window descriptions, Info.plist, string tables, tables, favourites' companions).
Budget descriptionBudget();
// The budget of the device lists stored in a PPD.
Budget deviceDataBudget();

// Parses XML or binary property-list bytes within budget (descriptionBudget() when none
// is given). Answers none when the bytes are no property list, nest deeper than
// kMaxDepth or exceed the budget; never throws. A refusal for the budget is the one
// failure with a reason: it goes to *why when given, else to the system log, as one line.
Value parse(std::string_view bytes);
Value parse(std::string_view bytes, const Budget& budget, std::string* why = nullptr);
// Reads and parses a file; none when it is missing or does not parse. A file larger than
// the budget is refused before it is read, with one line as parse() gives, naming the path.
Value readFile(const std::string& path, std::string* why = nullptr);
Value readFile(const std::string& path, const Budget& budget, std::string* why = nullptr);
// readFile with the description budget, for files read again and again (window and UI
// descriptions): while a file's modification time and size and the budget stay as they
// were, later reads answer the value of the first one, shared. Null when the file is
// missing or does not parse (such a read is not kept, the next one tries again).
std::shared_ptr<const Value> readFileShared(const std::string& path, std::string* why = nullptr);
// The XML form of a value (none, and containers nested past kMaxDepth, give nullopt).
std::optional<std::string> toXml(const Value& value);
// Writes the XML form to path; answers success.
bool writeFile(const std::string& path, const Value& value);

}  // namespace halden::PropertyList
