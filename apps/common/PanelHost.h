// PanelHost: what the programs that run the panel share: finding and opening the panel
// bundle, loading its principal class through the bundle's entry point, a host holding
// the printer's PPD and the job's settings (a MemoryHost, or a CupsHost on a PPD file or
// a CUPS queue), and the panel created on that host the way a print dialog creates it.
//
// Failures caused by the input (a missing bundle, a file that is no PPD, a choice the PPD
// does not have) are thrown as SetupError, a "what" and a "why" that each program shows
// in its own form ("halden: what: why", "halden-gui: what: why").
#pragma once

#include <cups/ppd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/CupsJob.h"
#include "platform/Value.h"

namespace halden {
class Bundle;
class CupsHost;
class MemoryHost;
class PdeHost;
class MemoryPrintSettings;
class VoskPDEByCocoa;
class VoskPDEPlugIn;
}  // namespace halden

namespace halden::apphost {

struct SetupError {
    std::string what;
    std::string why;
};

// A path or other outside text as a message shows it: control characters as '?', and the
// middle of a text longer than limit left out ("/first/part/.../last/part.ppd").
inline constexpr std::size_t kShownLength = 72;
std::string shown(const std::string& text, std::size_t limit = kShownLength);

// The panel bundle a program uses when it is given none: the setting "bundle.path" when it
// is set; otherwise the bundle installed beside the program (<prefix>/lib/halden/Halden.plugin
// for <prefix>/bin/PROGRAM), else the one the build tree assembled; when neither exists,
// the installed location, so that the error names where it was looked for.
const std::string& defaultBundlePath();

// Throws SetupError unless path names a readable regular file.
void requireFile(const std::string& path);
// Throws why libcups's last open of the PPD at path failed: "not a PPD file (REASON on line
// N)".
[[noreturn]] void throwNotPpd(const std::string& path);

// The bundle at path; throws when there is no folder or it has no Info.plist.
std::shared_ptr<Bundle> openBundle(const std::string& path);
// The bundle's principal object as a panel plug-in, initialised with the bundle; throws
// when the bundle gives none (the load failure named).
std::shared_ptr<VoskPDEPlugIn> loadPanelPlugIn(const std::shared_ptr<Bundle>& bundle);
// The bundle's sample printer: the PPD its application information names; throws when
// it names none.
std::string samplePrinter(const std::shared_ptr<Bundle>& bundle);

// The job a print dialog has: the PPD choices marked (main keyword, choice) and the print
// settings stored; source names where they came from, for messages.
struct Job {
    std::string source;
    std::vector<std::pair<std::string, std::string>> ppdChoices;
    Dict settings;
};

// A host with the PPD at ppdPath opened, the job's choices marked and its settings stored,
// offering choice marking and the host's copies and collate controls. Throws for a PPD
// that does not open and a choice the PPD does not have.
std::shared_ptr<MemoryHost> createHost(const std::string& ppdPath, const Job& job = {});

// The same on CUPS: a host on the queue's PPD (the scheduler's copy) and device URI when
// queue is given, else on the PPD at ppdPath, with the job's choices marked and its
// settings stored; its jobs can be submitted to the queue. Throws for a queue the
// scheduler (the one libcups finds) does not give, naming "--printer QUEUE", and as
// createHost does.
std::shared_ptr<CupsHost> createCupsHost(const std::string& queue, const std::string& ppdPath, const Job& job = {});

// The job host has saved, printed on its queue: the file at path as one document titled
// title in format (a MIME type; "" lets the scheduler type it), with the host's job
// options, copies and collate. Answers the scheduler's job id and the options sent.
// Throws, naming "the setting NAME", for a setting that cannot reach the printer as it
// was stored (nothing is sent), and, naming "--printer QUEUE", why the scheduler did not
// take the job.
struct PrintedJob {
    int jobId = 0;
    JobOptions options;
};
PrintedJob printJob(const CupsHost& host, const std::string& path, const std::string& title,
                    const std::string& format);

// The plug-in's panel for host, as the print dialog asks for it; throws (naming bundlePath)
// when the plug-in gives none.
std::shared_ptr<VoskPDEByCocoa> createPanel(VoskPDEPlugIn& plugIn, const std::shared_ptr<PdeHost>& host,
                                            const std::string& bundlePath);

// True for the settings key of an option that holds a password: its value never reaches
// any output.
bool isPasswordSettingsKey(const std::string& key);

// The job as a command line of lp: "lp -o name=choice ..." for the marked PPD choices that
// differ from the PPD's defaults and for every settings key but the passwords, each word
// quoted for the shell where it needs it.
std::string lpLine(ppd_file_t* ppd, const MemoryPrintSettings& settings);

}  // namespace halden::apphost
