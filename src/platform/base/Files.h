#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders. Paths are UTF-8 text. Nothing here throws: failures come back as false, an
// empty value or nullopt.
namespace base {

// The application's home: $VELMORA_HOME, else $XDG_DATA_HOME/velmora, else
// ~/.local/share/velmora. Read from the environment on every call (tests move it per test); each
// folder is created when asked for.
std::string homeFolder();
std::string documentsFolder(); // home/Documents
std::string cachesFolder(); // home/Library/Caches
std::string tmpFolder(); // home/tmp

// One entry of a folder listing. Dates are seconds since 1970.
struct FileInfo {
    std::string name;
    std::uint64_t size = 0;
    double creationDate = 0;
    double modificationDate = 0;
    bool isFolder = false;
};

// Creates the folder and any missing parents; true when it exists afterwards.
bool createFolder(const std::string& path);
bool fileExists(const std::string& path);
bool isFolder(const std::string& path);
// The entries of a folder sorted by name; empty when it is not a folder.
std::vector<FileInfo> contentsOfFolder(const std::string& path);
// Copies a file or a whole folder; fails when `to` already exists.
bool copyItem(const std::string& from, const std::string& to);
// Moves a file or folder (across file systems too); fails when `to` already exists.
bool moveItem(const std::string& from, const std::string& to);
// Removes a file or a whole folder; false when there was nothing to remove or it could not be.
bool removeItem(const std::string& path);
std::optional<std::uint64_t> fileSize(const std::string& path);
// The bytes of every file below `path`; symbolic links are not followed.
std::uint64_t folderSize(const std::string& path);

std::optional<std::string> readFile(const std::string& path);
// Reads a file in chunks of `chunkSize` bytes; `chunk` returns false to stop early.
// False when the file could not be opened or read.
bool readFileChunks(
    const std::string& path, std::size_t chunkSize, const std::function<bool(std::string_view chunk)>& chunk);

// How far an atomic write waits for the disk: ToDisk flushes the file and the rename, so the new
// content survives a power cut; RenameOnly skips both flushes (a crash of the process still leaves the
// old content or the new one, a power cut may lose the last writes) for records cheap to lose and
// written often, whose flushes would stall the main loop.
enum class WriteSync { ToDisk, RenameOnly };

// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`, so a crash
// leaves the old content or the new one. On failure the old content stays and the temporary file is
// gone. The folder must exist.
bool writeFileAtomically(const std::string& path, std::string_view bytes, WriteSync sync = WriteSync::ToDisk);

// Tests: called with the temporary file's path after it was written (and flushed), before the rename;
// returning false makes the write fail as if the process had been interrupted. Empty: no hook.
using AtomicWriteHook = std::function<bool(const std::string& temporaryPath)>;
void setAtomicWriteHookForTesting(AtomicWriteHook hook);

// A file name from outside made safe to join to a folder: no "/" or "\", no control characters, no
// leading dots (so never "." or ".."), valid UTF-8, at most 200 bytes (a short extension is kept).
// Empty when nothing is left, so the caller can pick its own name.
std::string cleanFileName(std::string_view name);
// cleanFileName, where a name with nothing left becomes "file-<8 hex digits of a hash of the input>".
std::string safeFileName(std::string_view name);

} // namespace base
