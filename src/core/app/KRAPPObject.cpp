/*
 * Keeps the list of downloaded files and rebuilds it from the folder on a background lane while
 * the main thread goes on changing it. An add or remove is applied to the live list at once and,
 * while a scan is pending, also logged under a running number. When a scan ends, its fresh list
 * replays the changes logged since that scan was asked for, then replaces the live one. The log is
 * emptied when the last pending scan has finished.
 */
#include "core/app/KRAPPObject.h"

#include "core/app/AttachmentType.h"
#include "core/util/QuilTools.h"

#include "base/Files.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"

#include <algorithm>
#include <mutex>

namespace {

struct FileScanHook {
    std::mutex mutex;
    std::function<void()> hook;
};

FileScanHook& scanHook()
{
    static FileScanHook hook;
    return hook;
}

} // namespace

KRAPPObject::KRAPPObject() = default;

KRAPPObject::~KRAPPObject() = default;

KRAPPObject& KRAPPObject::shareObject()
{
    return base::Singleton<KRAPPObject>::instance();
}

void KRAPPObject::setFileModelArrM(FileList files)
{
    files_ = std::move(files);
}

void KRAPPObject::addFileModel(std::shared_ptr<localAttachment> file)
{
    if (!file)
        return;
    Change change{Change::Add, std::move(file), {}};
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
    if (scansRunning_ > 0)
        changes_.push_back(std::move(change));
}

// Works on the list passed in, so the live list and a scan's fresh list go through the same steps.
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
                // The same record added twice is spared here and keeps its place; a different
                // record of that path is dropped and the new one goes to the front.
                return file != change.file && file->AttachmentPath == change.file->AttachmentPath;
            });
        if (std::find(files.begin(), files.end(), change.file) == files.end())
            files.insert(files.begin(), change.file);
        break;
    }
}

std::shared_ptr<localAttachment> KRAPPObject::haveFileWithMD5(const std::string& md5) const
{
    for (const auto& file : files_)
        if (file->fileMD5 == md5)
            return file;
    return nullptr;
}

void KRAPPObject::updateFileModelArrayComplete(std::function<void()> complete)
{
    auto& defaults = base::UserDefaults::standard();
    if (!defaults.boolForKey(kUpdateFlagKey))
        return;
    KRAPPObject& self = shareObject();
    // The number the next change will get: with base 5 and 2 changes logged it is 7, so this scan
    // replays from change 7 on and skips what was done before it was asked for.
    const std::uint64_t firstChange = self.changesBase_ + self.changes_.size();
    ++self.scansRunning_;
    // The path is copied into the task, so the worker reads nothing of the index.
    const std::string folder = AttachmentType::GetDownloadPath();
    // The scans' completions come in the order asked, on this loop; each ends its own task, the oldest.
    self.scans_.push_back(base::BackgroundQueue::shared().run(
        self.lane_, [folder] { return scanFolder(folder); },
        [&self, firstChange, complete = std::move(complete)](std::vector<ScannedFile> scanned) {
            self.scans_.pop_front();
            self.finishScan(firstChange, scanned);
            if (complete)
                complete();
        }));
    defaults.setBool(kUpdateFlagKey, false);
    defaults.synchronize();
}

void KRAPPObject::finishScan(std::uint64_t firstChange, const std::vector<ScannedFile>& scanned)
{
    FileList files;
    files.reserve(scanned.size());
    for (const auto& file : scanned)
        files.push_back(recordForFile(file));
    // Replays in the order the changes were made: with base 5, first change 7 and 4 logged,
    // changes 7 and 8 sit at indexes 2 and 3.
    for (std::uint64_t n = std::max(firstChange, changesBase_); n < changesBase_ + changes_.size(); ++n)
        apply(files, changes_[n - changesBase_]);
    files_ = std::move(files);
    // Another pending scan may still need the log, so it is kept until the count is zero. The base
    // then moves on, 5 with 4 changes becoming 9, and numbers are not reused.
    if (--scansRunning_ == 0) {
        changesBase_ += changes_.size();
        changes_.clear();
    }
}

void KRAPPObject::updateFileCache()
{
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
            std::lock_guard lock(scanHook().mutex);
            // Copied under the lock and called after it is released, so a slow hook does not block
            // the setting of another.
            hook = scanHook().hook;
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
        // A date of zero or less counts as unknown, and the record then gets no creation time.
        if (info.creationDate > 0)
            file.creationDate = info.creationDate;
        file.modificationDate = info.modificationDate;
        // A file whose digest cannot be had stays in the list with an empty MD5.
        file.md5 = QuilTools::getFileMD5WithPath(file.path).value_or("");
        result.push_back(std::move(file));
    }
    // Stable, so files with equal modification times keep the order of the folder listing.
    std::stable_sort(result.begin(), result.end(),
        [](const ScannedFile& a, const ScannedFile& b) { return a.modificationDate > b.modificationDate; });
    return result;
}

std::shared_ptr<localAttachment> KRAPPObject::recordForFile(const ScannedFile& file)
{
    auto record = std::make_shared<localAttachment>();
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
    if (hook)
        base::registerReset(&scanHook(), [] { setScanHookForTesting(nullptr); });
    std::lock_guard lock(scanHook().mutex);
    scanHook().hook = std::move(hook);
}
