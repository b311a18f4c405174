/*
 * Downloads attachments into files and lets callers follow each transfer. downloadFileURLStr picks
 * a free file name, builds an operation carrying the handlers, starts the transfer and files the
 * operation in the shared registry under that name. The caller steers the transfer through the
 * operation, whose state comes from its network task and a flag of its own that marks the end.
 * Registry entries may be operations, numbers or texts, and the registry's counter numbers names
 * across downloads.
 */
#include "composer/public/AttachmentTool.h"

#include "base/Files.h"
#include "base/Singleton.h"

bool AttachmentDownloadOperation::isExecuting() const
{
    return !ended_ && task_.isActive() && !task_.isPaused();
}

bool AttachmentDownloadOperation::isPaused() const
{
    return !ended_ && task_.isPaused();
}

bool AttachmentDownloadOperation::isFinished() const
{
    return ended_ || !task_.isActive();
}

void AttachmentDownloadOperation::pause()
{
    task_.pause();
}

void AttachmentDownloadOperation::resume()
{
    task_.resume();
}

void AttachmentDownloadOperation::cancel()
{
    // The flag is set before the task is stopped, so the operation already reads as finished,
    // neither running nor paused, whatever the task still reports.
    ended_ = true;
    task_.cancel();
}

AttachmentDownloadDic& AttachmentDownloadDic::shared()
{
    return base::Singleton<AttachmentDownloadDic>::instance();
}

// A missing key and an entry of another type both give null, so a caller can't tell the two apart.
std::shared_ptr<AttachmentDownloadOperation> AttachmentDownloadDic::operation(const std::string& key) const
{
    auto found = entries_.find(key);
    if (found == entries_.end())
        return nullptr;
    auto* operation = std::get_if<std::shared_ptr<AttachmentDownloadOperation>>(&found->second);
    return operation ? *operation : nullptr;
}

std::optional<double> AttachmentDownloadDic::number(const std::string& key) const
{
    auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    auto* number = std::get_if<double>(&found->second);
    return number ? std::optional<double>(*number) : std::nullopt;
}

std::optional<std::string> AttachmentDownloadDic::text(const std::string& key) const
{
    auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    auto* text = std::get_if<std::string>(&found->second);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

void AttachmentDownloadDic::setObject(const std::string& key, Value value)
{
    entries_[key] = std::move(value);
}

void AttachmentDownloadDic::removeObjectForKey(const std::string& key)
{
    entries_.erase(key);
}

// The number goes before the last dot: "a.tar.gz" with 3 becomes "a.tar3.gz". Without a dot it
// goes in front, so "notes" becomes "3.notes".
std::string AttachmentTool::numberedName(const std::string& fileName, int number)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return std::to_string(number) + "." + fileName;
    return fileName.substr(0, dot) + std::to_string(number) + fileName.substr(dot);
}

AttachmentTool::Operation AttachmentTool::downloadFileURLStr(const std::string& urlStr,
    const std::string& downloadPath, const std::string& fileName, DownloadSuccess downloadSuccess,
    DownloadFailure downloadFailure, DownloadProgress progress)
{
    AttachmentDownloadDic& registry = AttachmentDownloadDic::shared();
    std::string name = base::safeFileName(fileName);
    // Each try numbers the result of the try before, and the counter carries on from earlier
    // downloads: with it at 4, a taken "a.txt" becomes "a5.txt" and, if that is taken too,
    // "a56.txt".
    while (base::fileExists(downloadPath + "/" + name))
        name = numberedName(name, ++registry.nameCounter_);
    if (!base::isFolder(downloadPath))
        base::createFolder(downloadPath);

    auto operation = std::make_shared<AttachmentDownloadOperation>();
    operation->name_ = name;
    operation->path_ = downloadPath + "/" + name;

    operation->progress_ = std::move(progress);
    operation->success_ = std::move(downloadSuccess);
    operation->failure_ = std::move(downloadFailure);

    net::HttpRequest request = net::HttpRequest::download(urlStr, operation->path_);
    std::weak_ptr<AttachmentDownloadOperation> weak = operation;
    request.onDownloadProgress = [weak](int64_t written, int64_t expected) {
        auto operation = weak.lock();
        if (!operation)
            return;
        // The transfer reports a running total while the handler gets the growth: 100 reported
        // before and 250 written now give 150. A total that hasn't grown is recorded but not
        // passed on.
        const int64_t added = written - operation->reported_;
        operation->reported_ = written;
        if (operation->progress_ && added > 0) {
            auto progress = operation->progress_;
            progress(static_cast<uint64_t>(added), written, expected);
        }
    };
    // The completion handler owns the operation, so it is still there for its handlers if the
    // caller drops the returned pointer. The end is flagged first, so a handler asking
    // isFinished() gets true.
    operation->task_ = net::HttpClient::shared().send(std::move(request), [operation](const net::HttpResponse& response) {
        operation->ended_ = true;
        // Copies: a handler may replace the handlers while it runs.
        if (response.ok()) {
            if (auto success = operation->success_)
                success(*operation, response);
        } else if (auto failure = operation->failure_) {
            failure(*operation, *response.error);
        }
    });
    // Filed under the final name, not the address; an earlier entry with that name is replaced.
    registry.setObject(name, operation);
    return operation;
}

// Filled in by the upload work.
void AttachmentTool::ToUploadAttachmentWithFilePath(const std::string&, const std::string&, const std::string&,
    const base::Json&, std::shared_ptr<localAttachment>)
{
}

base::Json AttachmentTool::uploadParameters(const localAttachment&)
{
    return base::Json::object();
}

void AttachmentTool::uploadAttachment(std::shared_ptr<localAttachment>)
{
}

std::vector<std::shared_ptr<localAttachment>> AttachmentTool::AccessToUploadTheFile()
{
    return {};
}

std::optional<AttachmentTool::UploadedFile> AttachmentTool::readUploadReply(const net::HttpResponse&)
{
    return std::nullopt;
}

std::string AttachmentTool::freeName(const std::string&, const std::string& fileName)
{
    return fileName;
}
