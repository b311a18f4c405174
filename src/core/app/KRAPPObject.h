#pragma once

#include "core/store/localAttachment.h"

#include "base/BackgroundQueue.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The index of the download folder: one record per file with its MD5, so a download already on the
// device is found by its digest. Rescans run on the background queue, one after the other, and only
// when the user default "isUpdateFileCache" says the folder changed. A rescan builds its list
// privately; the main loop swaps it in and replays onto it the changes made to the list while the
// rescan ran, so a record added or removed meanwhile is neither lost nor brought back. Everything but
// the scan itself is main-thread only.
class KRAPPObject {
public:
    using FileList = std::vector<std::shared_ptr<localAttachment>>;

    // One file found by a scan, before it becomes a record.
    struct ScannedFile {
        std::string name;
        std::string path;
        std::uint64_t size = 0;
        std::optional<double> creationDate;
        double modificationDate = 0;
        std::string md5;
    };

    static constexpr const char* kUpdateFlagKey = "isUpdateFileCache";

    // A process reset forgets the index; nothing of a scan still running is delivered.
    static KRAPPObject& shareObject();

    const FileList& fileModelArrM() const { return files_; }
    // kept-uncalled: the list's setter; the rescan swaps its new list in itself
    void setFileModelArrM(FileList files);
    // Changes of the list (main thread); a rescan running meanwhile keeps them.
    void addFileModel(std::shared_ptr<localAttachment> file);
    // Removes the records of that path.
    void removeFileModelAtPath(const std::string& path);
    void removeAllFileModels();

    // The first record (newest first) whose MD5 is exactly `md5`; null when none.
    std::shared_ptr<localAttachment> haveFileWithMD5(const std::string& md5) const;

    // When the flag is set: clears it, rescans the download folder in the background and, on the main
    // loop, swaps the new list in and calls `complete`. When it is not set nothing happens.
    static void updateFileModelArrayComplete(std::function<void()> complete = nullptr);
    // The rescan on the calling thread (main thread).
    // kept-uncalled: the index rescans in the background instead
    void updateFileCache();

    // The files of a folder, newest modification first, each with its MD5. Safe on any thread.
    static std::vector<ScannedFile> scanFolder(const std::string& folder);
    static std::shared_ptr<localAttachment> recordForFile(const ScannedFile& file);

    // Tests: runs on the worker thread before each scan lists the folder.
    static void setScanHookForTesting(std::function<void()> hook);

    ~KRAPPObject();

private:
    friend class base::Singleton<KRAPPObject>;
    KRAPPObject();
    struct Change {
        enum Kind { Add, Remove, RemoveAll } kind;
        std::shared_ptr<localAttachment> file;
        std::string path;
    };

    void record(Change change);
    void apply(FileList& files, const Change& change) const;
    void finishScan(std::uint64_t firstChange, const std::vector<ScannedFile>& scanned);

    FileList files_;
    // Changes made while scans run; change number n is changes_[n - changesBase_].
    std::vector<Change> changes_;
    std::uint64_t changesBase_ = 0;
    int scansRunning_ = 0;
    base::BackgroundLane lane_;
    // Oldest first; dropping the index drops their completions.
    std::deque<base::BackgroundTask> scans_;
};
