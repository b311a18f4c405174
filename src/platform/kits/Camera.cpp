#include "kits/Camera.h"

#include "base/Files.h"
#include "base/Singleton.h"

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <mutex>

namespace kits {

namespace {

// Which file, and which version of it, stat says a path is.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0; // nanoseconds since 1970

    bool operator==(const FileVersion&) const = default;
};

long long nanoseconds(const timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1'000'000'000LL + time.tv_nsec;
}

// A file's modification time moves in ticks of a few milliseconds (seconds on some file systems): a
// rewrite of the same size within the tick of the last change leaves its version as it was. Up to
// this long after a change, the bytes vouch for the picture instead.
constexpr long long kSettledAfter = 2'000'000'000LL;

struct KeptPhoto {
    std::string path;
    FileVersion version;
    gfx::Image picture;
    // The file's bytes while its version cannot vouch for them; null afterwards.
    std::shared_ptr<const std::string> bytes;
};

} // namespace

Camera& Camera::shared()
{
    return base::Singleton<Camera>::instance();
}

std::optional<gfx::Image> Camera::photoAt(const std::string& path)
{
    // Not reset with the process state: a kept picture is only ever given for the same file version.
    static std::mutex mutex;
    static auto* kept = new KeptPhoto();

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const FileVersion version{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim)};
    // Read after the version was taken: any later change gets a later time than this one.
    const bool settled = nanoseconds(now) - version.modified >= kSettledAfter;

    std::shared_ptr<const std::string> keptBytes;
    gfx::Image keptPicture;
    {
        std::lock_guard lock(mutex);
        if (kept->path == path && kept->version == version && !kept->picture.isNull()) {
            if (!kept->bytes)
                return kept->picture;
            keptBytes = kept->bytes;
            keptPicture = kept->picture;
        }
    }

    std::optional<std::string> bytes = base::readFile(path);
    if (!bytes)
        return std::nullopt;
    const bool same = keptBytes && *keptBytes == *bytes;
    std::optional<gfx::Image> picture;
    if (same)
        picture = keptPicture;
    else
        picture = gfx::Image::decode(*bytes, gfx::Image::scaleForFileName(path));
    if (!picture)
        return std::nullopt;
    std::lock_guard lock(mutex);
    kept->path = path;
    kept->version = version;
    kept->picture = *picture;
    if (settled)
        kept->bytes = nullptr;
    else
        kept->bytes = same ? std::move(keptBytes) : std::make_shared<const std::string>(std::move(*bytes));
    return picture;
}

std::optional<Camera::AuthorizationStatus> Camera::statusNamed(std::string_view name)
{
    if (name == "not-asked")
        return AuthorizationStatus::NotDetermined;
    if (name == "restricted")
        return AuthorizationStatus::Restricted;
    if (name == "denied")
        return AuthorizationStatus::Denied;
    if (name == "authorised")
        return AuthorizationStatus::Authorized;
    return std::nullopt;
}

} // namespace kits
