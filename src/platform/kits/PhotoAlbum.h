#pragma once

#include "base/BackgroundQueue.h"
#include "base/Localized.h"
#include "gfx/Image.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kits {

// One picture of the photo library as the pickers hand it over: its address, the picture fitted to
// the screen, and a square thumbnail.
struct PhotoAsset {
    std::string address;
    gfx::Image fullScreenImage;
    gfx::Image thumbnail;
};

// A named group of the library's pictures, as the pickers list them.
struct PhotoGroup {
    std::string name;
    // Oldest first.
    std::vector<std::string> addresses;
};

// The device's photo library: pictures are files in the "Pictures" folder of the client's home (never
// the user's own folders), seeded once from a folder of sample photos, saved ones added as PNG. Each
// has an address ("album:NAME") by which it is read back. Encoding, decoding and writing run off the
// main loop; completions come back on the loop that asked, and are dropped when the process state is
// reset. Files never leave the folder, whatever name or address comes in.
class PhotoAlbum {
public:
    // An empty error on success.
    using Completion = std::function<void(const std::string& error)>;
    // The new picture's address, or an empty address and the error.
    using WriteCompletion = std::function<void(const std::string& address, const std::string& error)>;
    // nullopt when the address names no picture of the library or it cannot be read.
    using AssetCompletion = std::function<void(std::optional<PhotoAsset> asset)>;

    static constexpr const char* kAddressPrefix = "album:";
    // The thumbnail's side in points.
    static constexpr double kThumbnailSide = 75;

    static PhotoAlbum& shared();

    // A null picture fails at once (on a later turn) without touching the album.
    void saveImage(const gfx::Image& image, Completion completion);
    // As saveImage, answering the address. `name` (any text) only adds to the file's name.
    void writeImage(const gfx::Image& image, WriteCompletion completion, std::string_view name = {});
    // Reads a picture back by its address.
    void assetForAddress(const std::string& address, AssetCompletion completion);
    // The file behind an address of the library; empty for anything else.
    std::string pathForAddress(std::string_view address) const;

    // Copies the PNG and JPEG files of `folder` into the library, once per home (later calls do
    // nothing, even after the member removed them); they sort before every saved picture.
    void seedFromFolder(const std::string& folder);
    // The bundle's sample photos ("sample/photos").
    void seedFromSamples();

    std::string folder() const;
    // The library's pictures, oldest first: as paths, and as addresses.
    std::vector<std::string> savedFiles() const;
    std::vector<std::string> assetAddresses() const;
    // The albums: "相机胶卷" with every picture, then, when the client saved any, "已保存的照片" with
    // those alone (photos taken, drawings). The names are the library's own, by which albums are found.
    static constexpr const char* kAllPhotosAlbum = wire("相机胶卷");
    static constexpr const char* kSavedPhotosAlbum = wire("已保存的照片");
    std::vector<PhotoGroup> albums() const;

    // Tests and the tour: later saves fail with this error until it is set to "" again.
    void setFailure(std::string error) { failure_ = std::move(error); }

private:
    std::string failure_;
    std::vector<base::BackgroundTask> tasks_;
};

} // namespace kits
