#include "kits/PhotoAlbum.h"

#include "base/Files.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace kits {

namespace {

// Names sort in the order saved, also for several saves within one millisecond.
std::string nextName()
{
    static std::atomic<unsigned> counter{0};
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                  .count();
    char name[64];
    std::snprintf(name, sizeof name, "IMG_%013lld_%04u.png", static_cast<long long>(ms), counter++ % 10000);
    return name;
}

} // namespace

PhotoAlbum& PhotoAlbum::shared()
{
    return base::Singleton<PhotoAlbum>::instance();
}

std::string PhotoAlbum::folder() const
{
    std::string path = base::homeFolder() + "/Pictures";
    base::createFolder(path);
    return path;
}

void PhotoAlbum::saveImage(const gfx::Image& image, Completion completion)
{
    std::erase_if(saves_, [](const base::BackgroundTask& task) { return !task.isActive(); });
    std::string failure = image ? failure_ : std::string("no picture");
    if (!failure.empty()) {
        base::post([completion = std::move(completion), failure] {
            if (completion)
                completion(failure);
        });
        return;
    }
    std::string path = folder() + "/" + nextName();
    saves_.push_back(base::BackgroundQueue::shared().run(
        [image, path]() -> std::string {
            std::optional<std::string> png = image.pngData();
            if (!png)
                return "the picture could not be encoded";
            return base::writeFileAtomically(path, *png) ? std::string()
                                                         : std::string("the picture could not be written");
        },
        [completion = std::move(completion)](std::string error) {
            if (completion)
                completion(error);
        }));
}

std::vector<std::string> PhotoAlbum::savedFiles() const
{
    std::vector<std::string> files;
    std::string dir = folder();
    for (const base::FileInfo& info : base::contentsOfFolder(dir))
        if (!info.isFolder && info.name.ends_with(".png"))
            files.push_back(dir + "/" + info.name);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kits
