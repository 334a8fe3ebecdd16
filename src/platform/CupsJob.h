// CUPS jobs: the job's options as they travel, the check that each arrives as it was
// stored, and submission to a queue.
//
// How options travel. Every option is sent as an IPP job attribute of type name (text),
// never through the option parser of libcups: that parser rewrites what it reads as
// another type ("true"/"false" become booleans that reach the filters as a bare name or
// "no" + name, a value starting with "{" becomes a collection and is dropped, a number
// or range becomes a number). The scheduler writes a name attribute into the filters'
// option string (argv[5]) as the same text, with backslashes before spaces, quotes and
// backslashes, which the filters' parser (cupsParseOptions) removes again. So a setting
// reaches the filters and the backend with its exact text.
//
// What still cannot travel is refused before anything is sent, naming the option
// (whyOptionCannotTravel): a name the scheduler drops (beginning with "job-"), a name
// that differs from an earlier one only in case (the filters' parser merges them), a
// name that would not read back as one name, a value beginning with "{" (the filters'
// parser reads it as a collection, and an unbalanced one swallows every later option),
// and a value of 32,768 bytes or more (IPP cannot carry it).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace halden {

struct JobOption {
    std::string name;
    std::string value;
    bool operator==(const JobOption&) const = default;
};
using JobOptions = std::vector<JobOption>;

// True for a CUPS queue name: printable, without space, slash, backslash, quotes, '?' or
// '#' (any of those would change the resource a request goes to).
bool isCupsQueueName(const std::string& queue);

// The longest option value IPP carries.
inline constexpr std::size_t kMaxJobOptionValueBytes = 32767;

// Why options[index] cannot reach the printer as it stands (a sentence naming the
// reason, and the earlier option it would merge with), or nullopt when it can.
std::optional<std::string> whyOptionCannotTravel(const JobOptions& options, std::size_t index);

// The first option that cannot travel and why, or nullopt when all can.
struct RefusedOption {
    std::string name;
    std::string why;
};
std::optional<RefusedOption> firstRefusedOption(const JobOptions& options);

struct JobSubmission {
    int jobId = 0;      // the scheduler's job id; 0 when the job was not submitted
    std::string error;  // why not, when jobId is 0
};

// Submits the file at path to the CUPS queue as one job titled title: Create-Job with
// every option as a name attribute (refused before sending when one cannot travel), the
// copies (when given) and the collate flag as the job's own attributes, then the file as
// its one document in format (a MIME type; "" lets the scheduler type it). The scheduler
// is the one libcups finds.
JobSubmission submitJob(const std::string& queue, const std::string& path, const std::string& title,
                        const std::string& format, const JobOptions& options, std::optional<int> copies, bool collate);

// Submits the text data as a job (used for printer commands). The same connection rules.
JobSubmission submitJobData(const std::string& queue, const std::string& data, const std::string& title,
                            const std::string& format);

}  // namespace halden
