/*
 * Wraps POSIX calls and std::filesystem so that failures come back as return values. The folder
 * functions build on homeFolder(), which reads the environment anew and creates what it names. The
 * calls that copy, move, remove or write files hold a FileChange, whose destructor bumps a shared
 * counter that fileChanges() reads. Writes go to a temporary file that is renamed over the target,
 * with a test hook between the two steps. The name cleaners at the end work on text alone and
 * touch no file.
 */
#include "base/Files.h"
#include "base/FileChanges.h"

#include "base/Log.h"
#include "base/Singleton.h"
#include "base/Utf16.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Stops at one character so that the root "/" survives; "/data//" becomes "/data".
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An empty $HOME counts as unset; the user database is asked next, and the working directory is
// the last resort.
std::string userHome()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

// The path is returned even when the folder could not be created; the caller finds out when it
// uses the path.
std::string subfolder(const char* relative)
{
    std::string path = homeFolder() + "/" + relative;
    createFolder(path);
    return path;
}

double seconds(const statx_timestamp& time)
{
    return static_cast<double>(time.tv_sec) + time.tv_nsec / 1e9;
}

// Guards atomicWriteHook, which a writer on one thread may copy while another thread replaces it.
std::mutex hookMutex;
AtomicWriteHook atomicWriteHook;

// On failure errno is still the one write() set, and writeFileAtomically reads it for its log
// line.
bool writeAll(int fd, std::string_view bytes)
{
    // write() may take fewer bytes than offered, so the loop drops what was taken and offers the
    // rest; a call interrupted by a signal is simply repeated.
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Opens a regular file for reading; -1 for folders and anything that cannot be opened.
int openForReading(const std::string& path, struct stat& info)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Opening a folder with O_RDONLY succeeds, so only the file type tells it apart. The caller
    // gets `info` filled in and owns the descriptor.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Cuts valid UTF-8 to at most `limit` bytes on a code point boundary.
std::string_view utf8Prefix(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // text[end] is the first byte cut off. While it is a continuation byte (10xxxxxx) the cut
    // would split a code point, so it moves back: "aé" is 61 C3 A9, and a limit of 2 moves from A9
    // to C3 and keeps "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// 32-bit FNV-1a: xor in a byte, then multiply, wrapping modulo 2^32. It depends on the bytes
// alone, so a name hashes alike in every run.
std::uint32_t fnv1a(std::string_view bytes)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Both limits count bytes, not characters; the extension's limit includes its dot.
constexpr std::size_t kMaxFileName = 200;
constexpr std::size_t kMaxKeptExtension = 16;

// Counted when the call returns, so whoever sees the new count also sees the change.
std::atomic<std::uint64_t> fileChangeCount{0};

// Declare it first in a function: locals are destroyed in reverse order, so the count then rises
// after all other work, on every return path. Failed calls count too, which costs the readers of
// the counter no more than a needless check.
struct FileChange {
    FileChange() = default;
    FileChange(const FileChange&) = delete;
    FileChange& operator=(const FileChange&) = delete;
    ~FileChange() { fileChangeCount.fetch_add(1, std::memory_order_release); }
};

} // namespace

std::string homeFolder()
{
    // A variable that is set but empty is treated like an unset one. Trailing slashes go first, so
    // "/srv/data/" as XDG_DATA_HOME gives "/srv/data/velmora" without a double slash.
    std::string home = withoutTrailingSlashes(environment("VELMORA_HOME"));
    if (home.empty()) {
        std::string data = withoutTrailingSlashes(environment("XDG_DATA_HOME"));
        home = data.empty() ? userHome() + "/.local/share/velmora" : data + "/velmora";
    }
    createFolder(home);
    return home;
}

std::string documentsFolder()
{
    return subfolder("Documents");
}

std::string cachesFolder()
{
    return subfolder("Library/Caches");
}

std::string tmpFolder()
{
    return subfolder("tmp");
}

bool createFolder(const std::string& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories returns false for a folder that was already there, so the answer comes
    // from looking at the path afterwards.
    return fs::is_directory(path, error);
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

bool isFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

std::vector<FileInfo> contentsOfFolder(const std::string& path)
{
    std::vector<FileInfo> entries;
    std::error_code error;
    fs::directory_iterator it(path, error), end;
    for (; !error && it != end; it.increment(error)) {
        FileInfo info;
        info.name = it->path().filename().string();
        struct statx status { };
        // With AT_SYMLINK_NOFOLLOW a link is described as itself, so a link to a folder is not
        // listed as a folder. An entry whose statx fails, say because it was just deleted, is
        // still listed, with zero size and dates.
        if (::statx(AT_FDCWD, it->path().c_str(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME, &status)
            == 0) {
            info.isFolder = S_ISDIR(status.stx_mode);
            info.size = status.stx_size;
            info.modificationDate = seconds(status.stx_mtime);
            // Not every file system records a birth time; stx_mask says whether it was filled in,
            // and the time of the last status change stands in otherwise.
            info.creationDate
                = seconds((status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime);
        }
        entries.push_back(std::move(info));
    }
    // Names compare byte by byte, so "B" sorts before "a".
    std::sort(
        entries.begin(), entries.end(), [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
    return entries;
}

bool copyItem(const std::string& from, const std::string& to)
{
    const FileChange change;
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link at `to` counts as existing.
    // The source is followed, so a dangling link there fails.
    if (fs::exists(fs::symlink_status(to, error)) || !fs::exists(from, error))
        return false;
    if (fs::is_directory(from, error)) {
        // Links inside the tree are copied as links, which keeps the copy from pulling in what
        // they point to.
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error)
            fs::remove_all(to, error); // no half copy left behind
        else
            return true;
        return false;
    }
    return fs::copy_file(from, to, error) && !error;
}

bool moveItem(const std::string& from, const std::string& to)
{
    const FileChange change;
    std::error_code error;
    // rename() would silently replace an existing file, so `to` is checked beforehand. Neither
    // check follows links, so a dangling link can be moved as well.
    if (fs::exists(fs::symlink_status(to, error)) || !fs::exists(fs::symlink_status(from, error)))
        return false;
    fs::rename(from, to, error);
    if (!error)
        return true;
    // rename() cannot cross file systems. Only that error leads to copying; the source is removed
    // after the copy has succeeded, so a failed copy loses nothing. This path counts two changes,
    // as copyItem holds its own FileChange.
    if (error != std::errc::cross_device_link)
        return false;
    if (!copyItem(from, to))
        return false;
    fs::remove_all(from, error);
    return true;
}

bool removeItem(const std::string& path)
{
    const FileChange change;
    std::error_code error;
    // Looks at the link itself, so a dangling link can be removed; remove_all then deletes the
    // link and not its target.
    if (!fs::exists(fs::symlink_status(path, error)))
        return false;
    fs::remove_all(path, error);
    return !error;
}

std::uint64_t fileChanges()
{
    // Acquire pairs with the release in ~FileChange: a thread that sees the new count also sees
    // what was done before it.
    return fileChangeCount.load(std::memory_order_acquire);
}

std::optional<std::uint64_t> fileSize(const std::string& path)
{
    std::error_code error;
    std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

std::uint64_t folderSize(const std::string& path)
{
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(path, error)))
        return fileSize(path).value_or(0);
    std::uint64_t total = 0;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        // Kept apart from `error`, which ends the walk: a file that vanishes before it is measured
        // is left out and the rest still counts.
        std::error_code entryError;
        // is_regular_file follows links, so the second test is what keeps linked files out of the
        // sum.
        if (it->is_regular_file(entryError) && !it->is_symlink(entryError)) {
            std::uintmax_t size = it->file_size(entryError);
            if (!entryError)
                total += size;
        }
    }
    return total;
}

std::optional<std::string> readFile(const std::string& path)
{
    struct stat info { };
    int fd = openForReading(path, info);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    // The size is only a hint for the allocation. Files under /proc report 0 and others may grow,
    // so the loop reads until read() returns 0.
    if (info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Bytes read before an error are dropped, so the caller never takes part of a file for the
    // whole.
    if (!ok)
        return std::nullopt;
    return bytes;
}

bool readFileChunks(
    const std::string& path, std::size_t chunkSize, const std::function<bool(std::string_view chunk)>& chunk)
{
    struct stat info { };
    int fd = openForReading(path, info);
    if (fd < 0)
        return false;
    // A chunk size of 0 means 64 KiB; an empty buffer would never fill and nothing would be read.
    std::string buffer(chunkSize ? chunkSize : 64 * 1024, '\0');
    bool ok = true;
    for (;;) {
        // Fill the whole chunk so the callback sees chunkSize bytes except at the end.
        std::size_t filled = 0;
        while (filled < buffer.size()) {
            ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                ok = false;
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        // The order matters: a chunk cut short by a read error never reaches the callback, nor
        // does an empty one. A short chunk marks the end: 10 bytes in chunks of 4 arrive as 4, 4
        // and 2. With 8 bytes the third round fills nothing and stops. An early stop by the
        // callback still returns true.
        if (!ok || filled == 0 || !chunk(std::string_view(buffer.data(), filled)) || filled < buffer.size())
            break;
    }
    ::close(fd);
    return ok;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, WriteSync sync)
{
    const FileChange change;
    fs::path target(path);
    // A bare name such as "a.txt" has no parent path. The temporary file must lie in the target's
    // folder, because a rename works only within one file system.
    std::string folder = target.parent_path().string();
    if (folder.empty())
        folder = ".";
    std::string temporary = folder + "/.velmora-write-XXXXXX";
    // mkostemp writes the chosen name over the X's in `temporary`, which from here on names the
    // real file.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        log(LogLevel::Warning, "cannot write ", path, ": ", std::strerror(errno));
        return false;
    }
    // Keeps the first failure: the later steps are skipped or leave it alone once it is set, but
    // close() runs regardless so the descriptor is not leaked. The data is flushed before the
    // rename, otherwise a power cut could leave the new name on missing content.
    const char* failure = nullptr;
    if (!writeAll(fd, bytes) || (sync == WriteSync::ToDisk && ::fsync(fd) != 0))
        failure = std::strerror(errno);
    if (::close(fd) != 0 && !failure)
        failure = std::strerror(errno);
    if (!failure) {
        // The hook is copied under the lock and called outside it. hookMutex is not recursive, so
        // a hook that calls setAtomicWriteHookForTesting would otherwise deadlock.
        AtomicWriteHook hook;
        {
            std::lock_guard lock(hookMutex);
            hook = atomicWriteHook;
        }
        if (hook && !hook(temporary))
            failure = "interrupted";
    }
    if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = std::strerror(errno);
    if (failure) {
        log(LogLevel::Warning, "cannot write ", path, ": ", failure);
        ::unlink(temporary.c_str());
        return false;
    }
    if (sync == WriteSync::RenameOnly)
        return true;
    // Make the rename itself durable.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported, since the new content is already in place under `path`.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

void setAtomicWriteHookForTesting(AtomicWriteHook hook)
{
    // Registered before the lock is taken. The reset passes an empty hook, so it does not register
    // itself again.
    if (hook)
        registerReset(&atomicWriteHook, [] { setAtomicWriteHookForTesting(nullptr); });
    std::lock_guard lock(hookMutex);
    atomicWriteHook = std::move(hook);
}

std::string cleanFileName(std::string_view name)
{
    std::string clean;
    clean.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = utf8::read(name, i).length;
        // A length of 0 is taken as a byte that is not valid UTF-8: it becomes "_" and reading
        // resumes at the next byte.
        if (length == 0) {
            clean += '_';
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(name[i]);
        // These are dropped, not replaced: "a/b" becomes "ab".
        if (length == 1 && (c < 0x20 || c == 0x7F || c == '/' || c == '\\')) {
            ++i;
            continue;
        }
        clean.append(name.substr(i, length));
        i += length;
    }

    // Leading dots would make hidden files, "." or ".."; outer spaces are never meant.
    std::size_t first = clean.find_first_not_of(". ");
    if (first == std::string::npos)
        clean.clear();
    else
        clean = clean.substr(first, clean.find_last_not_of(' ') - first + 1);

    if (clean.size() > kMaxFileName) {
        std::string_view view(clean);
        std::size_t dot = view.rfind('.');
        std::string_view extension;
        // A longer tail after the last dot is treated as part of the name. For 300 letters plus
        // ".jpeg" the extension takes 5 bytes and the stem is cut to 195, 200 in all.
        if (dot != std::string_view::npos && view.size() - dot <= kMaxKeptExtension)
            extension = view.substr(dot);
        std::string_view stem = view.substr(0, view.size() - extension.size());
        clean = std::string(utf8Prefix(stem, kMaxFileName - extension.size())) + std::string(extension);
    }

    return clean;
}

std::string safeFileName(std::string_view name)
{
    std::string clean = cleanFileName(name);
    if (clean.empty()) {
        char fallback[16];
        // Hashes the original input, since the cleaned name is empty here. "file-", 8 digits and
        // the terminator take 14 of the 16 bytes.
        std::snprintf(fallback, sizeof fallback, "file-%08x", static_cast<unsigned>(fnv1a(name)));
        return fallback;
    }
    return clean;
}

} // namespace base
