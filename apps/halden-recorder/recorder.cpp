// halden-recorder: a CUPS backend that records what a job brings to the printer.
//
// Without arguments it lists its device, as the scheduler asks every backend. For a job
// (job-id user title copies options [file]) it writes into the folder named by the path
// of its device URI (recorder://host/FOLDER):
//   JOB.options  argv[5], the job's options as the scheduler passes them to the filters;
//   JOB.parsed   those options read back with cupsParseOptions, "name=value" a line;
//   JOB.marks    the choice of every PPD option once the options are marked on the
//                queue's PPD ($PPD) as the filters mark them, "Keyword=Choice" a line;
//   JOB.done     written last, when the others are complete.
// The document is read and dropped.
#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

std::string folderOfDeviceURI() {
    const char* uri = std::getenv("DEVICE_URI");
    if (!uri) return "";
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof(scheme), user, sizeof(user), host, sizeof(host), &port,
                        resource, sizeof(resource)) < HTTP_URI_STATUS_OK)
        return "";
    return resource;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        std::cout << "direct recorder \"Unknown\" \"Halden test recorder\"\n";
        return 0;
    }
    if (argc < 6) {
        std::cerr << "ERROR: usage: recorder job-id user title copies options [file]\n";
        return 1;
    }
    std::string folder = folderOfDeviceURI();
    if (folder.empty()) {
        std::cerr << "ERROR: no folder in the device URI\n";
        return 1;
    }
    std::string base = folder + "/" + argv[1];

    std::FILE* document = argc > 6 ? std::fopen(argv[6], "rb") : stdin;
    char buffer[4096];
    while (document && std::fread(buffer, 1, sizeof(buffer), document) > 0) {
    }

    std::ofstream(base + ".options", std::ios::binary) << argv[5];

    cups_option_t* options = nullptr;
    int count = cupsParseOptions(argv[5], 0, &options);
    {
        std::ofstream parsed(base + ".parsed", std::ios::binary);
        for (int i = 0; i < count; ++i) parsed << options[i].name << "=" << options[i].value << "\n";
    }

    ppd_file_t* ppd = std::getenv("PPD") ? ppdOpenFile(std::getenv("PPD")) : nullptr;
    if (!ppd) {
        std::cerr << "ERROR: the queue's PPD cannot be opened\n";
        return 1;
    }
    ppdMarkDefaults(ppd);
    cupsMarkOptions(ppd, count, options);
    {
        std::ofstream marks(base + ".marks", std::ios::binary);
        for (ppd_option_t* option = ppdFirstOption(ppd); option; option = ppdNextOption(ppd)) {
            const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, option->keyword);
            marks << option->keyword << "=" << (marked ? marked->choice : "") << "\n";
        }
    }
    ppdClose(ppd);
    cupsFreeOptions(count, options);
    std::ofstream(base + ".done") << "done\n";
    return 0;
}
