/*
 * Fetches pictures by web address from memory, disk or the network and hands them to waiting
 * callers and views. A request that misses memory joins a running load of its address or starts
 * one; the load then passes through a background read and decode, enters the memory cache if it
 * fits, and is delivered. Two records must agree: each load holds its callers' call-backs, while
 * waiting_ says which callers still want an answer, so removing an id there silences it. Ids for
 * callers, loads and view bindings come from one counter, which lets late results be recognised
 * and ignored. State is touched on the main loop only.
 */
#include "kits/ImageCache.h"

#include "base/Files.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "net/HttpClient.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace kits {

namespace {

// Gives 64 hex digits for the 32-byte digest, or an empty string when the digest call fails.
std::string sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return base::hexEncode(std::span<const unsigned char>(digest, length));
}

bool startsWithNoCase(const std::string& text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool isWebAddress(const std::string& url)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size())
            return true;
    }
    return false;
}

// Counts four bytes a pixel over all frames, so an animation of two 100 by 50 frames costs 40000.
// The factors are widened before multiplying, so a large picture does not overflow int.
size_t costOf(const gfx::Image& image)
{
    size_t cost = 0;
    for (const gfx::ImageFrame& frame : image.frames())
        cost += static_cast<size_t>(frame.image.pixelWidth()) * static_cast<size_t>(frame.image.pixelHeight())
            * 4;
    return cost;
}

// Marks unfinished downloads. startTransfer names files with it and clearDisk spares files that
// end in it, so both must use the same text.
const char* const kPartSuffix = ".part";

} // namespace

// One download or disk read with everyone waiting for it.
struct ImageCache::Transfer {
    // Tells this load from a later one of the same address. If load 7 is cancelled and load 9
    // takes its place, a late result carrying 7 finds 9 in the map and is ignored.
    uint64_t id = 0;
    // Set by the caller that started the load; callers who join later do not change it.
    unsigned options = ImageOptionsNone;
    net::HttpTask task;
    // The read and decoding of the file, once there is one.
    base::BackgroundTask work;
    // Stays empty for a disk read, which writes nothing.
    std::string partPath;
    // Set once the request has succeeded. From then on drop() has to remove the partial file
    // itself.
    bool downloaded = false;
    std::vector<Waiter> waiters;
};

// What the background queue made of a downloaded file.
struct ImageCache::Decoded {
    // One of the two is set when the background work returns: the picture, or the reason there is
    // none.
    std::optional<gfx::Image> image;
    std::optional<ImageError> error;
};

// ---- Tokens ----

void ImageLoadToken::cancel() const
{
    // A token may outlive its cache, or be default-made without one; the weak reference then gives
    // nothing and the call has no effect.
    if (auto cache = cache_.lock())
        cache->cancel(id_);
}

bool ImageLoadToken::isActive() const
{
    auto cache = cache_.lock();
    return cache && cache->isActive(id_);
}

// ---- The shared instance ----

ImageCache::ImageCache() = default;

ImageCache::~ImageCache()
{
    // Stops requests and background work and removes downloaded partial files. Weak references to
    // the cache no longer lock at this point, so a request's call-back cannot enter it.
    cancelAll();
}

ImageCache& ImageCache::shared()
{
    return base::Singleton<ImageCache>::instance();
}

// ---- Loading ----

ImageLoadToken ImageCache::load(
    const std::string& url, unsigned options, ImageProgress progress, ImageCompletion completion)
{
    const uint64_t id = ++nextId_;
    ImageLoadToken token(weak_from_this(), id);

    // A refused address gets a waiting_ entry but no load. Cancelling the token erases that entry,
    // and the posted report then finds nothing to erase and stays silent.
    if (!isWebAddress(url)) {
        // Reported on the next turn like any other failure, so callers see one order of events.
        waiting_.emplace(id, std::string());
        base::RunLoop::main().post([weak = weak_from_this(), id, completion = std::move(completion)] {
            auto cache = weak.lock();
            if (!cache || cache->waiting_.erase(id) == 0)
                return;
            if (completion)
                completion(
                    std::nullopt, ImageError{ImageErrorCode::BadAddress, 0, "not a web address"}, false);
        });
        return token;
    }

    Transfer* joined = nullptr;
    // A refresh joins a running transfer but not a disk read, which would only bring back the old
    // copy. An address can therefore be in both maps at once.
    if (options & ImageRefreshCached) {
        auto running = transfers_.find(url);
        joined = running != transfers_.end() ? running->second.get() : &startTransfer(url, options);
    } else {
        if (auto image = imageFromMemory(url)) {
            // The caller never enters waiting_ on this path, so the returned token is inactive
            // from the start.
            if (completion)
                completion(image, std::nullopt, true);
            return token;
        }
        // Running loads are looked for before the disk, so that a second request for an address
        // does not read or fetch it twice. A running transfer is preferred to a disk read.
        if (auto running = transfers_.find(url); running != transfers_.end())
            joined = running->second.get();
        else if (auto reading = diskReads_.find(url); reading != diskReads_.end())
            joined = reading->second.get();
        else if (base::fileExists(cachePath(url)))
            joined = &startDiskRead(url);
        else
            joined = &startTransfer(url, options);
    }
    // The waiter carries the call-backs and the waiting_ entry the right to be called. Both are
    // needed: deliver() skips a waiter without an entry, and cancel() finds the load through the
    // address stored there.
    joined->waiters.push_back({id, std::move(progress), std::move(completion)});
    waiting_.emplace(id, url);
    return token;
}

void ImageCache::prefetch(const std::vector<std::string>& urls)
{
    for (const std::string& url : urls) {
        // An address listed twice is started once, since the second time it is already among the
        // running loads. For the disk copy only existence is checked, not whether it decodes.
        if (isWebAddress(url) && !transfers_.count(url) && !diskReads_.count(url) && !hasCached(url))
            load(url, ImageOptionsNone, nullptr, nullptr);
    }
}

ImageCache::Transfer& ImageCache::startDiskRead(const std::string& url)
{
    auto read = std::make_unique<Transfer>();
    read->id = ++nextId_;
    const uint64_t readId = read->id;
    // The cache owns the load and the load its work: the completion never outlives the cache.
    read->work = base::BackgroundQueue::shared().run(
        [path = cachePath(url)] {
            // Runs on the background queue, so it uses only its own copy of the path and no member
            // of the cache.
            auto bytes = base::readFile(path);
            return bytes ? gfx::Image::decode(*bytes) : std::nullopt;
        },
        [this, url, readId](
            std::optional<gfx::Image> image) { finishDiskRead(url, readId, std::move(image)); });
    auto& placed = diskReads_[url];
    placed = std::move(read);
    return *placed;
}

void ImageCache::finishDiskRead(const std::string& url, uint64_t readId, std::optional<gfx::Image> image)
{
    // The load may have been cancelled, or replaced by a newer one for this address, since the
    // work was started.
    auto found = diskReads_.find(url);
    if (found == diskReads_.end() || found->second->id != readId)
        return;
    std::unique_ptr<Transfer> read = std::move(found->second);
    diskReads_.erase(found);
    if (!image) {
        // Gone or damaged since it was written: fetch it again for the same callers.
        auto running = transfers_.find(url);
        // A refresh may already be fetching this address; the callers then join it. They keep
        // their ids, so their tokens and waiting_ entries stay valid across the move.
        Transfer& transfer
            = running != transfers_.end() ? *running->second : startTransfer(url, ImageOptionsNone);
        for (Waiter& waiter : read->waiters)
            transfer.waiters.push_back(std::move(waiter));
        return;
    }
    remember(url, *image);
    deliver(std::move(read), image, std::nullopt, true);
}

ImageCache::Transfer& ImageCache::startTransfer(const std::string& url, unsigned options)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = ++nextId_;
    transfer->options = options;
    // The folder must exist before the request starts, because the body is written straight into
    // it. With id 12 the file is called <hash>.12.part, so two transfers of one address never
    // share a partial file.
    base::createFolder(folder());
    // Downloaded beside its final place, so that keeping it is a rename.
    transfer->partPath = cachePath(url) + "." + std::to_string(transfer->id) + kPartSuffix;

    net::HttpRequest request = net::HttpRequest::download(url, transfer->partPath);
    const uint64_t transferId = transfer->id;
    request.onDownloadProgress
        = [weak = weak_from_this(), url, transferId](int64_t received, int64_t expected) {
              if (auto cache = weak.lock())
                  cache->reportProgress(url, transferId, received, expected);
          };
    transfer->task = net::HttpClient::shared().send(
        std::move(request), [weak = weak_from_this(), url, transferId](const net::HttpResponse& response) {
            if (auto cache = weak.lock())
                cache->finishTransfer(url, transferId, response);
        });
    auto& placed = transfers_[url];
    placed = std::move(transfer);
    return *placed;
}

void ImageCache::reportProgress(
    const std::string& url, uint64_t transferId, int64_t received, int64_t expected)
{
    auto found = transfers_.find(url);
    if (found == transfers_.end() || found->second->id != transferId)
        return;
    // A call-back may cancel others; each runs only while its caller still waits.
    std::vector<std::pair<uint64_t, ImageProgress>> reports;
    // The call-backs are copied out first, because one that cancels a caller changes this list and
    // may destroy the whole transfer.
    for (const Waiter& waiter : found->second->waiters) {
        if (waiter.progress)
            reports.emplace_back(waiter.id, waiter.progress);
    }
    // Holds the cache until the loop ends, even if a call-back gives up the last outside
    // reference.
    auto keep = shared_from_this();
    for (auto& [id, progress] : reports) {
        if (waiting_.count(id))
            progress(received, expected);
    }
}

void ImageCache::finishTransfer(
    const std::string& url, uint64_t transferId, const net::HttpResponse& response)
{
    auto found = transfers_.find(url);
    if (found == transfers_.end() || found->second->id != transferId)
        return;
    Transfer& transfer = *found->second;
    if (response.error) {
        // Taken out of the map before delivery, so a completion that asks for the same address
        // again starts a new transfer instead of joining the failed one.
        std::unique_ptr<Transfer> failed = std::move(found->second);
        transfers_.erase(found);
        base::removeItem(failed->partPath);
        ImageError error{ImageErrorCode::Transfer, response.error->status, response.error->message};
        base::log(base::LogLevel::Debug, "image load failed: ", error.message);
        deliver(std::move(failed), std::nullopt, error, false);
        return;
    }
    // The file is read, decoded and kept (or removed) off the main loop; the load stays in place
    // meanwhile, so later callers still join it.
    transfer.downloaded = true;
    const int status = response.status;
    // Read here and passed by value, since the background work must not reach into the load.
    const bool keepOnDisk = !(transfer.options & ImageCacheMemoryOnly);
    transfer.work = base::BackgroundQueue::shared().run(
        [part = transfer.partPath, final = cachePath(url), status, keepOnDisk] {
            // A picture counts as loaded once it decodes. Failing to keep the file is ignored: the
            // callers still get the picture, and only the disk copy is missing.
            Decoded decoded;
            if (auto bytes = base::readFile(part); !bytes) {
                decoded.error
                    = ImageError{ImageErrorCode::Transfer, status, "the download could not be read"};
            } else {
                std::string reason;
                decoded.image = gfx::Image::decode(*bytes, 1.0, &reason);
                if (!decoded.image)
                    decoded.error = ImageError{ImageErrorCode::NotAnImage, status, reason};
            }
            std::error_code ignored;
            // Bytes that do not decode never reach the final name. The rename replaces an older
            // copy in one step, which is how a refresh updates the disk.
            if (decoded.image && keepOnDisk)
                std::filesystem::rename(part, final, ignored);
            // After a successful rename there is nothing left under this name and the call does
            // nothing. It clears the file after a failed decode or rename, or when the picture is
            // for memory only.
            std::filesystem::remove(part, ignored);
            return decoded;
        },
        [this, url, transferId](Decoded decoded) { finishDecoding(url, transferId, std::move(decoded)); });
}

void ImageCache::finishDecoding(const std::string& url, uint64_t transferId, Decoded decoded)
{
    auto found = transfers_.find(url);
    if (found == transfers_.end() || found->second->id != transferId)
        return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    // Remembered before delivery, so a completion that asks for this address again finds it in
    // memory, provided it fits the limit.
    if (decoded.image)
        remember(url, *decoded.image);
    if (decoded.error)
        base::log(base::LogLevel::Debug, "image load failed: ", decoded.error->message);
    deliver(std::move(transfer), decoded.image, decoded.error, false);
}

void ImageCache::deliver(std::unique_ptr<Transfer> load, const std::optional<gfx::Image>& image,
    const std::optional<ImageError>& error, bool fromCache)
{
    // A completion may release the last outside reference to the cache, which the loop still
    // needs.
    auto keep = shared_from_this();
    for (Waiter& waiter : load->waiters) {
        // Erased before the call, so each caller hears at most once and its token is already
        // inactive inside its own completion. A caller cancelled by an earlier completion in this
        // loop is skipped here.
        if (waiting_.erase(waiter.id) == 0)
            continue;
        if (waiter.completion)
            waiter.completion(image, error, fromCache);
    }
}

bool ImageCache::isActive(uint64_t waiterId) const
{
    return waiting_.count(waiterId) != 0;
}

void ImageCache::drop(Transfer& load)
{
    // Both are cancelled because a load can be at either stage: still downloading, or already
    // being read and decoded.
    load.task.cancel();
    load.work.cancel();
    // A cancelled request removes its own partial file; one already downloaded is ours to remove.
    if (load.downloaded)
        base::removeItem(load.partPath);
}

void ImageCache::cancel(uint64_t waiterId)
{
    auto found = waiting_.find(waiterId);
    if (found == waiting_.end())
        return;
    // Copied, because erasing the entry destroys the string it holds.
    const std::string url = found->second;
    waiting_.erase(found);
    // Both maps are searched, as an address can have a transfer and a disk read at once; the
    // waiter's id tells which load is meant. If neither has it, as during delivery or for a
    // refused address, erasing the waiting_ entry was enough.
    for (Loads* loads : {&transfers_, &diskReads_}) {
        auto load = loads->find(url);
        if (load == loads->end())
            continue;
        auto& waiters = load->second->waiters;
        auto before = waiters.size();
        std::erase_if(waiters, [waiterId](const Waiter& waiter) { return waiter.id == waiterId; });
        if (waiters.size() == before)
            continue;
        // The load goes on while others wait and is stopped with its last waiter. Of three
        // callers, two can cancel without disturbing the third.
        if (waiters.empty()) {
            drop(*load->second);
            loads->erase(load);
        }
        return;
    }
}

void ImageCache::cancelAll()
{
    for (Loads* loads : {&transfers_, &diskReads_}) {
        for (auto& [url, load] : *loads)
            drop(*load);
        loads->clear();
    }
    // Also silences refused addresses whose report is posted but has not run yet.
    waiting_.clear();
    bindings_.clear();
}

// ---- Caches ----

std::string ImageCache::folder() const
{
    return base::cachesFolder() + "/images";
}

std::string ImageCache::cachePath(const std::string& url) const
{
    return folder() + "/" + sha256Hex(url);
}

bool ImageCache::hasCached(const std::string& url) const
{
    return memory_.count(url) != 0 || base::fileExists(cachePath(url));
}

std::optional<gfx::Image> ImageCache::imageFromMemory(const std::string& url)
{
    auto found = memory_.find(url);
    if (found == memory_.end())
        return std::nullopt;
    // Moves the entry to the front without copying it. Splicing keeps list iterators valid, so the
    // position stored in the memory entry still holds.
    recent_.splice(recent_.begin(), recent_, found->second.order);
    return found->second.image;
}

std::optional<gfx::Image> ImageCache::imageFromDisk(const std::string& url)
{
    auto bytes = base::readFile(cachePath(url));
    if (!bytes)
        return std::nullopt;
    auto image = gfx::Image::decode(*bytes);
    if (image)
        remember(url, *image);
    return image;
}

void ImageCache::store(const gfx::Image& image, const std::string& url, bool toDisk)
{
    if (image.isNull())
        return;
    // The memory copy is made first and does not depend on the disk: a failed write below is only
    // logged.
    remember(url, image);
    if (!toDisk)
        return;
    auto png = image.pngData();
    if (!png || !base::createFolder(folder()) || !base::writeFileAtomically(cachePath(url), *png))
        base::log(base::LogLevel::Warning, "image cache: cannot write a picture to disk");
}

void ImageCache::removeImage(const std::string& url)
{
    // The map, the order list and the total cost change together; evict() relies on the three
    // agreeing. Running loads are left alone, so one that ends later puts its picture back.
    if (auto found = memory_.find(url); found != memory_.end()) {
        memoryCost_ -= found->second.cost;
        recent_.erase(found->second.order);
        memory_.erase(found);
    }
    base::removeItem(cachePath(url));
}

void ImageCache::clearMemory()
{
    memory_.clear();
    recent_.clear();
    memoryCost_ = 0;
}

void ImageCache::clearDisk()
{
    // Downloads still running keep their partial files.
    const std::string dir = folder();
    for (const base::FileInfo& entry : base::contentsOfFolder(dir)) {
        const std::string& name = entry.name;
        // Compares the last five characters: "ab.12.part" is kept, while "ab" is too short to
        // compare and is removed.
        bool partial = name.size() > std::string_view(kPartSuffix).size()
            && name.compare(
                   name.size() - std::string_view(kPartSuffix).size(), std::string::npos, kPartSuffix)
                == 0;
        if (!partial)
            base::removeItem(dir + "/" + name);
    }
}

uint64_t ImageCache::diskSize() const
{
    return base::folderSize(folder());
}

void ImageCache::setMemoryLimit(size_t bytes)
{
    memoryLimit_ = bytes;
    // A total equal to the limit is allowed; only what exceeds it is evicted.
    evict();
}

void ImageCache::remember(const std::string& url, const gfx::Image& image)
{
    // The old entry goes first, so its cost is not counted twice and the address appears only once
    // in the order list.
    if (auto found = memory_.find(url); found != memory_.end()) {
        memoryCost_ -= found->second.cost;
        recent_.erase(found->second.order);
        memory_.erase(found);
    }
    const size_t cost = costOf(image);
    // A picture larger than the whole limit is not kept, as making room would empty the cache in
    // vain. At the default of 50331648 bytes, one frame of 4096 by 4096 costs 67108864 and is left
    // out.
    if (cost > memoryLimit_)
        return;
    recent_.push_front(url);
    memory_[url] = MemoryEntry{image, cost, recent_.begin()};
    memoryCost_ += cost;
    // The new entry is at the front and fits the limit by itself, so older ones go first. With a
    // limit of 100, entries of 40 (oldest) and 30 and a new one of 50 make 120; dropping the 40
    // leaves 80.
    evict();
}

void ImageCache::evict()
{
    while (memoryCost_ > memoryLimit_ && !recent_.empty()) {
        // Each address in the order list has a memory entry, so the result is used unchecked. The
        // list node goes last because the lookup reads the address from it.
        auto found = memory_.find(recent_.back());
        memoryCost_ -= found->second.cost;
        memory_.erase(found);
        recent_.pop_back();
    }
}

// ---- Views ----

ImageLoadToken ImageCache::bind(ui::View& view, Slot slot, unsigned state, const std::string& url,
    std::function<void(ui::View&, const gfx::Image&)> apply, ImageCompletion completion)
{
    // Bindings of views that have died are cleared first and their loads cancelled. Keys hold
    // plain addresses, so a new view placed where a dead one was would otherwise meet its old
    // entry.
    for (auto it = bindings_.begin(); it != bindings_.end();) {
        if (it->second.view.expired()) {
            it->second.token.cancel();
            it = bindings_.erase(it);
        } else {
            ++it;
        }
    }

    // A view not owned by a shared pointer cannot be watched. Its picture is still loaded and the
    // completion called, but nothing is put into the view.
    auto owner = view.weak_from_this().lock();
    if (!owner)
        return load(url, ImageOptionsNone, nullptr, std::move(completion));
    std::weak_ptr<ui::View> weakView = std::static_pointer_cast<ui::View>(owner);
    // Released now, so that this function does not itself keep the view alive while a completion
    // runs inside load().
    owner.reset();

    const BindingKey key{&view, slot, state};
    Binding& binding = bindings_[key];
    // Only the same view, slot and state is affected. The earlier caller is withdrawn, so neither
    // its picture nor its completion arrives; on a new binding the token is empty and this does
    // nothing.
    binding.token.cancel();
    binding.view = weakView;
    // Set before load(), because a picture in memory completes inside that call and must find its
    // own generation here.
    const uint64_t generation = ++nextId_;
    binding.generation = generation;

    ImageLoadToken token = load(url, ImageOptionsNone, nullptr,
        [weak = weak_from_this(), key, generation, weakView, apply = std::move(apply),
            completion = std::move(completion)](
            const std::optional<gfx::Image>& image, const std::optional<ImageError>& error, bool fromCache) {
            if (auto cache = weak.lock()) {
                auto found = cache->bindings_.find(key);
                if (found != cache->bindings_.end() && found->second.generation == generation) {
                    // The binding ends on success and on failure, and before apply runs, so code
                    // reached from apply can bind the slot anew without having its entry erased
                    // afterwards. After a failure the placeholder stays.
                    cache->bindings_.erase(found);
                    auto view = weakView.lock();
                    if (view && image)
                        apply(*view, *image);
                }
            }
            if (completion)
                completion(image, error, fromCache);
        });
    // A picture from a cache has already arrived and ended the binding.
    if (auto found = bindings_.find(key); found != bindings_.end() && found->second.generation == generation)
        found->second.token = token;
    return token;
}

ImageLoadToken setImage(
    ui::ImageView& view, const std::string& url, const gfx::Image& placeholder, ImageCompletion completion)
{
    // The placeholder must go in first: for a picture in memory, bind() applies it before
    // returning, and a later placeholder would cover it.
    view.setImage(placeholder);
    return ImageCache::shared().bind(
        view, ImageCache::Slot::ImageViewImage, 0, url,
        [](ui::View& target, const gfx::Image& image) {
            // The target is the same view that was passed to bind(), so the cast back to its type
            // holds.
            static_cast<ui::ImageView&>(target).setImage(image);
        },
        std::move(completion));
}

ImageLoadToken setImage(
    ui::Button& button, const std::string& url, unsigned state, const gfx::Image& placeholder)
{
    button.setImage(placeholder, state);
    // The state is part of the binding key, so pictures for different states of one button load
    // side by side without cancelling each other.
    return ImageCache::shared().bind(
        button, ImageCache::Slot::ButtonImage, state, url,
        [state](ui::View& target, const gfx::Image& image) {
            static_cast<ui::Button&>(target).setImage(image, state);
        },
        nullptr);
}

ImageLoadToken setBackgroundImage(
    ui::Button& button, const std::string& url, unsigned state, const gfx::Image& placeholder)
{
    button.setBackgroundImage(placeholder, state);
    // The separate slot keeps this load apart from the button's foreground picture, even for the
    // same state.
    return ImageCache::shared().bind(
        button, ImageCache::Slot::ButtonBackground, state, url,
        [state](ui::View& target, const gfx::Image& image) {
            static_cast<ui::Button&>(target).setBackgroundImage(image, state);
        },
        nullptr);
}

} // namespace kits
