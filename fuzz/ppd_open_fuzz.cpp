// Fuzzes opening PPD bytes and every query on what libcups keeps of them. The first byte
// picks the language fields the queries see, so every row of the encoding table decodes
// the strings libcups produced.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "options/PpdFile.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

struct Language {
    const char* encoding;
    const char* version;
};
constexpr Language kLanguages[] = {
    {"UTF-8", "English"}, {"ISOLatin1", "English"}, {"JIS83-RKSJ", "Japanese"}, {"None", "Chinese"}, {nullptr, nullptr},
};

// Queries every keyword that has a default, plus three made-up ones. Marking changes the state
// that later queries see, so the order of the calls matters.
void queryAll(halden::PpdFileExt& ppd) {
    halden::Dict defaults = ppd.defaultValueDictionary();
    (void)ppd.product();
    std::vector<std::string> keywords = defaults.keys();
    keywords.push_back("");
    // One character too long for libcups, whose keyword fields hold 41 bytes including the
    // terminating NUL.
    keywords.push_back(std::string(41, 'A'));
    keywords.push_back("Caf\xc3\xa9");
    for (const auto& main : keywords) {
        (void)ppd.isExists(main);
        (void)ppd.uiType(main);
        (void)ppd.mainAlias(main);
        (void)ppd.defaultOptionChoice(main);
        (void)ppd.findMarkedChoice(main);
        (void)ppd.optionAliases(main);
        // An unknown keyword yields an empty list here, so the two made-up options are still tried
        // on it.
        auto choices = ppd.optionKeywords(main).value_or(std::vector<std::string>{});
        choices.push_back("");
        choices.push_back("xxx");
        for (const auto& option : choices) {
            (void)ppd.isExistsOptionKeyword(main, option);
            (void)ppd.optionAliasForOptionKeyword(main, option);
            (void)ppd.markOptionForOptionKeyword(main, option);
        }
        (void)ppd.findMarkedChoice(main);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The remainder keeps the index inside the table: 7 % 5 = 2 picks the JIS83-RKSJ row.
    const Language& language = kLanguages[data[0] % (sizeof kLanguages / sizeof kLanguages[0])];
    int fd = memfd_create("ppd", 0);
    if (fd < 0) return 0;
    const std::uint8_t* bytes = data + 1;
    std::size_t left = size - 1;
    // A write may take fewer bytes than asked, so it repeats from where it stopped.
    while (left > 0) {
        ssize_t n = write(fd, bytes, left);
        if (n <= 0) break;
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
    auto ppd = halden::PpdFileExt::createWithContentsOfFile("/proc/self/fd/" + std::to_string(fd));
    if (ppd) {
        queryAll(*ppd);
        ppd_file_t* handle = ppd->ppd();
        // The record's own strings are kept so that they can go back before ppd is destroyed; the
        // literals must not stay in a record that libcups manages.
        char* encoding = handle->lang_encoding;
        char* version = handle->lang_version;
        handle->lang_encoding = const_cast<char*>(language.encoding);
        handle->lang_version = const_cast<char*>(language.version);
        {
            // The inner block ends the second wrapper's life while the substituted fields are
            // still in place.
            auto wrapped = halden::PpdFileExt::createWithPpdFile(handle);
            queryAll(*wrapped);
        }
        handle->lang_encoding = encoding;
        handle->lang_version = version;
    }
    close(fd);
    return 0;
}
