/*
 * Works directly on POSIX calls and hands failures back as a false or empty result plus an
 * optional error text. Changes that must not be seen half done follow one pattern: a name is
 * claimed by exclusive creation, the data is written, and a rename puts the result in place. Moves
 * try a rename first and fall back to a recursive copy and delete when the target lies on another
 * file system. Trashing picks a Trash folder by comparing device numbers, then records where the
 * item came from before moving it. The path helpers at the end work on text alone and carry the
 * rest, so their treatment of slashes and leading dots decides which folders and names are used.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>

namespace halden::FileSystem {
namespace {

// The code is passed in rather than read from errno here, so a caller can save it before cleanup
// calls overwrite it. A null error means that the caller wants no text.
void setError(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
}

// Cuts at the last slash without looking at the disk: "a/b" gives "a", "/a" gives "/", and a
// trailing slash counts, so "/a/b/" gives "/a/b". The results "/" and "." are their own parents,
// which is how the upward walks below know when to stop.
std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Writes all of bytes to fd, retrying short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure, since retrying it could loop forever.
        // Bytes written before the failure stay in the file, so callers delete the file
        // themselves.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Shared by the code that makes temporary names and the code that recognises them, so the two
// cannot drift apart.
constexpr std::string_view kTemporarySuffix = ".tmp";

// A name no other writer picks: ".<name>.<pid>.<random>.tmp" in the same folder.
std::string temporaryPathBeside(const std::string& path) {
    static std::mt19937_64 generator{std::random_device{}()};
    // The file has to be in the target's folder because rename cannot cross file systems. The
    // remainder has at most nine digits, within the ten that isAbandonedTemporaryName accepts; a
    // change to this pattern needs the same change there.
    return appendingPathComponent(parentOf(path), "." + lastPathComponent(path) + "." + std::to_string(::getpid()) +
                                                      "." + std::to_string(generator() % 1000000000) +
                                                      std::string(kTemporarySuffix));
}

// Closes the descriptor on every way out of a scope. It must not be copied, as both copies would
// close the same number.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Refuses an existing target through O_EXCL and leaves no partial target behind when reading or
// writing fails. A symbolic link as source is followed, so copyTree handles links before it calls
// this.
bool copyFile(const std::string& from, const std::string& to, std::string* error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        setError(error, "cannot open " + from, errno);
        return false;
    }
    FdCloser inCloser{in};
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read. It
    // turns away folders, pipes and devices, where reading could fail or never end.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = from + " is no regular file";
        return false;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        setError(error, "cannot create " + to, errno);
        return false;
    }
    FdCloser outCloser{out};
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Both failures share one exit: a read error, or a block that could not be written in
        // full. A result of zero is the end of the file and passes on to the break below.
        if (n < 0 || (n > 0 && !writeAll(out, std::string_view(buffer, static_cast<std::size_t>(n))))) {
            setError(error, "cannot copy to " + to, errno);
            ::unlink(to.c_str());
            return false;
        }
        if (n == 0) break;
    }
    ::fchmod(out, st.st_mode & 07777);
    return true;
}

// Removes a file, or a folder with everything in it.
bool removeTree(const std::string& path) {
    // lstat does not follow links, so a link to a folder is unlinked itself and the folder it
    // points to keeps its contents.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    // The names are gathered before anything is deleted, so the folder does not change while it is
    // being listed. Failures on single entries are not reported here; they show up in the rmdir
    // below, which refuses a folder that still holds something.
    if (auto names = contentsOfDirectory(path))
        for (const auto& name : *names) removeTree(appendingPathComponent(path, name));
    return ::rmdir(path.c_str()) == 0;
}

// Copies a file or a folder tree (symbolic links are copied as links).
bool copyTree(const std::string& from, const std::string& to, std::string* error) {
    // The walk goes by what lstat reports, so a link to a folder is never descended into and a
    // link cycle cannot make the recursion endless.
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) {
        setError(error, "cannot examine " + from, errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        // readlink adds no terminating zero, so the text is cut to the n bytes it reports before
        // it goes to symlink.
        std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
        ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0 || ::symlink(target.substr(0, static_cast<std::size_t>(n)).c_str(), to.c_str()) != 0) {
            setError(error, "cannot copy link " + from, errno);
            return false;
        }
        return true;
    }
    if (!S_ISDIR(st.st_mode)) return copyFile(from, to, error);
    if (::mkdir(to.c_str(), st.st_mode & 07777) != 0) {
        setError(error, "cannot create " + to, errno);
        return false;
    }
    auto names = contentsOfDirectory(from, error);
    if (!names) return false;
    // The first failure ends the whole copy and leaves what was copied so far; moveItem removes
    // that remainder.
    for (const auto& name : *names)
        if (!copyTree(appendingPathComponent(from, name), appendingPathComponent(to, name), error)) return false;
    return true;
}

// The characters a trash info file's Path keeps unescaped (an RFC 2396 path).
bool keepsInUri(unsigned char c) {
    return std::isalnum(c) || std::strchr("-_.!~*'()/", c) != nullptr;
}

// Works byte by byte, so a space becomes "%20" and a two-byte UTF-8 letter such as C3 A9 becomes
// "%C3%A9". Slashes stay, which keeps the path's structure readable.
std::string escapeUriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (keepsInUri(c)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        // The high four bits come first, then the low four: 0x20 gives '2' and '0'. The unsigned
        // loop variable keeps bytes above 127 from becoming negative indexes.
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Only puts the working directory in front; "." and ".." parts and links stay as they are. If the
// working directory cannot be found, the path comes back still relative.
std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return appendingPathComponent(cwd, path);
}

// The topmost folder above path on the same file system (its mount point).
std::string mountPointOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "/";
    std::string current = path;
    for (;;) {
        std::string parent = parentOf(current);
        struct stat pst {};
        // Stops below the first parent that is on another device or cannot be examined, or at the
        // root. For "/mnt/usb/a" with a volume mounted at "/mnt/usb", the parent "/mnt" has a
        // different device, so the answer is "/mnt/usb".
        if (parent == current || ::stat(parent.c_str(), &pst) != 0 || pst.st_dev != st.st_dev) return current;
        current = parent;
    }
}

std::string homeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored in favour of the default, so the Trash does not
    // depend on the working directory.
    std::string base = data && *data == '/' ? data : appendingPathComponent(homeDirectory(), ".local/share");
    return appendingPathComponent(base, "Trash");
}

// Creates path and its missing parents with mode 0700, as the base-directory convention
// asks of the user's data folders.
void createPrivately(const std::string& path) {
    // Starts the search after the first character so that the root is not tried. "/h/u/T" makes
    // "/h", "/h/u" and, when no slash is left, the whole path. A folder that exists makes mkdir
    // fail and keeps its mode; other failures surface later when the Trash is used.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

dev_t deviceOf(const std::string& path) {
    struct stat st {};
    // The value -1 stands for a path that cannot be examined, and deviceOfNearestExisting takes it
    // as the signal to try the parent.
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : static_cast<dev_t>(-1);
}

// The device of path, or of its nearest ancestor that exists.
dev_t deviceOfNearestExisting(const std::string& path) {
    std::string current = path;
    for (;;) {
        dev_t device = deviceOf(current);
        std::string parent = parentOf(current);
        if (device != static_cast<dev_t>(-1) || parent == current) return device;
        current = parent;
    }
}

// Claims a free name in trash/info by creating its .trashinfo exclusively, then renames the
// item into trash/files under that name. Answers the new path.
std::optional<std::string> trashInto(const std::string& trash, const std::string& path, const std::string& pathInInfo,
                                     std::string* error) {
    std::string files = appendingPathComponent(trash, "files");
    std::string info = appendingPathComponent(trash, "info");
    ::mkdir(trash.c_str(), 0700);
    ::mkdir(files.c_str(), 0700);
    ::mkdir(info.c_str(), 0700);

    char date[32];
    std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // The Path line is escaped, so a line break in a file name becomes "%0A" and cannot start a
    // new line in the info file.
    std::string contents = "[Trash Info]\nPath=" + escapeUriPath(pathInInfo) + "\nDeletionDate=" + date + "\n";

    std::string name = lastPathComponent(path);
    std::string stem = deletingPathExtension(name);
    std::string extension = pathExtension(name);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        // The number goes before the extension so that the file keeps its type: "report.txt" is
        // followed by "report.2.txt", then "report.3.txt". A name without an extension gets it at
        // the end, as in "notes.2".
        std::string candidate = attempt == 1 ? name
                                             : stem + "." + std::to_string(attempt) + (extension.empty() ? "" : "." + extension);
        std::string infoPath = appendingPathComponent(info, candidate + ".trashinfo");
        // O_EXCL makes the creation itself the claim: of two programs trying the same name, one
        // gets the file and the other sees EEXIST and goes on to the next number.
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            setError(error, "cannot write " + infoPath, errno);
            return std::nullopt;
        }
        bool written = writeAll(fd, contents);
        ::close(fd);
        std::string target = appendingPathComponent(files, candidate);
        // The target is checked even though the info name was free, because an item may lie in the
        // files folder without its info file, and rename would silently replace it.
        if (!written || exists(target) || ::rename(path.c_str(), target.c_str()) != 0) {
            int code = errno;
            ::unlink(infoPath.c_str());
            // The name was taken in the files folder only, so the claim just withdrawn is followed
            // by the next number. Any other failure would repeat with each name and ends the
            // attempt.
            if (written && exists(target)) continue;
            setError(error, "cannot move " + path + " to the Trash", code);
            return std::nullopt;
        }
        return target;
    }
    if (error) *error = "no free name in the Trash for " + path;
    return std::nullopt;
}

}  // namespace

bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path, std::string* error) {
    // The pointer closes the folder on each return, and is not called when opendir failed and left
    // it null.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) {
        setError(error, "cannot list " + path, errno);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The name is copied at once, because the next readdir may overwrite the entry.
        names.emplace_back(entry->d_name);
    }
    return names;
}

std::optional<std::vector<DirectoryEntry>> directoryEntries(const std::string& path, std::string* error) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) {
        setError(error, "cannot list " + path, errno);
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    while (struct dirent* entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        DirectoryEntry::Kind kind = DirectoryEntry::Kind::Other;
        // The kind comes from the listing itself. Pipes, sockets and devices fall to Other, while
        // Unknown tells the caller to examine the entry itself if the kind matters.
        switch (entry->d_type) {
        case DT_REG: kind = DirectoryEntry::Kind::File; break;
        case DT_DIR: kind = DirectoryEntry::Kind::Directory; break;
        case DT_LNK: kind = DirectoryEntry::Kind::Link; break;
        case DT_UNKNOWN: kind = DirectoryEntry::Kind::Unknown; break;
        default: break;
        }
        entries.push_back({entry->d_name, kind});
    }
    return entries;
}

bool createDirectoryRecursively(const std::string& path) {
    if (path.empty()) return false;
    std::string prefix;
    std::size_t start = 0;
    // Each round takes a longer prefix ending before the next slash. "/a//b" yields "", "/a",
    // "/a/" and "/a//b"; the empty one and the one ending in a slash are skipped as they name
    // nothing new. The bound includes the path's size so that the last component gets its turn.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        prefix = path.substr(0, slash);
        start = slash + 1;
        if (prefix.empty() || prefix.back() == '/') continue;
        struct stat st {};
        if (::lstat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        // Only a folder made here is widened: chmod of an existing name would follow a
        // symbolic link and change someone else's folder.
        if (::mkdir(prefix.c_str(), 0775) == 0) ::chmod(prefix.c_str(), 0775);
    }
    return isDirectory(path);
}

CappedRead readFileUpTo(const std::string& path, std::size_t maxBytes, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open " + path, errno);
        return {};
    }
    FdCloser closer{fd};
    // Read straight into the result, sized by the file's length when it has one (and a
    // byte more, so that the end shows without growing). A regular file that answers
    // less than asked is at its end. A file known to be too large is not read at all;
    // anything else is read up to the first byte beyond maxBytes.
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Adding one to SIZE_MAX would wrap to zero, so that value, which readFile passes, stands for
    // no limit. Otherwise the extra byte is what reveals a file that is too large.
    const std::size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
    if (regular && static_cast<std::uintmax_t>(st.st_size) > maxBytes) return {std::nullopt, true};
    // A regular file of 10 bytes gets room for 11: the read returns 10, less than asked, and the
    // loop ends after one call.
    const std::size_t room = regular ? static_cast<std::size_t>(st.st_size) + 1 : std::min<std::size_t>(4096, limit);
    std::string bytes;
    std::size_t used = 0;
    for (;;) {
        // Grows only when the buffer is full, by doubling or by at least 4096 bytes. With maxBytes
        // 5000 a pipe gets 4096, then 5001 bytes. Since used is at most maxBytes here and so below
        // limit, there is always room for another byte; a request for zero bytes would look like
        // the end of the file.
        if (used == bytes.size()) bytes.resize(used == 0 ? room : std::min(std::max(used * 2, used + 4096), limit));
        const std::size_t asked = bytes.size() - used;
        ssize_t n = ::read(fd, bytes.data() + used, asked);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            setError(error, "cannot read " + path, errno);
            return {};
        }
        used += static_cast<std::size_t>(n);
        // Needed for regular files too, as one may have grown since its size was taken.
        if (used > maxBytes) return {std::nullopt, true};
        if (n == 0 || (regular && static_cast<std::size_t>(n) < asked)) {
            bytes.resize(used);
            return {std::move(bytes), false};
        }
    }
}

std::optional<std::string> readFile(const std::string& path, std::string* error) {
    return readFileUpTo(path, SIZE_MAX, error).bytes;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error, unsigned newFileMode) {
    if (path.empty()) {
        if (error) *error = "no path";
        return false;
    }
    struct stat existing {};
    // Decides between keeping the old mode and using newFileMode. Anything but a regular file at
    // path counts as not replaced.
    const bool replaces = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::string temporary = temporaryPathBeside(path);
    // When a file is replaced, the temporary one starts readable by its owner alone, so the
    // contents of a private file are not exposed before the old mode is set.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    replaces ? 0600 : static_cast<mode_t>(newFileMode & 07777));
    if (fd < 0) {
        int code = errno;
        setError(error, "cannot write " + path, code);
        errno = code;
        return false;
    }
    // The order matters: the bytes and mode are complete and flushed before the rename below, so a
    // crash should not leave the name pointing at data that never reached the disk. fchmod ignores
    // the umask and so restores the old mode exactly.
    bool ok = writeAll(fd, bytes) && (!replaces || ::fchmod(fd, existing.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    int code = errno;
    // Some file systems report a failed write only on close, so that also prevents the rename. An
    // earlier failure keeps its own code.
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (ok) code = errno;
    ::unlink(temporary.c_str());
    setError(error, "cannot write " + path, code);
    // Set again because unlink and the building of the error text may have changed errno, which
    // callers are promised.
    errno = code;
    return false;
}

bool isAbandonedTemporaryName(std::string_view name) {
    // ".<name>.<pid>.<random>.tmp": the digits of random, then of the process id.
    if (name.size() < 2 || name[0] != '.' || !name.ends_with(kTemporarySuffix)) return false;
    name.remove_suffix(kTemporarySuffix.size());
    auto digitsBeforeDot = [&name](std::string_view& digits) {
        std::size_t dot = name.find_last_of('.');
        if (dot == std::string_view::npos) return false;
        digits = name.substr(dot + 1);
        name = name.substr(0, dot);
        return !digits.empty() && digits.size() <= 10 &&
               digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    std::string_view random, process;
    // Fields are peeled off from the right, so the random part must be read before the process id.
    // ".a.json.4321.987.tmp" gives 987, then 4321, and leaves ".a.json"; what is left needs the
    // dot and at least one more character.
    if (!digitsBeforeDot(random) || !digitsBeforeDot(process) || name.size() < 2) return false;
    long pid = std::strtol(std::string(process).c_str(), nullptr, 10);
    if (pid <= 0 || pid > INT32_MAX || pid == ::getpid()) return false;
    // Signal 0 delivers nothing and only tests for the process. Only ESRCH proves that it is gone;
    // a process of another user answers EPERM and its file is kept.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void removeAbandonedTemporaryFiles(const std::string& folder, std::string_view name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    while (struct dirent* entry = ::readdir(dir.get())) {
        // Where the file system gives no type the entry is still considered; the unlinkat below is
        // called without the flag for folders, so it does not remove one.
        if (entry->d_name[0] != '.' || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)) continue;
        const std::string_view entryName(entry->d_name);
        if (!name.empty() && !(entryName.size() > name.size() + 2 && entryName.substr(1, name.size()) == name &&
                               entryName[name.size() + 1] == '.'))
            continue;
        if (isAbandonedTemporaryName(entryName)) ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

bool copyItem(const std::string& from, const std::string& to, std::string* error) {
    if (exists(to)) {
        setError(error, "cannot copy to " + to, EEXIST);
        return false;
    }
    return copyFile(from, to, error);
}

bool moveItem(const std::string& from, const std::string& to, std::string* error) {
    if (!exists(from)) {
        setError(error, "cannot move " + from, ENOENT);
        return false;
    }
    // rename would replace an existing file without asking, so the target is checked first.
    if (exists(to)) {
        setError(error, "cannot move to " + to, EEXIST);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // Only a move between file systems is worth a copy; with any other cause the source stays
    // where it is and the error is reported.
    if (errno != EXDEV) {
        setError(error, "cannot move " + from, errno);
        return false;
    }
    // The source is deleted only after the whole tree has been copied. On failure the partial copy
    // goes instead, and the error text from copyTree is kept.
    if (!copyTree(from, to, error)) {
        removeTree(to);
        return false;
    }
    removeTree(from);
    return true;
}

std::optional<std::string> moveToTrash(const std::string& path, std::string* error) {
    if (!exists(path)) {
        setError(error, "cannot move " + path + " to the Trash", ENOENT);
        return std::nullopt;
    }
    std::string absolute = absolutePath(path);
    std::string trash = homeTrash();
    // Runs before trashInto, which makes only the Trash folder and its two subfolders and relies
    // on the parents being there.
    createPrivately(trash);
    // An item of the home Trash's volume goes there or nowhere (a Trash that cannot be
    // made fails the move), never into the volume's top directory.
    dev_t itemDevice = deviceOf(parentOf(absolute));
    if (deviceOfNearestExisting(trash) == itemDevice) return trashInto(trash, absolute, absolute, error);

    // Another file system: its top directory's .Trash-<uid>, with a Path relative to it.
    std::string top = mountPointOf(parentOf(absolute));
    std::string topTrash = appendingPathComponent(top, ".Trash-" + std::to_string(::getuid()));
    // Drops the mount point and the slash after it: "/mnt/usb/a/b.txt" under "/mnt/usb" becomes
    // "a/b.txt". The root already ends in its slash, so only one character goes.
    std::string relative = absolute.substr(top == "/" ? 1 : top.size() + 1);
    return trashInto(topTrash, absolute, relative, error);
}

std::string homeDirectory() {
    // An empty HOME counts as unset, since joining onto it would give relative paths.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string appendingPathComponent(const std::string& path, const std::string& component) {
    if (path.empty()) return component;
    if (component.empty()) return path;
    std::string joined = path;
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    std::size_t skip = 0;
    while (skip < component.size() && component[skip] == '/') ++skip;
    // The root keeps its single slash, so "/" and "a" give "/a", while "a//" and "/b" give "a/b".
    if (joined != "/") joined += '/';
    return joined + component.substr(skip);
}

std::string lastPathComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    auto slash = trimmed.find_last_of('/');
    // The root has no component to cut out and is answered as "/".
    if (slash == std::string::npos || trimmed == "/") return trimmed;
    return trimmed.substr(slash + 1);
}

std::string deletingLastPathComponent(const std::string& path) { return parentOf(path); }

std::string pathExtension(const std::string& path) {
    std::string last = lastPathComponent(path);
    auto dot = last.find_last_of('.');
    // A leading dot marks a hidden file, so ".bashrc" has no extension, while "archive.tar.gz" has
    // "gz".
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}

std::string deletingPathExtension(const std::string& path) {
    std::string extension = pathExtension(path);
    if (extension.empty()) return path;
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    // Trailing slashes go first so that the extension sits at the very end: "a/b.txt/" becomes
    // "a/b". The extra one removes the dot. A path without an extension was returned above with
    // its slashes intact.
    return trimmed.substr(0, trimmed.size() - extension.size() - 1);
}

}  // namespace halden::FileSystem
