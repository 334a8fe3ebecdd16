/*
 * Turns a bundle path and a PPD or queue into a live panel on a print host, then turns the
 * finished job into a submission or an lp command line. The bundle yields the plug-in, the plug-in
 * yields the panel, and the host passed to it must already carry the job, because storeJob runs
 * while the host is being created. The PPD's marks are shared state: storeJob sets them and lpLine
 * reads them back. Bad input leaves through fail(), so callers get either a usable object or a
 * SetupError.
 */
#include "PanelHost.h"

#include <cups/ppd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "PDE/VoskPDEByCocoa.h"
#include "PDE/VoskPDEPlugIn.h"
#include "Common/Util/FileHelpers.h"
#include "platform/Bundle.h"
#include "platform/CupsHost.h"
#include "platform/MemoryHost.h"
#include "options/PrintOptionConverter.h"
#include "platform/Settings.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden::apphost {
namespace {

namespace fs = std::filesystem;

// How much of its start a cut text keeps.
constexpr std::size_t kShownHead = 24;

std::string findDefaultBundle() {
    std::string configured = Settings::getString("bundle.path");
    // A configured path is returned without checking that it exists; openBundle reports a wrong
    // one later.
    if (!configured.empty()) return configured;
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    fs::path installed = (program.parent_path() / HALDEN_INSTALLED_BUNDLE).lexically_normal();
    // Tested before the loop because is_directory overwrites ec. When the link could not be read,
    // program is empty and the result is a relative path.
    if (ec) return installed.string();
    for (const fs::path& candidate : {installed, (program.parent_path() / HALDEN_BUILT_BUNDLE).lexically_normal()}) {
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return installed.string();
}

[[noreturn]] void fail(const std::string& what, const std::string& why) { throw SetupError{what, why}; }

// Appends word to line as one shell word: as it is when it holds only characters no
// shell treats specially, else in single quotes.
void appendShellWord(std::string& line, std::string_view word) {
    static const auto plainCharacters = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.,:/=+@%"))
            table[c] = true;
        return table;
    }();
    bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
                     // The cast keeps bytes from 0x80 up from becoming negative indexes where char
                     // is signed. Such bytes are not in the table, so a word with UTF-8 text gets
                     // quoted.
                     return plainCharacters[static_cast<unsigned char>(c)];
                 });
    if (plain) {
        line += word;
        return;
    }
    line += '\'';
    for (char c : word) {
        // A single quote cannot be escaped inside single quotes, so the quoting is closed, an
        // escaped quote added and the quoting reopened: note=it's becomes 'note=it'\''s'.
        if (c == '\'') line += "'\\''";
        else line += c;
    }
    line += '\'';
}

// " -o NAME=VALUE" appended to line, NAME=VALUE as one shell word.
void appendOption(std::string& line, std::string_view name, std::string_view value) {
    std::string word(name);
    word += '=';
    word += value;
    line += " -o ";
    appendShellWord(line, word);
}

// Marks the job's PPD choices as the print dialog had them and stores its settings.
void storeJob(ppd_file_t* ppd, PMPrintSettings& settings, const Job& job) {
    // Choices marked before a bad one stay marked when this throws; the creating functions then
    // drop the whole host. Settings are stored only after every choice has passed.
    for (const auto& [key, choice] : job.ppdChoices) {
        ppd_option_t* option = ppdFindOption(ppd, key.c_str());
        if (!option) fail(shown(job.source), "the PPD has no option \"" + shown(key) + "\"");
        if (!ppdFindChoice(option, choice.c_str())) {
            fail(shown(job.source), "\"" + shown(choice) + "\" is no choice of " + shown(key));
        }
        ppdMarkOption(ppd, key.c_str(), choice.c_str());
    }
    for (const auto& [key, value] : job.settings) settings.setValue(key, value, kPMUnlocked);
}

}  // namespace

std::string shown(const std::string& text, std::size_t limit) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    // Raising the limit to at least 40 keeps the unsigned subtraction for tail from wrapping; the
    // smallest tail is 40 - 24 - 3 = 13.
    limit = std::max(limit, kShownHead + 16);
    if (out.size() <= limit) return out;
    // Sizes are bytes, not characters. With limit 72, a 100-byte ASCII text keeps bytes 0 to 23
    // and 55 to 99: 24 + 3 + 45 = 72. The boundary steps below can only shorten the result.
    std::size_t tail = limit - kShownHead - 3;
    std::size_t from = out.size() - tail;
    // Cut at character boundaries: never inside a UTF-8 sequence.
    std::size_t head = kShownHead;
    while (head > 0 && (static_cast<unsigned char>(out[head]) & 0xC0) == 0x80) --head;
    while (from < out.size() && (static_cast<unsigned char>(out[from]) & 0xC0) == 0x80) ++from;
    return out.substr(0, head) + "..." + out.substr(from);
}

const std::string& defaultBundlePath() {
    // Searched for once per process, so a later change of the setting has no effect.
    static const std::string path = findDefaultBundle();
    return path;
}

void requireFile(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) fail(shown(path), "no such file");
    // Checked separately because opening a folder for reading can succeed on Linux.
    if (fs::is_directory(path, ec)) fail(shown(path), "a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(shown(path), std::strerror(errno));
}

void throwNotPpd(const std::string& path) {
    int line = 0;
    // Reads the status libcups keeps from its last PPD open, so no other PPD may be opened between
    // the failure and this call.
    ppd_status_t status = ppdLastError(&line);
    std::string reason = status == PPD_OK ? "unreadable" : ppdErrorString(status);
    if (status != PPD_OK && line > 0) reason += " on line " + std::to_string(line);
    fail(shown(path), "not a PPD file (" + reason + ")");
}

std::shared_ptr<Bundle> openBundle(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) fail(shown(path), "no such bundle");
    auto bundle = Bundle::open(path);
    if (!bundle || bundle->infoDictionary().empty()) fail(shown(path), "not a bundle (no Contents/Info.plist)");
    return bundle;
}

std::shared_ptr<VoskPDEPlugIn> loadPanelPlugIn(const std::shared_ptr<Bundle>& bundle) {
    auto plugIn = std::dynamic_pointer_cast<VoskPDEPlugIn>(bundle->createPrincipalObject());
    // The cast gives null both for a missing object and for one of another class, so one test
    // covers both.
    if (!plugIn) fail(shown(bundle->path()), std::string("not a panel bundle (") + describe(bundle->load()) + ")");
    plugIn->initWithBundle(bundle);
    return plugIn;
}

std::string samplePrinter(const std::shared_ptr<Bundle>& bundle) {
    // The lookup runs from the bundle's name to its entry in the "miscellaneous" dictionary, then
    // to a file name and a resource path. A gap at any step ends in the same error.
    const std::string* name = bundle->objectForInfoDictionaryKey("CFBundleName").string();
    Dict information = DictionaryNamed("miscellaneous", bundle).value_or(Dict());
    const std::string* ppd = name ? information.get(*name)["ppdFileName"].string() : nullptr;
    auto path = ppd ? bundle->pathForResource(*ppd, "") : std::nullopt;
    if (!path) fail(shown(bundle->path()), "the bundle names no sample printer (give --ppd)");
    return *path;
}

std::shared_ptr<MemoryHost> createHost(const std::string& ppdPath, const Job& job) {
    auto host = std::make_shared<MemoryHost>();
    if (!host->openPpdFile(ppdPath)) {
        // Goes first so that a missing or unreadable file gets its own message; only when it
        // returns is the content to blame.
        requireFile(ppdPath);
        throwNotPpd(ppdPath);
    }
    storeJob(host->ppdFile(), *host->settings(), job);
    host->setChoiceMarking(true);
    host->addHostControls();
    return host;
}

std::shared_ptr<CupsHost> createCupsHost(const std::string& queue, const std::string& ppdPath, const Job& job) {
    std::string why;
    std::shared_ptr<CupsHost> host = queue.empty() ? CupsHost::openPpdFile(ppdPath, why) : CupsHost::openQueue(queue, why);
    // Only the queue case reports why; a failed PPD file is diagnosed afresh below, as in
    // createHost.
    if (!host && !queue.empty()) fail("--printer " + shown(queue), why);
    if (!host) {
        requireFile(ppdPath);
        throwNotPpd(ppdPath);
    }
    storeJob(host->ppdFile(), host->settings(), job);
    return host;
}

PrintedJob printJob(const CupsHost& host, const std::string& path, const std::string& title,
                    const std::string& format) {
    PrintedJob printed{0, host.jobOptions()};
    // Checked before submit, so a refused setting stops the job before anything reaches the
    // scheduler.
    if (auto refused = firstRefusedOption(printed.options)) {
        fail("the setting " + shown(refused->name), refused->why + "; nothing was sent");
    }
    JobSubmission job = host.submit(path, title, format);
    if (job.jobId == 0) fail("--printer " + shown(host.queue()), job.error);
    printed.jobId = job.jobId;
    return printed;
}

std::shared_ptr<VoskPDEByCocoa> createPanel(VoskPDEPlugIn& plugIn, const std::shared_ptr<PdeHost>& host,
                                            const std::string& bundlePath) {
    auto panels = plugIn.PDEPanelsForTypeWithHostInfo(kGeneralPrintDialogPanelType, host);
    // Covers no list, an empty list and a null first entry; only the first panel is used.
    if (!panels || panels->empty() || !panels->front()) fail(shown(bundlePath), "the bundle gives no panel");
    return panels->front();
}

bool isPasswordSettingsKey(const std::string& key) {
    // Asked for every settings key the job prints: the keys are formed once.
    static const auto passwordKeys = [] {
        // Holds full settings keys rather than bare option names, since callers pass keys as the
        // job stores them.
        std::array<std::string, PrintOptionConverter::kPasswordKeys.size()> keys;
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = VoskPDEByCocoa::customSettingsKey(PrintOptionConverter::kPasswordKeys[i]);
        return keys;
    }();
    return std::find(passwordKeys.begin(), passwordKeys.end(), key) != passwordKeys.end();
}

std::string lpLine(ppd_file_t* ppd, const MemoryPrintSettings& settings) {
    std::string line = "lp";
    for (ppd_option_t* option = ppdFirstOption(ppd); option; option = ppdNextOption(ppd)) {
        const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, option->keyword);
        // The string_view makes this compare text; two char arrays would compare by address. With
        // default Letter, a marked A4 adds " -o PageSize=A4" and a marked Letter adds nothing.
        if (!marked || std::string_view(marked->choice) == option->defchoice) continue;
        appendOption(line, option->keyword, marked->choice);
    }
    for (const auto& [key, value] : settings.values()) {
        // Skipped before the value is looked at, so a password never enters the line.
        if (isPasswordSettingsKey(key)) continue;
        if (const std::string* text = value.string()) {
            appendOption(line, key, *text);
        } else {
            appendOption(line, key, value.stringValue());
        }
    }
    return line;
}

}  // namespace halden::apphost
