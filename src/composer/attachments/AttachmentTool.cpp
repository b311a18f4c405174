/*
 * Downloads attachments into a folder, uploads them to the service, and turns the names of
 * uploaded files back into records. A download gets a free file name and an operation that carries
 * its handlers, and is entered in a shared registry under that name, so that other screens can
 * find, pause or resume it. An upload's reply fills in the record, stores its name in the user
 * defaults and informs the posting record. A failed upload asks the user whether to give up or
 * send again, and that answer is remembered for as long as the record lives.
 */
#include "composer/public/AttachmentTool.h"

#include "composer/publish/PostingBackgroundRecord.h"

#include "core/app/AttachmentType.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequestCommon.h"
#include "core/net/Transfer.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/feedback/CustomBouncedView.h"

#include "base/Files.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <algorithm>
#include <map>
#include <unordered_map>

bool AttachmentDownloadOperation::isExecuting() const
{
    // ended_ overrules whatever the transfer itself reports, so an operation that was cancelled or
    // has had its response never reads as executing.
    return !ended_ && task_.isActive() && !task_.isPaused();
}

bool AttachmentDownloadOperation::isPaused() const
{
    return !ended_ && task_.isPaused();
}

bool AttachmentDownloadOperation::isFinished() const
{
    // Either sign is enough. ended_ is set by cancel(), by the response handler and by a download
    // that found no free name, which sends no transfer at all.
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
    // Set first, so that a handler reached through the task's own cancel already sees the
    // operation as finished.
    ended_ = true;
    task_.cancel();
}

AttachmentDownloadDic& AttachmentDownloadDic::shared()
{
    return base::Singleton<AttachmentDownloadDic>::instance();
}

std::shared_ptr<AttachmentDownloadOperation> AttachmentDownloadDic::operation(const std::string& key) const
{
    auto found = entries_.find(key);
    if (found == entries_.end())
        return nullptr;
    // An entry can hold an operation, a number or a text. get_if gives null for another kind, so a
    // key used for something else reads as absent instead of throwing; number() and text() work
    // the same way.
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
    // Replaces whatever the key held, even a value of another kind, so callers that keep several
    // facts about one file need a separate key for each.
    entries_[key] = std::move(value);
}

void AttachmentDownloadDic::removeObjectForKey(const std::string& key)
{
    entries_.erase(key);
}

namespace {

// Names as long as the folder allows; a clash number must still fit.
constexpr size_t kLongestStoredName = 200;
// Clashes a download tries before it gives up; only a folder crafted to clash gets there.
constexpr int kMostClashes = 1000;
// 1 / 1,048,576: a size of 3,145,728 bytes becomes 3.
constexpr double kUploadBytesToMiB = 9.5367431640625e-7;

// The first `length` bytes of UTF-8 text, never cutting a character apart.
std::string utf8HeadOf(const std::string& text, size_t length)
{
    // Also guards the loop below, which reads text[length] and so needs length to lie inside the
    // text.
    if (length >= text.size())
        return text;
    // Continuation bytes have the form 10xxxxxx. Stepping back while the first byte left out is
    // one of them puts the cut in front of a whole character: for the two-byte "é" and a length of
    // 1, the length drops to 0 and the result is empty.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

void rememberUploadedName(const std::string& name)
{
    auto& defaults = base::UserDefaults::standard();
    base::Json names
        = defaults.arrayForKey(AttachmentTool::kUploadAttachmentsArr).value_or(base::Json::array());
    // A name is stored once. Uploading it again leaves the list and its order alone and writes
    // nothing.
    for (const auto& known : names)
        if (known.is_string() && known.get_ref<const std::string&>() == name)
            return;
    names.push_back(name);
    defaults.setArray(AttachmentTool::kUploadAttachmentsArr, std::move(names));
    defaults.synchronize();
}

} // namespace

// Puts the number in front of the last extension: "a.txt" with 3 becomes "a3.txt" and "a.tar.gz"
// becomes "a.tar3.gz". A name without a dot gets it in front, so "notes" becomes "3.notes".
std::string AttachmentTool::numberedName(const std::string& fileName, int number)
{
    const std::string digits = std::to_string(number);
    const size_t dot = fileName.rfind('.');
    // What the name may keep of itself; a long name loses its end, never the number: a cut number
    // would clash again.
    auto room = [&](size_t added) { return kLongestStoredName > added ? kLongestStoredName - added : 0; };
    if (dot == std::string::npos)
        return digits + "." + utf8HeadOf(fileName, room(digits.size() + 1));
    const std::string extension = fileName.substr(dot);
    // The number and the extension are kept whole and only the stem is cut: with 12 and ".txt" it
    // may keep 200 - 6 = 194 bytes.
    return utf8HeadOf(fileName.substr(0, dot), room(digits.size() + extension.size())) + digits + extension;
}

// Returns a name that no file in the folder has yet, or an empty string when the tries run out.
// The counter belongs to the shared registry and runs on across downloads, and each try numbers
// the previous try's name: with the counter at 4, "a.txt" leads to "a5.txt" and then "a56.txt".
std::string AttachmentTool::freeName(const std::string& folder, const std::string& fileName)
{
    AttachmentDownloadDic& registry = AttachmentDownloadDic::shared();
    std::string name = base::safeFileName(fileName);
    for (int clashes = 0; base::fileExists(folder + "/" + name); ++clashes) {
        if (clashes == kMostClashes)
            return {};
        name = numberedName(name, ++registry.nameCounter_);
    }
    return name;
}

AttachmentTool::Operation AttachmentTool::downloadFileURLStr(const std::string& urlStr,
    const std::string& downloadPath, const std::string& fileName, DownloadSuccess downloadSuccess,
    DownloadFailure downloadFailure, DownloadProgress progress)
{
    AttachmentDownloadDic& registry = AttachmentDownloadDic::shared();
    if (!base::isFolder(downloadPath))
        base::createFolder(downloadPath);
    const std::string name = freeName(downloadPath, fileName);

    auto operation = std::make_shared<AttachmentDownloadOperation>();
    operation->progress_ = std::move(progress);
    operation->success_ = std::move(downloadSuccess);
    operation->failure_ = std::move(downloadFailure);

    if (name.empty()) {
        // No free name: nothing is written, and the caller hears of it like of any failed transfer.
        operation->ended_ = true;
        operation->name_ = base::safeFileName(fileName);
        operation->path_ = downloadPath + "/" + operation->name_;
        // Posted rather than called here, so the caller first gets the operation back. The handler
        // is read only when the post runs, so one installed in the meantime is the one that hears
        // of the failure. This operation never enters the registry.
        base::post([operation] {
            net::HttpError error;
            error.code = net::HttpErrorCode::Other;
            error.message = "No free name for the file.";
            error.userInfo = {{"NSLocalizedDescription", error.message}};
            if (auto failure = operation->failure_)
                failure(*operation, error);
        });
        return operation;
    }
    operation->name_ = name;
    operation->path_ = downloadPath + "/" + name;

    net::HttpRequest request = net::HttpRequest::download(urlStr, operation->path_);
    // The completion handler below is what keeps the operation alive until the response; the
    // progress handler only looks whether it is still there.
    std::weak_ptr<AttachmentDownloadOperation> weak = operation;
    request.onDownloadProgress = [weak](int64_t written, int64_t expected) {
        auto operation = weak.lock();
        if (!operation)
            return;
        // `written` is the total so far, while the handler wants the bytes that are new: totals of
        // 4096 and then 10240 report 6144. A total that repeats or falls back is remembered but
        // not passed on.
        const int64_t added = written - operation->reported_;
        operation->reported_ = written;
        if (operation->progress_ && added > 0) {
            auto progress = operation->progress_;
            progress(static_cast<uint64_t>(added), written, expected);
        }
    };
    operation->task_ = transfer::send(std::move(request), [operation](const net::HttpResponse& response) {
        // Set before the handlers run, so that isFinished() is already true inside them.
        operation->ended_ = true;
        // Copies: a handler may replace the handlers while it runs.
        if (response.ok()) {
            if (auto success = operation->success_)
                success(*operation, response);
        } else if (auto failure = operation->failure_) {
            failure(*operation, *response.error);
        }
    });
    // Registered under the name actually stored, not the one asked for; a lookup must use that
    // name. An earlier entry with the same name is replaced.
    registry.setObject(name, operation);
    return operation;
}

namespace {

// The files whose failed upload the member gave up, by record, until they are sent again.
struct GivenUpFiles {
    // Keyed by address, so a plain reference is enough for a lookup. The weak pointer keeps the
    // map from holding records alive.
    std::map<const localAttachment*, std::weak_ptr<localAttachment>> files;
};

std::map<const localAttachment*, std::weak_ptr<localAttachment>>& givenUp()
{
    return base::Singleton<GivenUpFiles>::instance().files;
}

void setGivenUp(const std::shared_ptr<localAttachment>& model, bool given)
{
    auto& files = givenUp();
    // Every change also sweeps out records that are gone, which keeps the map from growing.
    std::erase_if(files, [](const auto& entry) { return entry.second.expired(); });
    if (given)
        files[model.get()] = model;
    else
        files.erase(model.get());
}

} // namespace

bool AttachmentTool::wasGivenUp(const localAttachment& model)
{
    auto found = givenUp().find(&model);
    // A new record can land on the address of a destroyed one. The old entry's weak pointer has
    // then expired and locks to null, so the new record does not inherit the mark.
    return found != givenUp().end() && found->second.lock().get() == &model;
}

void AttachmentTool::ToUploadAttachmentWithFilePath(const std::string& filePath,
    const std::string& attachmenName, const std::string& type, const base::Json& parameters,
    std::shared_ptr<localAttachment> model)
{
    net::MultipartFile file;
    file.name = "file";
    file.fileName = attachmenName;
    file.contentType = type;
    // The client reads the file on its own thread, however large it is.
    file.path = filePath;
    net::HttpRequest request
        = net::HttpRequest::postMultipart(ApiUrl::v1BaseWithAction(ApiUrl::AttachmentInterfacePrefix()),
            NetRequestCommon::toParams(parameters), {std::move(file)});
    request.acceptableContentTypes = {"application/json", "text/json", "text/javascript"};
    request.parseJson = true;
    // Cleared on sending, not on success, so a record on its way again no longer counts as given
    // up.
    if (model)
        setGivenUp(model, false);
    // The handler holds the record and every argument: the record must outlive the request, and a
    // retry needs the same values again. Without a record the file is still sent, but the reply is
    // ignored.
    transfer::send(std::move(request),
        [filePath, attachmenName, type, parameters, model](const net::HttpResponse& response) {
            if (!model)
                return;
            std::optional<UploadedFile> uploaded = readUploadReply(response);
            if (!uploaded) {
                showUploadFailure(filePath, attachmenName, type, parameters, model);
                return;
            }
            // Only the message needs a window; the record is updated and reported either way.
            if (auto window = ui::Application::shared().keyWindow())
                Praise::hudShowWrittenText(model->Name + uploaded->msg, window);
            model->AttachmentId = static_cast<double>(uploaded->id);
            model->ReturnsTheSize
                = static_cast<float>(static_cast<double>(uploaded->fileSize) * kUploadBytesToMiB);
            rememberUploadedName(model->Name);
            PostingBackgroundRecord::uploadSucceeded(*model, uploaded->id, uploaded->fileSize);
        });
}

void AttachmentTool::showUploadFailure(const std::string& filePath, const std::string& attachmenName,
    const std::string& type, const base::Json& parameters, std::shared_ptr<localAttachment> model)
{
    auto window = ui::Application::shared().keyWindow();
    // With nobody to ask, the record is neither marked as given up nor reported as cancelled.
    if (!model || !window) {
        base::log(base::LogLevel::Warning, "attachment upload failed with no window to ask on");
        return;
    }
    // The first handler belongs to the cancel button, the second to the retry button. A retry goes
    // through the whole upload again and returns here if it fails, with no limit on the rounds.
    CustomBouncedView::ShowOnView(
        window, localized("提示"), base::replaceAll(localized("附件“%@”上传失败"), "%@", model->Name),
        localized("取消上传"), localized("重新上传"),
        [model] {
            setGivenUp(model, true);
            PostingBackgroundRecord::uploadCancelled(*model);
        },
        [filePath, attachmenName, type, parameters, model] {
            ToUploadAttachmentWithFilePath(filePath, attachmenName, type, parameters, model);
        },
        true);
}

base::Json AttachmentTool::uploadParameters(const localAttachment& model)
{
    return {{"app_kind", QuilTools::getApp_kind()}, {"uid", BrintUtil::getUdidStr()},
        {"file_name", model.Name}, {"file_md5", model.fileMD5}};
}

void AttachmentTool::uploadAttachment(std::shared_ptr<localAttachment> model)
{
    if (!model)
        return;
    ToUploadAttachmentWithFilePath(
        model->AttachmentPath, model->Name, model->format, uploadParameters(*model), model);
}

std::vector<std::string> AttachmentTool::uploadedNames()
{
    std::vector<std::string> names;
    if (const auto list = base::UserDefaults::standard().arrayForKey(kUploadAttachmentsArr))
        for (const auto& entry : *list)
            if (entry.is_string())
                names.push_back(entry.get<std::string>());
    return names;
}

// Gives one entry for each usable name, in the order of the names, whether or not the file still
// exists.
std::vector<KRAPPObject::ScannedFile> AttachmentTool::uploadedFileFacts(
    const std::string& folder, const std::vector<std::string>& names)
{
    // One listing for all names: the facts of a file that has gone are simply absent.
    std::unordered_map<std::string, base::FileInfo> present;
    // Folders are left out, so a folder that bears a stored name counts as a missing file.
    for (base::FileInfo& info : base::contentsOfFolder(folder))
        if (!info.isFolder)
            present.emplace(info.name, std::move(info));
    std::vector<KRAPPObject::ScannedFile> files;
    for (const std::string& name : names) {
        // Names are kept from earlier runs: the file stays inside the folder whatever they hold.
        const std::string safe = base::safeFileName(name);
        if (safe.empty())
            continue;
        KRAPPObject::ScannedFile file;
        // The stored text stays the record's name, so a delete finds it in the list again.
        file.name = name;
        file.path = folder + "/" + safe;
        if (auto found = present.find(safe); found != present.end()) {
            file.size = found->second.size;
            // A date of zero or less counts as unknown and leaves the field unset.
            if (found->second.creationDate > 0)
                file.creationDate = found->second.creationDate;
            // Asked for only when the file is present; a file whose MD5 cannot be had gets an
            // empty text.
            file.md5 = QuilTools::getFileMD5WithPath(file.path).value_or("");
        }
        files.push_back(std::move(file));
    }
    return files;
}

std::vector<std::shared_ptr<localAttachment>> AttachmentTool::AccessToUploadTheFile()
{
    std::vector<std::shared_ptr<localAttachment>> records;
    for (const auto& file : uploadedFileFacts(AttachmentType::GetDownloadPath(), uploadedNames()))
        records.push_back(KRAPPObject::recordForFile(file));
    return records;
}
