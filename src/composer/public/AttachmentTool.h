#pragma once

#include "core/app/KRAPPObject.h"
#include "core/store/localAttachment.h"

#include "base/JsonValue.h"
#include "net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class AttachmentDownloadOperation;

// Handlers of a download; all run on the main loop.
using AttachmentDownloadSuccess = std::function<void(AttachmentDownloadOperation&, const net::HttpResponse&)>;
using AttachmentDownloadFailure = std::function<void(AttachmentDownloadOperation&, const net::HttpError&)>;
// Bytes this report added, bytes so far, bytes expected (-1 when the service does not say).
using AttachmentDownloadProgress
    = std::function<void(uint64_t bytes, int64_t totalRead, int64_t totalExpected)>;

// One attachment download: the HTTP client's streaming transfer of one address into one file. The
// bytes travel on the client's worker; every report arrives on the main loop.
class AttachmentDownloadOperation {
public:
    // Transferring: started, neither paused nor ended.
    bool isExecuting() const;
    bool isPaused() const;
    bool isFinished() const;
    // Pause keeps the partial file; resume asks for the rest of it.
    void pause();
    void resume();
    void cancel();

    // One progress handler and one pair of completion handlers at a time: a later call replaces the
    // earlier ones (a row showing the download takes it over from the page that started it).
    void setProgressHandler(AttachmentDownloadProgress progress) { progress_ = std::move(progress); }
    void setCompletionHandlers(AttachmentDownloadSuccess success, AttachmentDownloadFailure failure)
    {
        success_ = std::move(success);
        failure_ = std::move(failure);
    }

    // The file the bytes go to, and its name in the folder.
    const std::string& filePath() const { return path_; }
    const std::string& fileName() const { return name_; }

private:
    friend class AttachmentTool;
    net::HttpTask task_;
    std::string path_;
    std::string name_;
    // Bytes in the file at the last report, so each report can tell what it added.
    int64_t reported_ = 0;
    bool ended_ = false;
    AttachmentDownloadProgress progress_;
    AttachmentDownloadSuccess success_;
    AttachmentDownloadFailure failure_;
};

// The one registry of attachment downloads, shared by the download tool, the post page and the
// attachment pages. Main thread only. Its entries by kind of key: file name → the running operation;
// file name followed by its path → the expected size in MiB; full path → the progress fraction;
// file MD5 → the last progress text.
class AttachmentDownloadDic {
public:
    using Value = std::variant<std::shared_ptr<AttachmentDownloadOperation>, double, std::string>;

    static AttachmentDownloadDic& shared();

    std::shared_ptr<AttachmentDownloadOperation> operation(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;
    std::optional<std::string> text(const std::string& key) const;
    void setObject(const std::string& key, Value value);
    void removeObjectForKey(const std::string& key);

private:
    friend class base::Singleton<AttachmentDownloadDic>;
    friend class AttachmentTool;
    AttachmentDownloadDic() = default;

    std::map<std::string, Value> entries_;
    // Numbers the names of files that would replace one already in the folder; the first gets 2.
    int nameCounter_ = 1;
};

class AttachmentTool {
public:
    using Operation = std::shared_ptr<AttachmentDownloadOperation>;
    using DownloadSuccess = AttachmentDownloadSuccess;
    using DownloadFailure = AttachmentDownloadFailure;
    using DownloadProgress = AttachmentDownloadProgress;

    // The user default listing the name of every file uploaded, each once, oldest first.
    static constexpr const char* kUploadAttachmentsArr = "UploadAttachmentsArr";

    // Uploads one attachment file to "upload/files" as the multipart part "file" (name `attachmenName`,
    // content type `type`) with `parameters` as text fields. Fire and forget: the outcome fills `model`
    // (`AttachmentId`, `ReturnsTheSize`), the uploaded names and the post waiting in the background;
    // a refusal or failure asks the member to upload again or give the file up.
    static void ToUploadAttachmentWithFilePath(const std::string& filePath, const std::string& attachmenName,
        const std::string& type, const base::Json& parameters, std::shared_ptr<localAttachment> model);
    // The question a failed upload asks over the key window: "取消上传" gives the file up for the post
    // waiting in the background, "重新上传" starts the same upload again.
    static void showUploadFailure(const std::string& filePath, const std::string& attachmenName,
        const std::string& type, const base::Json& parameters, std::shared_ptr<localAttachment> model);
    // Whether the member gave `model`'s failed upload up ("取消上传") and it has not been sent again.
    static bool wasGivenUp(const localAttachment& model);

    // The text fields an upload of `model` sends: "app_kind", "uid", "file_name", "file_md5".
    static base::Json uploadParameters(const localAttachment& model);
    // Starts the upload of a picked file with its own parameters.
    static void uploadAttachment(std::shared_ptr<localAttachment> model);

    // What a reply of "upload/files" says: a success only with "ret" not 0 and a usable first file
    // record (an "id" a file tag can carry, UploadRequest::tagId); nullopt for a
    // refusal, a failure or anything else. A "file_size" that is negative or no number reads as 0.
    struct UploadedFile {
        long long id = 0;
        long long fileSize = 0;
        std::string msg;
    };
    static std::optional<UploadedFile> readUploadReply(const net::HttpResponse& response);

    // The name a download of `fileName` is stored under in `folder`: made safe once, then numbered by
    // the clash rule until it is free. Advances the process's counter per clash. A name that would
    // outgrow the length limit loses the end of its stem, never its number. "" when no free name turned
    // up in a bounded number of tries.
    static std::string freeName(const std::string& folder, const std::string& fileName);

    // One record per uploaded name, from the download folder; a file that has gone gives size 0, no
    // time and no MD5. Reads every file (MD5), so a screen splits it: the names on the main loop, their
    // facts on a worker, the records on the main loop again.
    // kept-uncalled: the uploaded-files list in one call; the download page builds it in steps
    static std::vector<std::shared_ptr<localAttachment>> AccessToUploadTheFile();
    // The stored uploaded names (strings only, as stored). Main thread.
    static std::vector<std::string> uploadedNames();
    // Each name's file in `folder` (the name made safe, so the path stays inside): size, dates, MD5.
    // Safe on any thread.
    static std::vector<KRAPPObject::ScannedFile> uploadedFileFacts(
        const std::string& folder, const std::vector<std::string>& names);

    // Streams `urlStr` into `downloadPath`/`fileName` and starts at once; the folder is created when
    // missing. The name is made safe for the folder first; a name already taken gets the process's
    // next number before its extension ("report2.pdf", then "report23.pdf" if that is taken too), so
    // no file is overwritten. The operation is registered under the name it is stored under. A
    // failed transfer leaves its partial file. When no free name is found, nothing is written and
    // the failure handler hears of it on the main loop.
    static Operation downloadFileURLStr(const std::string& urlStr, const std::string& downloadPath,
        const std::string& fileName, DownloadSuccess downloadSuccess, DownloadFailure downloadFailure,
        DownloadProgress progress = nullptr);

    // The name a clash gives `fileName` with counter `number`: the number goes before the last
    // extension ("a.b.txt" → "a.b2.txt"), or in front of a name without a dot ("README" → "2.README").
    static std::string numberedName(const std::string& fileName, int number);
};
