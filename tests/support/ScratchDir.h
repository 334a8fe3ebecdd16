// A folder of the test's own: created empty and uniquely named under the system's
// temporary folder, and removed with everything in it when the object goes away.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace halden::test {

class ScratchDir {
public:
    // A new folder "PREFIX-XXXXXX"; throws when none can be made.
    explicit ScratchDir(std::string_view prefix = "halden");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    // Writes bytes to the file at name inside the folder (its folders made first); answers
    // the file's path.
    std::string write(const std::filesystem::path& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace halden::test
