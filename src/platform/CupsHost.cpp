#include "platform/CupsHost.h"

#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

// libcups marks its PPD interface deprecated in favour of the destination API; the
// PPD handle is what this host hands the panel, so the PPD calls are the ones to use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace halden {

OSStatus CupsPrinter::sendCommand(const std::string& command, const std::string& jobTitle) {
    JobSubmission job = submitJobData(queue_, "#CUPS-COMMAND\n" + command + "\n", jobTitle, "application/vnd.cups-command");
    return job.jobId != 0 ? noErr : kPMKeyNotFound;
}

class CupsHost::Session : public PMPrintSession {
public:
    explicit Session(CupsHost& host) : host_(host) {}
    PMPrinter* currentPrinter() override { return host_.printer_.get(); }

private:
    CupsHost& host_;
};

namespace {

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

// What the scheduler answers about a queue of its own when asked for its device URI alone.
struct QueueAnswer {
    bool known = false;                    // the scheduler answered for the queue
    std::optional<std::string> deviceURI;  // none for a queue without one (a class)
};

// Asks the scheduler for the queue's device URI and nothing else. A destination lookup
// asks for some thirty attributes, and the scheduler often takes milliseconds to gather
// them. Not known when the scheduler refuses or does not answer.
QueueAnswer askDeviceURI(http_t* http, const std::string& queue) {
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         queue.c_str()) != HTTP_URI_STATUS_OK)
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "device-uri");
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(http, request, "/"));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return {};
    QueueAnswer answer;
    answer.known = true;
    if (ipp_attribute_t* attribute = ippFindAttribute(response.get(), "device-uri", IPP_TAG_URI)) {
        if (const char* text = ippGetString(attribute, 0, nullptr)) answer.deviceURI = text;
    }
    return answer;
}

}  // namespace

std::unique_ptr<CupsHost> CupsHost::openQueue(const std::string& queue, std::string& why) {
    if (!isCupsQueueName(queue)) {
        why = "no queue name";
        return nullptr;
    }
    // libcups answers "not found" for a scheduler it cannot reach as well: connect first.
    std::unique_ptr<http_t, HttpCloser> http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr));
    if (!http) {
        why = std::string("the print server ") + cupsServer() + " cannot be reached";
        return nullptr;
    }
    // A queue the scheduler does not answer for goes through the full destination lookup,
    // which also finds printers that are only announced on the network.
    QueueAnswer answer = askDeviceURI(http.get(), queue);
    std::optional<std::string> deviceURI = std::move(answer.deviceURI);
    if (!answer.known) {
        std::unique_ptr<cups_dest_t, DestDeleter> dest(cupsGetNamedDest(http.get(), queue.c_str(), nullptr));
        if (!dest) {
            why = "the print server has no such queue";
            return nullptr;
        }
        const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
        if (uri) deviceURI = uri;
    }

    // An empty buffer makes libcups fetch the scheduler's copy into a temporary file (or
    // link to it). libcups reads the whole PPD into memory, so the file goes at once:
    // however the process ends, it leaves no copy behind.
    char path[1024] = "";
    time_t modified = 0;
    http_status_t status = cupsGetPPD3(http.get(), queue.c_str(), &modified, path, sizeof(path));
    if (status != HTTP_STATUS_OK) {
        why = status == HTTP_STATUS_NOT_FOUND ? std::string("the queue has no PPD")
                                              : std::string("its PPD cannot be fetched (") + cupsLastErrorString() + ")";
        return nullptr;
    }
    const auto bytes = ppdBytesOfFile(path);
    ppd_file_t* ppd = ppdOpenFile(path);
    ::unlink(path);
    if (!ppd) {
        why = std::string("the queue's PPD cannot be read (") + ppdErrorString(ppdLastError(nullptr)) + ")";
        return nullptr;
    }
    std::unique_ptr<CupsHost> host(new CupsHost(ppd, std::make_unique<CupsPrinter>(queue, std::move(deviceURI))));
    // The fetched copy is this process's own: nobody changes it while it is parsed.
    host->ppdBytes_ = bytes;
    return host;
}

std::unique_ptr<CupsHost> CupsHost::openPpdFile(const std::string& path, std::string& why) {
    const auto before = ppdBytesOfFile(path);
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd) {
        why = std::string("not a PPD file (") + ppdErrorString(ppdLastError(nullptr)) + ")";
        return nullptr;
    }
    std::unique_ptr<CupsHost> host(new CupsHost(ppd, nullptr));
    // Another process may write the file meanwhile: the bytes count only when they were
    // the same before and after the parse.
    if (before && ppdBytesOfFile(path) == before) host->ppdBytes_ = before;
    return host;
}

CupsHost::CupsHost(ppd_file_t* ppd, std::unique_ptr<CupsPrinter> printer)
    : ppd_(ppd),
      printer_(std::move(printer)),
      session_(std::make_unique<Session>(*this)),
      copiesField_(&copiesTaken_),
      collateCheckBox_([this] { return printSettings(); }) {
    ppdMarkDefaults(ppd_);
}

CupsHost::~CupsHost() { ppdClose(ppd_); }

PMPrintSession* CupsHost::printSession() { return session_.get(); }

void CupsHost::willChangePPDOptionKeyValuePpdChoice(const std::string& mainKeyword, const std::string& optionKeyword) {
    if (mainKeyword.empty()) return;
    ppdMarkOption(ppd_, mainKeyword.c_str(), optionKeyword.c_str());
}

const std::string& CupsHost::queue() const {
    static const std::string none;
    return printer_ ? printer_->queue() : none;
}

std::optional<int> CupsHost::copies() const {
    int copies = 0;
    const char* end = copiesTaken_.data() + copiesTaken_.size();
    auto [stop, error] = std::from_chars(copiesTaken_.data(), end, copies);
    if (error != std::errc() || stop != end || copies < 1) return std::nullopt;
    return copies;
}

JobOptions CupsHost::jobOptions() const {
    JobOptions options;
    for (ppd_option_t* option = ppdFirstOption(ppd_); option; option = ppdNextOption(ppd_)) {
        if (const ppd_choice_t* marked = ppdFindMarkedChoice(ppd_, option->keyword)) {
            options.push_back({option->keyword, marked->choice});
        }
    }
    // A settings key named after a PPD option (the plain "QVInputSlot") holds that option,
    // as the print settings of the desktop platform hold PPD choices: the same choice
    // travels once, a different one stays for the check to refuse.
    std::size_t choices = options.size();
    for (const auto& [key, value] : settings_.values()) {
        JobOption option{key, value.stringValue()};
        if (std::find(options.begin(), options.begin() + choices, option) == options.begin() + choices)
            options.push_back(std::move(option));
    }
    return options;
}

JobSubmission CupsHost::submit(const std::string& file, const std::string& title, const std::string& format) const {
    if (queue().empty()) return {0, "the job has no queue to go to"};
    return submitJob(queue(), file, title, format, jobOptions(), copies(), collate());
}

}  // namespace halden
