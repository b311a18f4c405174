/*
 * Keeps the shared list of downloaded files and rebuilds it from the download folder. A rescan
 * reads and hashes the files on a worker thread, then hands its result to the main run loop, where
 * the new list replaces the old. Edits made while a scan is running change the current list at
 * once and are also logged; finishScan replays them on the scanned list, so the scan does not undo
 * them. The list, the log and the scan counter have no lock, so they must be used on the main run
 * loop's thread.
 */
#include "core/KRAPPObject.h"

#include "core/AttachmentType.h"
#include "core/QuilTools.h"

#include "base/Files.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Set by one thread and read by the worker, so it may only be touched with hookMutex held.
std::function<void()>& scanHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

// The serial queue of the rescans ("fileUpdate"): one thread, tasks in order.
class KRAPPObject::Worker {
public:
    Worker()
        : thread_([this] { run(); })
    {
    }
    // Tasks still waiting are dropped, but one that is already running is finished first: join
    // waits for it.
    ~Worker()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            tasks_.clear();
        }
        cv_.notify_all();
        thread_.join();
    }
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        cv_.notify_all();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                // The condition also covers a task posted before the wait began, whose
                // notification nobody heard.
                cv_.wait(lock, [this] { return stopped_ || !tasks_.empty(); });
                if (stopped_)
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Run without the lock, so post does not have to wait for a long scan.
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    bool stopped_ = false;
    // Declared last: the thread starts while the worker is being built and uses the members above
    // at once.
    std::thread thread_;
};

KRAPPObject::KRAPPObject()
    : alive_(std::make_shared<bool>(true))
{
}

KRAPPObject::~KRAPPObject() = default;

KRAPPObject& KRAPPObject::shareObject() { return base::Singleton<KRAPPObject>::instance(); }

void KRAPPObject::setFileModelArrM(FileList files)
{
    // Not logged as a change, so a scan that is already running will replace this list when it
    // finishes.
    files_ = std::move(files);
}

void KRAPPObject::addFileModel(std::shared_ptr<localAttachment> file)
{
    if (!file)
        return;
    Change change{Change::Add, std::move(file), {}};
    // Applied before it is recorded, because recording moves the change away.
    apply(files_, change);
    record(std::move(change));
}

void KRAPPObject::removeFileModelAtPath(const std::string& path)
{
    Change change{Change::Remove, nullptr, path};
    apply(files_, change);
    record(std::move(change));
}

void KRAPPObject::removeAllFileModels()
{
    Change change{Change::RemoveAll, nullptr, {}};
    apply(files_, change);
    record(std::move(change));
}

void KRAPPObject::record(Change change)
{
    // With no scan running there is no later list to replay the change on.
    if (scansRunning_ > 0)
        changes_.push_back(std::move(change));
}

void KRAPPObject::apply(FileList& files, const Change& change) const
{
    switch (change.kind) {
    case Change::RemoveAll:
        files.clear();
        break;
    case Change::Remove:
        std::erase_if(files, [&](const auto& file) { return file->AttachmentPath == change.path; });
        break;
    case Change::Add:
        // A record added for a file stands in for the scanned one of the same path.
        if (!change.file->AttachmentPath.empty())
            std::erase_if(files, [&](const auto& file) {
                return file != change.file && file->AttachmentPath == change.file->AttachmentPath;
            });
        // Adding the same record again neither doubles nor moves it; a new one goes to the front.
        if (std::find(files.begin(), files.end(), change.file) == files.end())
            files.insert(files.begin(), change.file);
        break;
    }
}

std::shared_ptr<localAttachment> KRAPPObject::haveFileWithMD5(const std::string& md5) const
{
    // The first match wins. Scanned files whose hash could not be had carry an empty MD5, so an
    // empty `md5` finds one of those.
    for (const auto& file : files_)
        if (file->fileMD5 == md5)
            return file;
    return nullptr;
}

void KRAPPObject::updateFileModelArrayComplete(std::function<void()> complete)
{
    auto& defaults = base::UserDefaults::standard();
    // Without the flag there is no scan, and `complete` is not called.
    if (!defaults.boolForKey(kUpdateFlagKey))
        return;
    KRAPPObject& self = shareObject();
    if (!self.worker_)
        self.worker_ = std::make_unique<Worker>();
    // Changes are numbered across scans. With a base of 10 and 3 logged changes this scan starts
    // at 13, and the earlier ones, made before its folder was read, are not replayed on it.
    const std::uint64_t firstChange = self.changesBase_ + self.changes_.size();
    ++self.scansRunning_;
    // The block on the main loop may run after this object is gone; the expired token tells it to
    // stop.
    std::weak_ptr<bool> alive = self.alive_;
    const std::string folder = AttachmentType::GetDownloadPath();
    self.worker_->post([alive, folder, firstChange, complete = std::move(complete)]() mutable {
        std::vector<ScannedFile> scanned = scanFolder(folder);
        base::RunLoop::main().post(
            [alive, firstChange, scanned = std::move(scanned), complete = std::move(complete)] {
                if (alive.expired())
                    return;
                shareObject().finishScan(firstChange, scanned);
                if (complete)
                    complete();
            });
    });
    // Cleared once the scan is queued and not when it ends, so a flag set in the meantime still
    // asks for another scan.
    defaults.setBool(kUpdateFlagKey, false);
    defaults.synchronize();
}

void KRAPPObject::finishScan(std::uint64_t firstChange, const std::vector<ScannedFile>& scanned)
{
    FileList files;
    files.reserve(scanned.size());
    for (const auto& file : scanned)
        files.push_back(recordForFile(file));
    // With a base of 10, 5 logged changes and a first change of 13, numbers 13 and 14 are applied,
    // at indexes 3 and 4. Starting no lower than the base keeps the index from wrapping below
    // zero.
    for (std::uint64_t n = std::max(firstChange, changesBase_); n < changesBase_ + changes_.size(); ++n)
        apply(files, changes_[n - changesBase_]);
    files_ = std::move(files);
    // Another scan still under way may need the log, so it is emptied only after the last one. The
    // base then moves past the dropped entries, from 10 to 15 for 5 of them, and numbers are not
    // used twice.
    if (--scansRunning_ == 0) {
        changesBase_ += changes_.size();
        changes_.clear();
    }
}

void KRAPPObject::updateFileCache()
{
    // Scans on the calling thread, so the list is complete on return; the update flag and the
    // change log are not touched.
    FileList files;
    for (const auto& file : scanFolder(AttachmentType::GetDownloadPath()))
        files.push_back(recordForFile(file));
    files_ = std::move(files);
}

std::vector<KRAPPObject::ScannedFile> KRAPPObject::scanFolder(const std::string& folder)
{
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(hookMutex());
            // Copied under the lock but called outside it, so a hook that sets another hook does
            // not deadlock.
            hook = scanHook();
        }
        if (hook)
            hook();
    }
    std::vector<ScannedFile> result;
    for (const base::FileInfo& info : base::contentsOfFolder(folder)) {
        if (info.isFolder)
            continue;
        ScannedFile file;
        file.name = info.name;
        file.path = folder + "/" + info.name;
        file.size = info.size;
        // A date of zero or less counts as unknown, and recordForFile then leaves CreateTime
        // alone.
        if (info.creationDate > 0)
            file.creationDate = info.creationDate;
        file.modificationDate = info.modificationDate;
        file.md5 = QuilTools::getFileMD5WithPath(file.path).value_or("");
        result.push_back(std::move(file));
    }
    // Newest first; files with equal dates keep the order of the folder listing.
    std::stable_sort(result.begin(), result.end(),
        [](const ScannedFile& a, const ScannedFile& b) { return a.modificationDate > b.modificationDate; });
    return result;
}

std::shared_ptr<localAttachment> KRAPPObject::recordForFile(const ScannedFile& file)
{
    auto record = std::make_shared<localAttachment>();
    // Format, type and icon are judged from the file name, not from the contents.
    const AttachmentType::Kind kind = AttachmentType::AttachmentTypeWithAttachmentName(file.name);
    record->AttachmentPath = file.path;
    record->Name = file.name;
    record->format = kind.Format;
    record->type = kind.type;
    record->AttachmentIcon = kind.imagename;
    record->AttSize = static_cast<double>(file.size);
    record->fileMD5 = file.md5;
    if (file.creationDate)
        record->CreateTime = AttachmentType::TimeWithFormat("yyyy-MM-dd HH:mm", file.creationDate);
    return record;
}

void KRAPPObject::setScanHookForTesting(std::function<void()> hook)
{
    // Only a real hook registers a reset; the reset itself passes null and so does not register
    // again.
    if (hook)
        base::registerReset(&scanHook(), [] { setScanHookForTesting(nullptr); });
    std::lock_guard lock(hookMutex());
    scanHook() = std::move(hook);
}
