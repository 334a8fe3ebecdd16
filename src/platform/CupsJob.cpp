/*
 * Sends a document to a CUPS queue in two steps: createJob makes the job with its attributes, then
 * sendDocument streams the bytes under the id it returned. submitJob and submitJobData share both
 * steps and differ only in the reader they pass, one over a file and one over a string. Job id 0
 * means failure and comes with a reason. The requests go over libcups' default connection, and
 * failure texts come from its last error, so that text has to be read before another request
 * replaces it.
 */
#include "platform/CupsJob.h"

#include <cups/cups.h>

#include <cstdio>
#include <memory>
#include <strings.h>

namespace halden {

namespace {

// True for a character that cannot stand in an option's name in the filters' option
// string: the separators and quotes of cupsParseOptions, and control characters.
bool breaksOptionName(unsigned char c) {
    // Bytes from 0x80 up pass, so UTF-8 names are accepted; the unsigned parameter keeps them from
    // comparing as negative and falling under the space test.
    return c <= ' ' || c == 0x7f || c == '=' || c == '\'' || c == '"' || c == '\\';
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    // Comparing sizes first keeps strncasecmp within both strings and stops a prefix from counting
    // as equal.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppHandle = std::unique_ptr<ipp_t, IppDeleter>;

struct FileCloser {
    // unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string lastCupsError() {
    const char* text = cupsLastErrorString();
    return text && *text ? text : "the print server refused the job";
}

// Creates the job with the options as name attributes; answers its id, or 0 with why.
int createJob(const std::string& queue, const std::string& title, const JobOptions& options,
              std::optional<int> copies, std::optional<bool> collate, std::string& why) {
    char uri[HTTP_MAX_URI];
    // "localhost" only forms the printer-uri attribute; the request itself travels over the
    // connection libcups has chosen.
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", queue.c_str()) < HTTP_URI_STATUS_OK) {
        why = "no printer URI can be made of the queue's name";
        return 0;
    }
    IppHandle request(ippNewRequest(IPP_OP_CREATE_JOB));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    for (const JobOption& option : options) {
        ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_NAME, option.name.c_str(), nullptr, option.value.c_str());
    }
    // Without a count no attribute is sent, which leaves the number to the queue's default.
    if (copies) ippAddInteger(request.get(), IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", *copies);
    // Tests whether a flag was given, not its value: false still sends the uncollated keyword, and
    // only nullopt sends nothing.
    if (collate) {
        ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_KEYWORD, "multiple-document-handling", nullptr,
                     *collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    }
    std::string resource = "/printers/" + queue;
    // cupsDoRequest frees the request itself, so ownership is released here; keeping it in the
    // handle would free it twice.
    IppHandle response(cupsDoRequest(CUPS_HTTP_DEFAULT, request.release(), resource.c_str()));
    // The successful statuses run up to this one, so a job accepted with ignored or conflicting
    // attributes still counts as created.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        why = lastCupsError();
        return 0;
    }
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    if (!id) why = "the print server answered without a job id";
    return id ? ippGetInteger(id, 0) : 0;
}

// Sends the document's bytes, read by read(buffer, size) until it answers 0, as the job's
// one document; cancels the job when that fails.
template <typename Read>
JobSubmission sendDocument(const std::string& queue, int jobId, const std::string& title, const std::string& format,
                           Read read) {
    const char* type = format.empty() ? CUPS_FORMAT_AUTO : format.c_str();
    // The final 1 marks this as the job's last document, so the scheduler does not wait for more.
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), jobId, title.c_str(), type, 1) ==
                HTTP_STATUS_CONTINUE;
    char buffer[32768];
    // Testing sent first means nothing more is read from the source once a write has failed.
    for (std::size_t n; sent && (n = read(buffer, sizeof(buffer))) > 0;) {
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, n) == HTTP_STATUS_CONTINUE;
    }
    // Runs even after a failed write, since it ends the request and collects the scheduler's
    // answer.
    ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
    if (sent && status <= IPP_STATUS_OK_CONFLICTING) return {jobId, ""};
    // Copied before the cancel, whose own request would overwrite libcups' last error.
    std::string why = lastCupsError();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), jobId, 0);
    return {0, why};
}

}  // namespace

bool isCupsQueueName(const std::string& queue) {
    if (queue.empty() || queue.size() > 127) return false;
    for (unsigned char c : queue) {
        // createJob appends the name unescaped to "/printers/", so a character that would alter
        // that path must be stopped here.
        if (c <= ' ' || c == 0x7f || c == '/' || c == '\\' || c == '?' || c == '\'' || c == '"' || c == '#')
            return false;
    }
    return true;
}

// The index must be within options, or at() throws. The first matching rule gives the reason, and
// only earlier entries are compared: with "Duplex" at 0 and "duplex" at 1, index 0 passes and
// index 1 is refused.
std::optional<std::string> whyOptionCannotTravel(const JobOptions& options, std::size_t index) {
    const JobOption& option = options.at(index);
    if (option.name.empty()) return "an option without a name cannot be sent";
    for (unsigned char c : option.name) {
        if (breaksOptionName(c)) return "its name holds a space, quote, backslash, '=' or control character";
    }
    // Case is ignored, so "Job-Sheets" is refused as well.
    if (strncasecmp(option.name.c_str(), "job-", 4) == 0) {
        return "the print server drops job options whose names begin with \"job-\"";
    }
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        // Equal values do not excuse a repeat, so a caller must drop duplicates first, as
        // CupsHost::jobOptions does for PPD choices.
        if (options[earlier].name == option.name) {
            return "the job holds it twice, as \"" + options[earlier].value + "\" and as \"" + option.value + "\"";
        }
        if (equalIgnoringCase(options[earlier].name, option.name)) {
            return "its name differs from \"" + options[earlier].name +
                   "\" only in case, and the printer reads both as one option";
        }
    }
    if (!option.value.empty() && option.value.front() == '{') {
        return "the printer reads a value beginning with \"{\" as a collection, not as this text";
    }
    // Counts bytes, not characters: 32767 passes and 32768 is refused.
    if (option.value.size() > kMaxJobOptionValueBytes) {
        return "its value is " + std::to_string(option.value.size()) + " bytes; a job option can carry at most " +
               std::to_string(kMaxJobOptionValueBytes);
    }
    return std::nullopt;
}

std::optional<RefusedOption> firstRefusedOption(const JobOptions& options) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (auto why = whyOptionCannotTravel(options, i)) return RefusedOption{options[i].name, *why};
    }
    return std::nullopt;
}

JobSubmission submitJob(const std::string& queue, const std::string& path, const std::string& title,
                        const std::string& format, const JobOptions& options, std::optional<int> copies, bool collate) {
    if (!isCupsQueueName(queue)) return {0, "\"" + queue + "\" is no queue name"};
    if (auto refused = firstRefusedOption(options)) return {0, "the option " + refused->name + " cannot be sent: " + refused->why};
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    // Opening the file before createJob means an unreadable path leaves no empty job on the
    // server.
    if (!file) return {0, "the file cannot be read"};
    std::string why;
    int jobId = createJob(queue, title, options, copies, collate, why);
    if (jobId == 0) return {0, why};
    return sendDocument(queue, jobId, title, format,
                        [&](char* buffer, std::size_t size) { return std::fread(buffer, 1, size, file.get()); });
}

JobSubmission submitJobData(const std::string& queue, const std::string& data, const std::string& title,
                            const std::string& format) {
    if (!isCupsQueueName(queue)) return {0, "\"" + queue + "\" is no queue name"};
    std::string why;
    // With no options there is nothing to check, and the two nullopts keep copies and collate out
    // of the request.
    int jobId = createJob(queue, title, {}, std::nullopt, std::nullopt, why);
    if (jobId == 0) return {0, why};
    std::size_t offset = 0;
    return sendDocument(queue, jobId, title, format, [&](char* buffer, std::size_t size) {
        // For 40000 bytes and a 32768-byte buffer the calls return 32768, 7232 and then 0, which
        // ends the loop. offset never passes data.size(), so the subtraction cannot wrap and copy
        // does not throw.
        std::size_t n = std::min(size, data.size() - offset);
        data.copy(buffer, n, offset);
        offset += n;
        return n;
    });
}

}  // namespace halden
