/*
 * Keeps a photo library as picture files in one folder and refers to them by address, which is
 * kAddressPrefix followed by the file name. Listing, sorting and telling seeded pictures from
 * saved ones all work from the names alone, so the name format carries the order. Encoding,
 * writing and decoding run on the background queue, with the task handles kept in tasks_. Requests
 * that fail early still report through a posted completion. Seeding copies starter pictures in
 * once and leaves a mark file behind.
 */
#include "kits/PhotoAlbum.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/Screen.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace kits {

namespace {

constexpr const char* kSeededMark = ".seeded";
// Seeded pictures carry the zero time, so they sort before every saved one.
constexpr const char* kSeedPrefix = "IMG_0000000000000_";

// Names sort in the order saved, also for several saves within one millisecond.
std::string nextName()
{
    // Atomic, so names made at the same moment on different threads still get different numbers.
    // Two saves in one millisecond might end in _0007 and _0008; the fixed widths make text order
    // match number order.
    static std::atomic<unsigned> counter{0};
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                  .count();
    char name[64];
    std::snprintf(name, sizeof name, "IMG_%013lld_%04u", static_cast<long long>(ms), counter++ % 10000);
    return name;
}

// At most 100 bytes, cut between characters.
std::string shortName(std::string name)
{
    if (name.size() <= 100)
        return name;
    size_t end = 100;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back to a byte
    // that starts one. With three-byte characters, byte 100 is the second byte of the character
    // starting at 99; the name is cut to 99 bytes, or 33 whole characters.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

bool isPictureName(std::string_view name)
{
    auto lower = [](std::string_view s) {
        std::string out(s);
        // Taking unsigned char matters: std::tolower is undefined for negative values, which bytes
        // above 127 would be where char is signed.
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
        return out;
    };
    std::string n = lower(name);
    return !n.starts_with(".") && (n.ends_with(".png") || n.ends_with(".jpg") || n.ends_with(".jpeg"));
}

// What reading an asset needs from the main loop, taken before the work leaves it.
struct AssetSizes {
    double screenWidth = 0, screenHeight = 0, scale = 1;
};

std::optional<PhotoAsset> readAsset(const std::string& path, const std::string& address, AssetSizes sizes)
{
    auto image = gfx::Image::fromFile(path);
    // An unreadable or empty picture ends here, which also keeps the divisions below from dividing
    // by zero.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return std::nullopt;
    double pw = image->pixelWidth(), ph = image->pixelHeight();
    double scale = sizes.scale > 0 ? sizes.scale : 1;
    // The factor fits the picture to the screen's pixels and is capped at 1, so small pictures are
    // not enlarged. For 4000 x 3000 on a 400 x 800 screen at scale 2 it is min(1, 0.2, 0.53) =
    // 0.2, giving 800 x 600 pixels, or 400 x 300 points. The max with 1 keeps a very thin picture
    // from losing a side.
    double fit = std::min({1.0, sizes.screenWidth * scale / pw, sizes.screenHeight * scale / ph});
    PhotoAsset asset;
    asset.address = address;
    asset.fullScreenImage = image->scaledTo(
        {std::max(1.0, std::floor(pw * fit)) / scale, std::max(1.0, std::floor(ph * fit)) / scale},
        gfx::InterpolationQuality::High, scale);
    double side = std::min(pw, ph);
    // Cuts the largest centred square before scaling, so the thumbnail is not distorted. For 4000
    // x 3000 the square has side 3000 and starts at x 500, y 0.
    asset.thumbnail = image->cropped({std::floor((pw - side) / 2), std::floor((ph - side) / 2), side, side})
                          .scaledTo({PhotoAlbum::kThumbnailSide, PhotoAlbum::kThumbnailSide},
                              gfx::InterpolationQuality::High, scale);
    return asset;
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
    writeImage(image, [completion = std::move(completion)](const std::string&, const std::string& error) {
        if (completion)
            completion(error);
    });
}

void PhotoAlbum::writeImage(const gfx::Image& image, WriteCompletion completion, std::string_view name)
{
    // Handles of finished tasks are cleared at the next request, which keeps the list from growing
    // with every save or read.
    std::erase_if(tasks_, [](const base::BackgroundTask& task) { return !task.isActive(); });
    std::string failure = image ? failure_ : std::string("no picture");
    if (!failure.empty()) {
        // Posted instead of called directly, so the caller gets its answer later on this path too,
        // as it does after a background write.
        base::post([completion = std::move(completion), failure] {
            if (completion)
                completion({}, failure);
        });
        return;
    }
    std::string file = nextName();
    if (!name.empty()) {
        // Only a plain name of our own making joins the folder; the outside name is decoration.
        file += "_" + shortName(base::safeFileName(name));
    }
    file += ".png";
    std::string path = folder() + "/" + file;
    std::string address = kAddressPrefix + file;
    tasks_.push_back(base::BackgroundQueue::shared().run(
        [image, path]() -> std::string {
            std::optional<std::string> png = image.pngData();
            if (!png)
                return "the picture could not be encoded";
            return base::writeFileAtomically(path, *png) ? std::string()
                                                         : std::string("the picture could not be written");
        },
        [completion = std::move(completion), address](std::string error) {
            // Exactly one of the two arguments is filled: the address on success, the error text
            // on failure.
            if (completion)
                completion(error.empty() ? address : std::string(), error);
        }));
}

std::string PhotoAlbum::pathForAddress(std::string_view address) const
{
    if (!address.starts_with(kAddressPrefix))
        return {};
    std::string_view name = address.substr(std::string_view(kAddressPrefix).size());
    // Exactly a plain file name of the folder: no separators, no dots leading up and out.
    if (name.empty() || base::safeFileName(name) != name || !isPictureName(name))
        return {};
    std::string path = folder() + "/" + std::string(name);
    // An address whose file has since been deleted gives an empty path, the same as a malformed
    // one, so callers have one failure to check.
    return base::fileExists(path) && !base::isFolder(path) ? path : std::string();
}

void PhotoAlbum::assetForAddress(const std::string& address, AssetCompletion completion)
{
    std::erase_if(tasks_, [](const base::BackgroundTask& task) { return !task.isActive(); });
    std::string path = pathForAddress(address);
    if (path.empty()) {
        base::post([completion = std::move(completion)] {
            if (completion)
                completion(std::nullopt);
        });
        return;
    }
    const ui::Screen& screen = ui::Screen::main();
    AssetSizes sizes{screen.size().width, screen.size().height, screen.scale()};
    tasks_.push_back(base::BackgroundQueue::shared().run(
        [path, address, sizes] { return readAsset(path, address, sizes); },
        [completion = std::move(completion)](std::optional<PhotoAsset> asset) {
            if (completion)
                completion(std::move(asset));
        }));
}

void PhotoAlbum::seedFromFolder(const std::string& from)
{
    std::string dir = folder();
    std::string mark = dir + "/" + kSeededMark;
    // The mark, not the pictures, decides whether seeding is done, so seeded pictures deleted
    // later do not come back.
    if (base::fileExists(mark))
        return;
    for (const base::FileInfo& info : base::contentsOfFolder(from)) {
        if (info.isFolder || !isPictureName(info.name))
            continue;
        std::string to = dir + "/" + kSeedPrefix + base::safeFileName(info.name);
        // Pictures already copied are left alone, which lets an interrupted seeding be run again.
        if (!base::fileExists(to))
            base::copyItem(from + "/" + info.name, to);
    }
    // Written last: if the program stops during the copying, the mark is missing and the next call
    // finishes the job.
    base::writeFileAtomically(mark, "");
}

void PhotoAlbum::seedFromSamples()
{
    seedFromFolder(base::Bundle::main().folder() + "/sample/photos");
}

std::vector<std::string> PhotoAlbum::savedFiles() const
{
    std::vector<std::string> files;
    std::string dir = folder();
    for (const base::FileInfo& info : base::contentsOfFolder(dir))
        if (!info.isFolder && isPictureName(info.name))
            files.push_back(dir + "/" + info.name);
    // Sorting by name puts seeded pictures first and saved ones after them by time, whatever order
    // the folder was listed in.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> PhotoAlbum::assetAddresses() const
{
    std::vector<std::string> addresses;
    for (const base::FileInfo& info : base::contentsOfFolder(folder()))
        if (!info.isFolder && isPictureName(info.name))
            addresses.push_back(kAddressPrefix + info.name);
    // Every address has the same prefix, so this gives the same order as savedFiles().
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

std::vector<PhotoGroup> PhotoAlbum::albums() const
{
    PhotoGroup all{kAllPhotosAlbum, assetAddresses()};
    PhotoGroup saved{kSavedPhotosAlbum, {}};
    // Seeded pictures are recognised by name alone, so this prefix must match the one
    // seedFromFolder() puts on its copies.
    const std::string seeded = std::string(kAddressPrefix) + kSeedPrefix;
    for (const std::string& address : all.addresses)
        if (!address.starts_with(seeded))
            saved.addresses.push_back(address);
    std::vector<PhotoGroup> groups{std::move(all)};
    // The saved album is left out while it would be empty; the album of all pictures is listed
    // even when there are none.
    if (!saved.addresses.empty())
        groups.push_back(std::move(saved));
    return groups;
}

} // namespace kits
