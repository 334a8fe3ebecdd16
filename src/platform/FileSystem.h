// FileSystem: the file-system services the preference code and the favourite dialogs use:
// listing, folder creation with mode 0775 whatever the umask, whole-file reads and atomic
// writes, copying, moving, and moving to the freedesktop Trash. Errors are answered as
// values (a false or nullopt result and an error text), never thrown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halden::FileSystem {

// Whether something exists at path (a dangling symbolic link counts), and whether it is a
// directory (following links).
bool exists(const std::string& path);
bool isDirectory(const std::string& path);

// The entry names of a folder ("." and ".." left out) in the order the file system lists
// them; nullopt and the error text when it cannot be listed.
std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path, std::string* error = nullptr);

// A folder entry and what the listing tells of its kind (Unknown where the file system
// does not say; Link for a symbolic link, whatever it points to).
struct DirectoryEntry {
    enum class Kind { File, Directory, Link, Other, Unknown };
    std::string name;
    Kind kind = Kind::Unknown;
};
// The entries of a folder ("." and ".." left out) in listing order, without a stat per
// entry; nullopt and the error text when it cannot be listed.
std::optional<std::vector<DirectoryEntry>> directoryEntries(const std::string& path, std::string* error = nullptr);

// Creates path and every missing parent, each with mode 0775 set explicitly so the
// process's umask does not narrow it. Whatever exists already (a folder, or a symbolic link
// to one) is left as it is. Errors are ignored and the walk goes on; the answer is
// whether path is a directory afterwards.
bool createDirectoryRecursively(const std::string& path);

// The whole file, or nullopt and the error text.
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr);
// The whole file when it holds at most maxBytes. A larger file answers no bytes and
// tooLarge (without an error text); a regular file's size is known before it is read, and
// anything else is read up to the first byte beyond maxBytes.
struct CappedRead {
    std::optional<std::string> bytes;
    bool tooLarge = false;
};
CappedRead readFileUpTo(const std::string& path, std::size_t maxBytes, std::string* error = nullptr);
// Writes bytes to a new temporary file ".NAME.PID.RAND.tmp" in path's folder, flushes it
// and renames it over path, so readers see the old file or the whole new one, never a
// part. A file that is replaced keeps its mode; a new one gets newFileMode less the umask.
// On failure the temporary file is removed, path is untouched, errno holds the cause
// (read-only file system, permission denied, no space left on device, ...) and the error
// text says what failed and why.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         unsigned newFileMode = 0666);
// Whether name is a temporary file of writeFileAtomically whose process is gone (a write
// that was killed); such files are safe to remove.
bool isAbandonedTemporaryName(std::string_view name);
// Removes the abandoned temporary files of writeFileAtomically from folder; with a name,
// only those of writes to that name (a folder the user chose may hold other programs'
// files of the same form).
void removeAbandonedTemporaryFiles(const std::string& folder, std::string_view name = {});

// Copies the regular file from to the path to (which must not exist), keeping its mode.
bool copyItem(const std::string& from, const std::string& to, std::string* error = nullptr);
// Moves from to to (which must not exist), across file systems by copy and delete.
bool moveItem(const std::string& from, const std::string& to, std::string* error = nullptr);
// Moves the file or folder at path to the user's Trash ($XDG_DATA_HOME/Trash, default
// ~/.local/share/Trash; for items on another file system its top directory's
// .Trash-<uid>), writing the matching info/<name>.trashinfo. Answers the item's new path.
std::optional<std::string> moveToTrash(const std::string& path, std::string* error = nullptr);

// The user's home folder ($HOME, else the password database).
std::string homeDirectory();

// Path helpers in the platform's manner: joining with one "/", the last component, the
// extension (after the last "." of the last component, not counting a leading "."), the
// path without it.
std::string appendingPathComponent(const std::string& path, const std::string& component);
std::string lastPathComponent(const std::string& path);
// The folder part of path: "." for a bare name, "/" for an item of the root.
std::string deletingLastPathComponent(const std::string& path);
std::string pathExtension(const std::string& path);
std::string deletingPathExtension(const std::string& path);

}  // namespace halden::FileSystem
