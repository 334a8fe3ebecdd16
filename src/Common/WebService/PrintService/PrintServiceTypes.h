// The print service's generic value types and result enumerations.
//
//   PrintService_PropValue     - a value: none, text, a dictionary or an array
//   PrintService_PropKeyValue  - one key/value pair ("key" attribute, "val" child)
//   PrintService_PropDict      - an ordered list of pairs (a key may occur twice)
//   PrintService_PropArray     - an ordered list of values
//   ServiceResult, ResourceResult, CmsResResult - the three result-code enumerations
//
// The server's dictionaries may repeat a key, so they are kept as pair lists; toValue()
// gives the platform's Value/Dict form for code that wants it (a repeated key keeps its
// first place and takes its last value there).
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Value.h"

namespace halden {

class PrintService_PropDict;
class PrintService_PropArray;

class PrintService_PropValue {
public:
    PrintService_PropValue() = default;
    PrintService_PropValue(std::string text) : v_(std::move(text)) {}
    PrintService_PropValue(std::shared_ptr<const PrintService_PropDict> d) : v_(std::move(d)) {}
    PrintService_PropValue(std::shared_ptr<const PrintService_PropArray> a) : v_(std::move(a)) {}

    bool isNone() const { return v_.index() == 0; }
    explicit operator bool() const { return !isNone(); }
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const PrintService_PropDict* dict() const;
    const PrintService_PropArray* array() const;
    Value toValue() const;

private:
    std::variant<std::monostate, std::string, std::shared_ptr<const PrintService_PropDict>,
                 std::shared_ptr<const PrintService_PropArray>>
        v_;
};

class PrintService_PropKeyValue {
public:
    std::optional<std::string> key;
    PrintService_PropValue val;

    // Reads a pair element: "key" from the attribute, the value from the first "val"
    // child (text, or the dictionary or array its xsi:type names).
    static PrintService_PropKeyValue deserializeNode(xmlNodePtr node, int depth = 0);
};

class PrintService_PropDict {
public:
    std::int32_t d = 0;
    std::vector<PrintService_PropKeyValue> item;

    // Reads a dictionary element: "d" (its leading integer), then every "item" child
    // that is a pair (untyped, or typed PrintService_PropKeyValue); other children and
    // items typed otherwise are skipped.
    static std::shared_ptr<PrintService_PropDict> deserializeNode(xmlNodePtr node, int depth = 0);
    Value toValue() const;
};

class PrintService_PropArray {
public:
    std::int32_t d = 0;
    std::vector<PrintService_PropValue> item;

    // Reads an array element: "d", then every "item" child as a value (the dictionary
    // or array its xsi:type names, otherwise its text); items without text are skipped.
    static std::shared_ptr<PrintService_PropArray> deserializeNode(xmlNodePtr node, int depth = 0);
    Value toValue() const;
};

// Reads a "val"-style element: the dictionary or array its xsi:type names, otherwise its
// text (none without text). Structures nested deeper than kMaxNesting read as none.
PrintService_PropValue PrintService_deserializeValue(xmlNodePtr node, int depth = 0);
inline constexpr int kPrintServiceMaxNesting = 256;

// ---- Result enumerations --------------------------------------------------------------
// Each is a 32-bit value; 0 means no known name was read, the names count from 1.

#define HALDEN_SERVICE_RESULT_NAMES(X)                                                                      \
    X(OK) X(InitializeError) X(OutOfMemory) X(ExceedClientCount) X(DuplicateClientUniqueId)                  \
    X(HostNotAllowed) X(JobNotFound) X(JobOperationNotAllowed) X(AlreadyRipped) X(InvalidJobStatus)          \
    X(ScheduleOperationError) X(ScheduleColorManagementError) X(ScheduleFontDownloadError) X(FileNotFound)   \
    X(FileLockError) X(IniFileError) X(DiskFull) X(UnknownUserName) X(UserAlreadyExist) X(BadUserName)       \
    X(BadPassword) X(PasswordMismatch) X(ExceedUserCount) X(TooLongUserName) X(TooLongPassword)              \
    X(BadUserComment) X(PatliteDefAccess) X(UnknownPatlite) X(PatliteAlreadyExist) X(PatliteBadHost)         \
    X(StopScheduling) X(CategoryExisted) X(CategorySelected) X(AppleTalkNeedRebootAfp)                       \
    X(AppleTalkNeedRebootDriver) X(CollectLogDuplicated) X(JobProcError) X(TagAlreadyExist)                  \
    X(ExceedTagCount) X(RequestDuplicated) X(Error)

#define HALDEN_RESOURCE_RESULT_NAMES(X)                                                                     \
    X(OK) X(Error) X(RscSetMaxEntry) X(RscMaxEntry) X(RscSetNotExist) X(RscExist) X(RscNotExist)             \
    X(RscModifyNG) X(RscUsing) X(DiskFull) X(IllegalData) X(RscLocked) X(PatternNotExist) X(UnmatchPatch)    \
    X(UnknError) X(Unsupperted) X(Aborted) X(AllocateError) X(InifileError) X(PressCovNonR) X(PressCovNonG)  \
    X(PressCovNonB) X(PressCovNonW) X(PressCovNonC) X(PressCovNonM) X(PressCovNonY) X(PressCovNonK)          \
    X(PrinterCovNonW) X(PrinterCovNonC) X(PrinterCovNonM) X(PrinterCovNonY) X(PrinterCovNonK)                \
    X(PressNumberDifferent) X(PrinterNumberDifferent) X(IllegalParam) X(IllegalProfile) X(ReadError)         \
    X(WriteError) X(DataError) X(IllegalDataFormat) X(AdditionalCMYK) X(InndevDataError) X(OutdevDataError)  \
    X(RetryError) X(RetryErrorDetail) X(IccMwpError) X(FileCannotFeedBack) X(MesfileError)                   \
    X(FbdeltaeToomuch) X(FbprofFormatError) X(IccVersionError)

#define HALDEN_CMS_RES_RESULT_NAMES(X) \
    X(OK) X(Error) X(RscExist) X(CalibTrayAssignError) X(CalibStkAssignError) X(CalibPrtPapsizeTooSmall)

#define HALDEN_ENUM_ENTRY_ServiceResult(name) PrintService_ServiceResult_##name,
#define HALDEN_ENUM_ENTRY_ResourceResult(name) PrintService_ResourceResult_##name,
#define HALDEN_ENUM_ENTRY_CmsResResult(name) PrintService_CmsResResult_##name,

enum PrintService_ServiceResult : std::int32_t {
    PrintService_ServiceResult_none = 0,
    HALDEN_SERVICE_RESULT_NAMES(HALDEN_ENUM_ENTRY_ServiceResult)
};
enum PrintService_ResourceResult : std::int32_t {
    PrintService_ResourceResult_none = 0,
    HALDEN_RESOURCE_RESULT_NAMES(HALDEN_ENUM_ENTRY_ResourceResult)
};
enum PrintService_CmsResResult : std::int32_t {
    PrintService_CmsResResult_none = 0,
    HALDEN_CMS_RES_RESULT_NAMES(HALDEN_ENUM_ENTRY_CmsResResult)
};

#undef HALDEN_ENUM_ENTRY_ServiceResult
#undef HALDEN_ENUM_ENTRY_ResourceResult
#undef HALDEN_ENUM_ENTRY_CmsResResult

// Name -> value by exact, case-sensitive match (0 for an unknown name); value -> name
// ("" for 0 and for values outside the list).
PrintService_ServiceResult PrintService_ServiceResult_enumFromString(std::string_view name);
std::string PrintService_ServiceResult_stringFromEnum(std::int32_t value);
PrintService_ResourceResult PrintService_ResourceResult_enumFromString(std::string_view name);
std::string PrintService_ResourceResult_stringFromEnum(std::int32_t value);
PrintService_CmsResResult PrintService_CmsResResult_enumFromString(std::string_view name);
std::string PrintService_CmsResResult_stringFromEnum(std::int32_t value);

}  // namespace halden
