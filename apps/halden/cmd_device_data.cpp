// halden device-data: the device lists stored in a PPD.
//
//   halden device-data put --ppd IN --name NAME --plist FILE > OUT
//       writes the property list FILE (XML or binary, stored byte for byte) into the PPD
//       as list NAME, replacing an earlier list of that name, and prints the new PPD.
//       The result is read back before it is printed; a list that would not come back
//       whole is refused.
//   halden device-data get --ppd FILE NAME
//       prints the parsed list as JSON: arrays, dictionaries, strings, integers, reals and
//       booleans as they are; a date as {"$date": "YYYY-MM-DDTHH:MM:SSZ"} (fractions of
//       a second after a '.'), data as {"$data": "<base64>"}, anything else as null.
//       Exits 1 when the list is absent or does not parse. Its help lists the names.
#include <cups/ppd.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "Commands.h"
#include "PDE/DeviceDataReader.h"
#include "PDE/DeviceDataWriter.h"
#include "platform/PropertyList.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden::cli {
namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string isoDate(Date date) {
    double whole = std::floor(date.secondsSince1970);
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string out = text;
    long micros = std::lround((date.secondsSince1970 - whole) * 1e6);
    if (micros > 0 && micros < 1000000) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%06ld", micros);
        out += fraction;
        while (out.back() == '0') out.pop_back();
    }
    return out + "Z";
}

std::string base64(const Data& data) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        std::uint32_t n = data[i] << 16;
        if (i + 1 < data.size()) n |= data[i + 1] << 8;
        if (i + 2 < data.size()) n |= data[i + 2];
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < data.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[n & 63] : '=';
    }
    return out;
}

// The JSON form of a value (see the head of this file). Nesting is bounded by the
// property-list reader, which refuses lists deeper than PropertyList::kMaxDepth; deeper
// values print as null.
nlohmann::json toJson(const Value& v, int depth = 0) {
    if (depth > PropertyList::kMaxDepth) return nullptr;
    switch (v.type()) {
    case Value::Type::None: return nullptr;
    case Value::Type::String: return *v.string();
    case Value::Type::Boolean: return *v.boolean();
    case Value::Type::Integer: return *v.integer();
    case Value::Type::Real: return std::isfinite(*v.real()) ? nlohmann::json(*v.real()) : nlohmann::json(nullptr);
    case Value::Type::Date: return {{"$date", isoDate(*v.date())}};
    case Value::Type::Data: return {{"$data", base64(*v.data())}};
    case Value::Type::Array: {
        auto out = nlohmann::json::array();
        for (const Value& e : *v.array()) out.push_back(toJson(e, depth + 1));
        return out;
    }
    case Value::Type::Dict: {
        auto out = nlohmann::json::object();
        for (const auto& [key, e] : *v.dict()) out[key] = toJson(e, depth + 1);
        return out;
    }
    }
    return nullptr;
}

// Reads back list `name` from the new PPD text as the panel would (libcups reads PPDs
// from files only, so the text goes through a temporary file). This is the one parse of
// the PPD: the lines of a list never make a PPD unreadable, so a new PPD that does not
// open fails as the PPD at ppdPath it was made from. nullopt when the text cannot be
// written.
std::optional<std::string> readBack(const std::string& ppdText, const std::string& name, const std::string& ppdPath) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/halden-device-data-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0) return std::nullopt;
    bool written = ::write(fd, ppdText.data(), ppdText.size()) == static_cast<ssize_t>(ppdText.size());
    ::close(fd);
    PpdHandle ppd(written ? ppdOpenFile(path.c_str()) : nullptr);
    ::unlink(path.c_str());
    if (!written) return std::nullopt;
    if (!ppd) failNotPpd(ppdPath);
    std::size_t size = 0;
    OutputToSystemLog inflaterErrors(STDERR_FILENO);
    DeviceData::Buffer buffer(ppdxReadDataNameSize(ppd.get(), name.c_str(), &size));
    if (!buffer) return std::string();
    return std::string(buffer.get(), size);
}

// The whole file at path; fails (exit 1) when it cannot be read.
std::string readInput(const std::string& path) {
    requireFile(path);
    auto text = readWholeFile(path);
    if (!text) fail(shown(path), "cannot be read");
    return *text;
}

int put(const std::string& ppdPath, const std::string& name, const std::string& plistPath) {
    std::string ppdText = readInput(ppdPath);
    std::string list = readInput(plistPath);
    std::string why;
    if (PropertyList::parse(list, PropertyList::deviceDataBudget(), &why).isNone())
        fail(shown(plistPath), why.empty() ? "not a property list" : why);
    std::string error;
    auto out = DeviceData::putList(ppdText, name, list, &error);
    if (!out) fail("list " + shown(name), error);
    auto back = readBack(*out, name, ppdPath);
    if (!back || *back != list) fail("list " + shown(name), "does not read back whole from the new PPD");
    std::fwrite(out->data(), 1, out->size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int get(const std::string& ppdPath, const std::string& name) {
    PpdHandle ppd = openPpd(ppdPath);
    std::size_t size = 0;
    DeviceData::Buffer buffer;
    {
        OutputToSystemLog inflaterErrors(STDERR_FILENO);
        buffer.reset(ppdxReadDataNameSize(ppd.get(), name.c_str(), &size));
    }
    std::string what = "list " + shown(name);
    if (!buffer) fail(what, "not in " + shown(ppdPath));
    std::string why;
    Value list = DeviceData::parse(buffer.get(), size, &why);
    if (list.isNone()) fail(what, why.empty() ? "does not parse as a property list" : why);
    std::cout << toJson(list).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return std::cout.flush() ? 0 : 1;
}

Registrar reg("device-data", [](CLI::App& app) {
    auto* cmd = commandGroup(app, "device-data", kDeviceDataGroupHelp);

    auto* putCmd = cmd->add_subcommand("put", "Write a property list into a PPD as a device list; the PPD goes to stdout");
    auto ppdIn = std::make_shared<std::string>();
    auto name = std::make_shared<std::string>();
    auto plist = std::make_shared<std::string>();
    putCmd->add_option("--ppd", *ppdIn, "PPD to start from")->required();
    putCmd->add_option("--name", *name, "list name, e.g. FeederInfoList")->required();
    putCmd->add_option("--plist", *plist, "property list file (XML or binary)")->required();
    putCmd->callback([=] { exitAfter(put(*ppdIn, *name, *plist)); });

    std::string names = "List names:";
    std::size_t lineStart = 0;
    for (const char* known : DeviceData::kListNames) {
        if (names.size() - lineStart + std::strlen(known) > 76) {
            names += "\n ";
            lineStart = names.size() - 2;
        }
        names += std::string(" ") + known;
    }
    auto* getCmd = cmd->add_subcommand("get", "Print a device list of a PPD as JSON");
    getCmd->footer(names);
    auto ppdFile = std::make_shared<std::string>();
    auto listName = std::make_shared<std::string>();
    getCmd->add_option("--ppd", *ppdFile, "PPD to read")->required();
    getCmd->add_option("name", *listName, "list name")->required();
    getCmd->callback([=] { exitAfter(get(*ppdFile, *listName)); });
});

}  // namespace
}  // namespace halden::cli
