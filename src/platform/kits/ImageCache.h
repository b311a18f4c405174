#pragma once

#include "base/BackgroundQueue.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace net {
struct HttpResponse;
}

namespace kits {

class ImageCache;

enum ImageOptions : unsigned {
    ImageOptionsNone = 0,
    // Skip both caches and fetch the address again (the new picture replaces the cached one).
    ImageRefreshCached = 1 << 0,
    // Keep the downloaded picture in memory only, not on disk.
    ImageCacheMemoryOnly = 1 << 1,
};

enum class ImageErrorCode {
    // Empty, or not an http(s) address.
    BadAddress,
    // No reply, an HTTP error status, or the body could not be stored.
    Transfer,
    // The bytes are not a picture we can decode.
    NotAnImage,
};

struct ImageError {
    ImageErrorCode code = ImageErrorCode::Transfer;
    // The HTTP status when a reply arrived, else 0.
    int status = 0;
    std::string message;
};

// Bytes received so far and bytes expected (-1 when the server does not say).
using ImageProgress = std::function<void(int64_t received, int64_t expected)>;
// Exactly one of image and error is set. fromCache: the picture came from memory or disk.
using ImageCompletion = std::function<void(
    const std::optional<gfx::Image>& image, const std::optional<ImageError>& error, bool fromCache)>;

// One caller's interest in a load. Copies refer to the same interest; dropping every copy does not
// cancel it.
class ImageLoadToken {
public:
    ImageLoadToken() = default;
    // Nothing more reaches this caller; the transfer stops when nobody else waits for it.
    void cancel() const;
    // Whether this caller's completion is still to come.
    bool isActive() const;

private:
    friend class ImageCache;
    ImageLoadToken(std::weak_ptr<ImageCache> cache, uint64_t id)
        : cache_(std::move(cache))
        , id_(id)
    {
    }
    std::weak_ptr<ImageCache> cache_;
    uint64_t id_ = 0;
};

// The placeholder shows at once (a null one clears the view's picture); the downloaded picture
// replaces it. A later call on the same view (or button state) overrides an earlier one: a late reply
// for an earlier address never replaces the newer picture. The view is held weakly and must be owned
// by a std::shared_ptr for the picture to arrive.
ImageLoadToken setImage(ui::ImageView& view, const std::string& url, const gfx::Image& placeholder = {},
    ImageCompletion completion = nullptr);
ImageLoadToken setImage(ui::Button& button, const std::string& url, unsigned state = ui::StateNormal,
    const gfx::Image& placeholder = {});
ImageLoadToken setBackgroundImage(ui::Button& button, const std::string& url,
    unsigned state = ui::StateNormal, const gfx::Image& placeholder = {});

// The picture downloader and its two caches: decoded pictures in memory (bounded, least recently used
// out first) and the downloaded bytes on disk under <caches>/images. A disk file is named by the
// SHA-256 of its address, so nothing of the address (session ids, keys) shows in the folder. Files
// are read and decoded on the background queue. Main thread only; every call-back runs on the main
// loop. Other instances than the shared one are made with std::make_shared (call-backs reach it
// through a weak reference).
class ImageCache : public std::enable_shared_from_this<ImageCache> {
public:
    static constexpr size_t kDefaultMemoryLimit = 48u * 1024 * 1024;

    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    static ImageCache& shared();

    // Loads a picture: from memory at once (the completion runs before load returns), else from disk
    // or by downloading it, on a later turn. Loads of one address at the same time share one read or
    // transfer.
    ImageLoadToken load(
        const std::string& url, unsigned options, ImageProgress progress, ImageCompletion completion);
    ImageLoadToken load(const std::string& url, ImageCompletion completion)
    {
        return load(url, ImageOptionsNone, nullptr, std::move(completion));
    }
    // Downloads into the caches whatever is not cached yet.
    void prefetch(const std::vector<std::string>& urls);
    // Stops every load; no call-back of theirs runs.
    void cancelAll();
    // Loads still running: transfers, and disk reads and decoding.
    size_t activeTransfers() const { return transfers_.size() + diskReads_.size(); }

    bool hasCached(const std::string& url) const;
    std::optional<gfx::Image> imageFromMemory(const std::string& url);
    // Reads and decodes the disk copy here and now (and keeps it in memory); nullopt when absent or
    // unreadable. Blocks: load() does the same off the main loop.
    std::optional<gfx::Image> imageFromDisk(const std::string& url);
    // Keeps a picture for an address: in memory, and as PNG on disk when asked (atomically).
    void store(const gfx::Image& image, const std::string& url, bool toDisk = true);
    void removeImage(const std::string& url);
    void clearMemory();
    void clearDisk();
    // Bytes of the disk cache.
    uint64_t diskSize() const;
    // The disk file of an address (whether or not it exists).
    std::string cachePath(const std::string& url) const;

    size_t memoryLimit() const { return memoryLimit_; }
    // Bytes of decoded pixels kept in memory; lowering it evicts at once.
    void setMemoryLimit(size_t bytes);
    size_t memoryCost() const { return memoryCost_; }

private:
    friend class ImageLoadToken;
    friend ImageLoadToken setImage(ui::ImageView&, const std::string&, const gfx::Image&, ImageCompletion);
    friend ImageLoadToken setImage(ui::Button&, const std::string&, unsigned, const gfx::Image&);
    friend ImageLoadToken setBackgroundImage(ui::Button&, const std::string&, unsigned, const gfx::Image&);

    struct Waiter {
        uint64_t id = 0;
        ImageProgress progress;
        ImageCompletion completion;
    };
    struct Transfer;
    struct MemoryEntry {
        gfx::Image image;
        size_t cost = 0;
        std::list<std::string>::iterator order;
    };
    // What a view's picture slot currently wants: the load that may fill it.
    enum class Slot { ImageViewImage, ButtonImage, ButtonBackground };
    using BindingKey = std::tuple<const ui::View*, Slot, unsigned>;
    struct Binding {
        std::weak_ptr<ui::View> view;
        uint64_t generation = 0;
        ImageLoadToken token;
    };

    using Loads = std::unordered_map<std::string, std::unique_ptr<Transfer>>;
    struct Decoded;

    bool isActive(uint64_t waiterId) const;
    void cancel(uint64_t waiterId);
    Transfer& startDiskRead(const std::string& url);
    Transfer& startTransfer(const std::string& url, unsigned options);
    void finishDiskRead(const std::string& url, uint64_t readId, std::optional<gfx::Image> image);
    void finishTransfer(const std::string& url, uint64_t transferId, const net::HttpResponse& response);
    void finishDecoding(const std::string& url, uint64_t transferId, Decoded decoded);
    // Hands the outcome to every caller still waiting for the load.
    void deliver(std::unique_ptr<Transfer> load, const std::optional<gfx::Image>& image,
        const std::optional<ImageError>& error, bool fromCache);
    // Stops a load: its transfer, its background work, and the partial download it leaves.
    static void drop(Transfer& load);
    void reportProgress(const std::string& url, uint64_t transferId, int64_t received, int64_t expected);
    void remember(const std::string& url, const gfx::Image& image);
    void evict();
    std::string folder() const;
    // Points a view's slot at a new load, cancelling the slot's previous one. `apply` puts the picture
    // in place while the view lives and still wants this load.
    ImageLoadToken bind(ui::View& view, Slot slot, unsigned state, const std::string& url,
        std::function<void(ui::View&, const gfx::Image&)> apply, ImageCompletion completion);

    // Downloads by address, and reads of the disk cache by address.
    Loads transfers_;
    Loads diskReads_;
    // Waiter id → address of its load.
    std::unordered_map<uint64_t, std::string> waiting_;
    uint64_t nextId_ = 0;

    std::unordered_map<std::string, MemoryEntry> memory_;
    std::list<std::string> recent_; // most recently used first
    size_t memoryCost_ = 0;
    size_t memoryLimit_ = kDefaultMemoryLimit;

    std::map<BindingKey, Binding> bindings_;
};

} // namespace kits
