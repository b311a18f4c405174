/*
 * Keeps one post in the user defaults while its files upload, sends it when the last upload ends,
 * and recovers it after a restart. handOver() writes the record as waiting; each ended upload
 * passes through endUpload(), which updates the stored text and, at the last one, sends through
 * PostingTool to send(). Success removes the record, while failure stores a message and offers a
 * retry. The functions share no state but the stored record and read it afresh each time, so it
 * has to be written before the work that depends on it starts. showLeftover() picks up from
 * whichever of these stages was stored.
 */
#include "composer/publish/PostingBackgroundRecord.h"

#include "composer/ComposerRequests.h"
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/AttachmentTool.h"
#include "composer/public/BackgroundSend.h"
#include "composer/publish/PublishedPostRequests.h"

#include "uikit/controls/Praise.h"
#include "uikit/feedback/CustomBouncedView.h"

#include "base/Clock.h"
#include "base/Files.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "core/app/AttachmentType.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// A stored piece has exactly one of these two keys: its own text, or the position of its file in
// the attachment list.
constexpr const char* kPieceText = "text";
constexpr const char* kPieceAttachment = "attachment";
constexpr const char* kAttachmentName = "name";
constexpr const char* kAttachmentPath = "path";
constexpr const char* kAttachmentFormat = "format";
constexpr const char* kAttachmentMd5 = "md5";
constexpr const char* kAttachmentUpload = "upload";
constexpr const char* kAttachmentTag = "tag";

using Attachment = PostingBackgroundRecord::Attachment;
using Record = PostingBackgroundRecord::Record;

// These words are stored and read back by uploadNamed(), so both have to change together; a word
// it does not know makes the kept pieces unreadable.
const char* uploadText(Attachment::Upload upload)
{
    switch (upload) {
    case Attachment::Upload::Done:
        return "done";
    case Attachment::Upload::Cancelled:
        return "cancelled";
    case Attachment::Upload::Running:
        break;
    }
    return "running";
}

// An unknown word gives nothing rather than a default, so readPieces() can treat the record as
// damaged.
std::optional<Attachment::Upload> uploadNamed(const std::string& text)
{
    if (text == "running")
        return Attachment::Upload::Running;
    if (text == "done")
        return Attachment::Upload::Done;
    if (text == "cancelled")
        return Attachment::Upload::Cancelled;
    return std::nullopt;
}

// A missing value and one of the wrong type both read as empty text. Where that difference
// matters, the caller looks at the value itself.
std::string textOf(const base::Json& dict, const char* key)
{
    const base::Json* value = base::find(dict, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// The pieces and files as kept, or nothing when either is damaged: a piece naming a file that is
// not there could fill a place with the wrong file.
bool readPieces(const base::Json& dict, Record& record)
{
    const base::Json* pieces = base::find(dict, PostingBackgroundRecord::kPiecesKey);
    const base::Json* files = base::find(dict, PostingBackgroundRecord::kAttachmentsKey);
    if (!pieces || !files || !pieces->is_array() || !files->is_array())
        return false;
    // The files are read before the pieces, because a piece's position can only be checked against
    // the finished list.
    std::vector<Attachment> attachments;
    for (const auto& file : *files) {
        if (!file.is_object())
            return false;
        // The name and the upload state are required; a missing path, format or MD5 just reads as
        // empty.
        const base::Json* name = base::find(file, kAttachmentName);
        const auto upload = uploadNamed(textOf(file, kAttachmentUpload));
        if (!name || !name->is_string() || !upload)
            return false;
        Attachment attachment;
        attachment.name = name->get<std::string>();
        attachment.path = textOf(file, kAttachmentPath);
        attachment.format = textOf(file, kAttachmentFormat);
        attachment.md5 = textOf(file, kAttachmentMd5);
        attachment.upload = *upload;
        attachment.tag = textOf(file, kAttachmentTag);
        // Joining the text puts the tag in place of a finished file, so an empty one would drop
        // the file from the post unnoticed.
        if (attachment.upload == Attachment::Upload::Done && attachment.tag.empty())
            return false;
        attachments.push_back(std::move(attachment));
    }
    // Collected aside and moved into the record at the end, so a damaged piece leaves the record's
    // own lists untouched.
    std::vector<PostPiece> read;
    for (const auto& piece : *pieces) {
        if (!piece.is_object())
            return false;
        const base::Json* text = base::find(piece, kPieceText);
        const base::Json* index = base::find(piece, kPieceAttachment);
        // A piece with both keys or with neither fits no branch and makes the whole list damaged.
        if (text && text->is_string() && !index) {
            read.push_back({text->get<std::string>(), std::nullopt});
        } else if (index && index->is_number_unsigned() && !text) {
            // Positions count from zero: with two files, 0 and 1 are accepted and 2 is refused. A
            // negative number is not unsigned and already fails above.
            const auto position = index->get<unsigned long long>();
            if (position >= attachments.size())
                return false;
            read.push_back({attachments[position].name, static_cast<std::size_t>(position)});
        } else {
            return false;
        }
    }
    record.pieces = std::move(read);
    record.attachments = std::move(attachments);
    return true;
}

// A file's piece is stored by position alone; its name comes back from the attachment list on
// reading. The position is written as an unsigned number because readPieces() accepts no other
// kind.
base::Json piecesJson(const Record& record)
{
    base::Json pieces = base::Json::array();
    for (const auto& piece : record.pieces) {
        if (piece.pending)
            pieces.push_back({{kPieceAttachment, static_cast<unsigned long long>(*piece.pending)}});
        else
            pieces.push_back({{kPieceText, piece.text}});
    }
    return pieces;
}

base::Json attachmentsJson(const Record& record)
{
    base::Json files = base::Json::array();
    for (const auto& attachment : record.attachments) {
        files.push_back({{kAttachmentName, attachment.name}, {kAttachmentPath, attachment.path},
            {kAttachmentFormat, attachment.format}, {kAttachmentMd5, attachment.md5},
            {kAttachmentUpload, uploadText(attachment.upload)}, {kAttachmentTag, attachment.tag}});
    }
    return files;
}

// May be null when no window is key. The dialogs are then not shown, and the record stays stored
// for showLeftover().
std::shared_ptr<ui::View> keyView()
{
    return ui::Application::shared().keyWindow();
}

// The name and path have to be copied unchanged, since endUpload() finds a file in the record by
// these two.
std::shared_ptr<localAttachment> modelOf(const Attachment& attachment)
{
    auto model = std::make_shared<localAttachment>();
    model->Name = attachment.name;
    model->AttachmentPath = attachment.path;
    model->format = attachment.format;
    model->fileMD5 = attachment.md5;
    return model;
}

// The last upload ended: the record says sending before its request starts, so a kill in between
// leaves a post to offer again, never one lost or sent twice unasked.
void sendRecord(Record record)
{
    // Once waiting is false, endUpload() ignores the record, so a late upload event cannot start a
    // second send.
    record.waiting = false;
    record.content = record.joinedText();
    PostingBackgroundRecord::write(record);
    base::Json parameters = record.parameters;
    if (record.editing)
        PostingTool::UpdateTheEditingContent(record.content, parameters);
    else
        PostingTool::NewPostWithContent(record.content, parameters);
}

// Ends the upload of the first file the record waits for with this name and path; the one whose
// place comes first when several are equal.
void endUpload(const localAttachment& file, Attachment::Upload upload, const std::string& tag)
{
    auto record = PostingBackgroundRecord::read();
    // An upload may also end when no post waits for it, or after the post has started sending;
    // neither changes the record.
    if (!record || !record->waiting)
        return;
    Attachment* match = nullptr;
    for (auto& attachment : record->attachments) {
        if (attachment.upload == Attachment::Upload::Running && attachment.name == file.Name
            && attachment.path == file.AttachmentPath) {
            match = &attachment;
            break;
        }
    }
    if (!match)
        return;
    match->upload = upload;
    match->tag = tag;
    // The joined text is refreshed at each end, so the stored content always matches the state of
    // the files stored with it.
    record->content = record->joinedText();
    // With two files running, the first end leaves one unfinished and is only written; the second
    // leaves none and sends. sendRecord() does its own writing, so the write below is skipped.
    if (record->unfinished() == 0) {
        sendRecord(std::move(*record));
        return;
    }
    PostingBackgroundRecord::write(*record);
}

// Declared ahead because the calls form a loop: a failed send shows the retry dialog, and the
// dialog sends again.
void send(bool editing, const std::string& content, const base::Json& parameters);

void showRetryDialog(
    bool editing, const std::string& message, const std::string& content, base::Json parameters)
{
    // Without a window the member is not asked now, but the failure message is already stored and
    // a later start can ask.
    auto view = keyView();
    if (!view)
        return;
    // Giving up removes the record, which frees the place for another post. Trying again repeats
    // the same text and parameters, held as copies because the member answers after this function
    // has returned.
    CustomBouncedView::ShowOnView(
        view, QLLocalizable::localizedString("提示"), message,
        editing ? localized("取消编辑") : localized("取消发表"),
        editing ? localized("重新更新内容") : localized("重新发表"),
        [] { PostingBackgroundRecord::remove(); },
        [editing, content, parameters] { send(editing, content, parameters); }, true);
}

void failed(
    bool editing, const std::string& message, const std::string& content, const base::Json& parameters)
{
    // The member's answer may come after a restart: the dialog is shown again with its message.
    if (auto record = PostingBackgroundRecord::read()) {
        record->failureMessage = message;
        PostingBackgroundRecord::write(*record);
    }
    showRetryDialog(editing, message, content, parameters);
}

// The record is read before it is removed, since it alone knows whether a newer draft was saved in
// the meantime.
void succeeded(bool editing, const base::Json& parameters)
{
    const auto record = PostingBackgroundRecord::read();
    // A draft saved after the hand-over belongs to another post; an edit never owns the draft.
    if (!editing && !(record && record->draftSaved))
        PostingTool::RemoveAllDraf();
    // Until this removal handOver() refuses further posts.
    PostingBackgroundRecord::remove();
    const std::string subject = base::stringOr(parameters, "subject", "");
    BrintUtil::showMsg(
        base::replaceAll(localized(editing ? "话题“%@”编辑成功" : "话题“%@”发表成功"), "%@", subject),
        localized("提示"));
}

// Each first try and each retry passes through here. The record is brought to the sending state
// and stored before the request starts, so an interrupted request leaves something to recover.
void send(bool editing, const std::string& content, const base::Json& sentParameters)
{
    // The record and a retry keep these parameters as they were given; the final text goes only
    // into the copy that is sent. Anything but an object becomes an empty one, so that keys can be
    // set on it.
    const base::Json kept = sentParameters.is_object() ? sentParameters : base::Json::object();
    // Starting from the stored record carries over its draft flag and first send time; with none
    // stored, a new one is begun.
    Record record = PostingBackgroundRecord::read().value_or(Record{});
    record.waiting = false;
    record.editing = editing;
    record.content = content;
    record.parameters = kept;
    // An old message would make showLeftover() take this running request for one that has already
    // failed.
    record.failureMessage.clear();
    // Every send of the record is the same post: a post of the member's since the first may be it.
    if (record.sentAt <= 0)
        record.sentAt = static_cast<long long>(std::floor(base::clock().wallTime()));
    // Its last words were the text: the pieces would make another.
    record.pieces = {{content, std::nullopt}};
    record.attachments.clear();
    PostingBackgroundRecord::write(record);

    // The parameters may still carry the text from the hand-over, with file names in it; the
    // finished text replaces it here.
    base::Json parameters = kept;
    parameters["content"] = content;
    const std::string action = editing ? ApiUrl::EditingSubject() : ApiUrl::publishTopicUrlStr();
    // The handlers own copies of the text and parameters, because the answer comes after this
    // function has returned.
    publish_requests::send(
        action, parameters,
        [editing, content, kept](const publish_requests::PublishAnswer& answer) {
            // As the composer's own send: a new post's success names the post it made.
            if (answer.taken && (editing || answer.postId)) {
                succeeded(editing, kept);
                return;
            }
            // The service's own reason is preferred. Without one, a refused edit gets its own
            // message, and everything else, such as a new post taken without an id, reads as a
            // busy network.
            std::string message;
            if (!answer.reason.empty())
                message = QLLocalizable::localizedString("原因") + ":" + answer.reason;
            else if (!answer.taken && editing)
                message = localized("编辑话题失败");
            else
                message = QLLocalizable::localizedString("网络繁忙");
            failed(editing, message, content, kept);
        },
        [editing, content, kept] {
            failed(editing, QLLocalizable::localizedString("网络繁忙"), content, kept);
        });
}

// Either answer leads back to the record: giving up ends this file's upload, which may send the
// post if it was the last, and trying again starts an upload that ends there too.
void showUploadFailure(const Attachment& attachment)
{
    auto view = keyView();
    if (!view)
        return;
    // Shared by both answers, so the file that ends later carries the name and path the record
    // looks for.
    auto model = modelOf(attachment);
    CustomBouncedView::ShowOnView(
        view, localized("提示"), base::replaceAll(localized("附件“%@”上传失败"), "%@", attachment.name),
        localized("取消上传"), localized("重新上传"),
        [model] { PostingBackgroundRecord::uploadCancelled(*model); },
        [model, attachment] {
            // A file that has gone cannot be uploaded again: it is given up.
            const auto path = PostingBackgroundRecord::uploadablePath(attachment);
            if (!path) {
                PostingBackgroundRecord::uploadCancelled(*model);
                return;
            }
            // Uploads from the path just checked, at the time of the tap, as the file may have
            // gone while the dialog was open.
            AttachmentTool::ToUploadAttachmentWithFilePath(
                *path, model->Name, model->format, AttachmentTool::uploadParameters(*model), model);
        },
        true);
}

} // namespace

// Counts only running uploads, as each comparison adds 1 or 0. A cancelled file is finished too,
// so it does not hold the post back.
int PostingBackgroundRecord::Record::unfinished() const
{
    int count = 0;
    for (const auto& attachment : attachments)
        count += attachment.upload == Attachment::Upload::Running;
    return count;
}

// For the text "Hi ", a file a.pdf and "!", a running upload gives "Hi a.pdf!", one that is done
// with the tag [file:7:3] gives "Hi [file:7:3]!", and a cancelled one gives "Hi !".
std::string PostingBackgroundRecord::Record::joinedText() const
{
    std::string text;
    for (const auto& piece : pieces) {
        if (!piece.pending) {
            text += piece.text;
            continue;
        }
        // at() throws on a position past the list. Stored positions are checked on reading; those
        // of a new hand-over have to fit the order of its pending files.
        const Attachment& attachment = attachments.at(*piece.pending);
        if (attachment.upload == Attachment::Upload::Running)
            text += attachment.name;
        else if (attachment.upload == Attachment::Upload::Done)
            text += attachment.tag;
    }
    return text;
}

// Gives nothing only when no dictionary is stored. A damaged field falls back to a plain value, so
// the member's text survives even when other parts do not.
std::optional<PostingBackgroundRecord::Record> PostingBackgroundRecord::read()
{
    const auto dict = base::UserDefaults::standard().dictionaryForKey(PostingTool::kPostingDataName);
    if (!dict || !dict->is_object())
        return std::nullopt;
    Record record;
    record.content = textOf(*dict, PostingTool::kPostingDataKey);
    if (const base::Json* parameters = base::find(*dict, PostingTool::kPostParametersKey);
        parameters && parameters->is_object())
        record.parameters = *parameters;
    record.waiting = base::boolValue(*dict, PostingTool::kBackgroundToSendKey);
    record.editing = base::boolValue(*dict, PostingTool::kEditingSubjectKey);
    record.draftSaved = base::boolValue(*dict, kDraftSavedKey);
    record.failureMessage = textOf(*dict, kFailureMessageKey);
    // A negative time counts as zero, which stands for a post not sent yet.
    record.sentAt = std::max(0LL, base::longLongValue(*dict, kSentAtKey));
    if (!readPieces(*dict, record)) {
        // What the text was is all that is left: nothing in it can be told to be a file's place.
        record.pieces = {{record.content, std::nullopt}};
        record.attachments.clear();
    }
    return record;
}

// Replaces the stored dictionary as a whole, so a caller changing one field has to start from
// read(). The unfinished count is worked out from the files here and is not read back by read().
void PostingBackgroundRecord::write(const Record& record)
{
    auto& defaults = base::UserDefaults::standard();
    base::Json dict = {{PostingTool::kPostingDataKey, record.content},
        {PostingTool::kPostParametersKey, record.parameters},
        {PostingTool::kUnfinishedCountKey, record.unfinished()},
        {PostingTool::kBackgroundToSendKey, record.waiting},
        {PostingTool::kEditingSubjectKey, record.editing}, {kPiecesKey, piecesJson(record)},
        {kAttachmentsKey, attachmentsJson(record)}, {kDraftSavedKey, record.draftSaved},
        {kFailureMessageKey, record.failureMessage}};
    // Left out until the first send has set it.
    if (record.sentAt > 0)
        dict[kSentAtKey] = record.sentAt;
    defaults.setDictionary(PostingTool::kPostingDataName, dict);
    // Asks for the change to be stored now rather than later, as the order of record first,
    // request second counts on it.
    defaults.synchronize();
}

void PostingBackgroundRecord::remove()
{
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObject(PostingTool::kPostingDataName);
    defaults.synchronize();
}

// A post whose send failed also reads as Sending, since it no longer waits. It therefore keeps the
// place until the member retries with success or gives it up.
PostingBackgroundRecord::State PostingBackgroundRecord::state()
{
    const auto record = read();
    if (!record)
        return State::Absent;
    return record->waiting ? State::Waiting : State::Sending;
}

// The path comes from a stored record, so it is checked before use: it has to name an existing
// file directly inside the download folder.
std::optional<std::string> PostingBackgroundRecord::uploadablePath(const Attachment& attachment)
{
    // The slash belongs to the comparison; without it a neighbouring folder whose name merely
    // begins the same would match.
    const std::string folder = AttachmentType::GetDownloadPath() + "/";
    if (!attachment.path.starts_with(folder))
        return std::nullopt;
    // What follows the folder has to be a plain file name: an empty rest, or one that
    // safeFileName() would change, is refused.
    const std::string name = attachment.path.substr(folder.size());
    if (name.empty() || base::safeFileName(name) != name)
        return std::nullopt;
    if (!base::fileExists(attachment.path) || base::isFolder(attachment.path))
        return std::nullopt;
    return attachment.path;
}

std::string PostingBackgroundRecord::fileTag(long long id, long long fileSizeBytes)
{
    // The factor is 1/1048576, from bytes to mebibytes, and the format rounds to a whole number.
    // For id 7 and 3,500,000 bytes this is about 3.34, giving "[file:7:3]"; 400,000 bytes give a
    // size of 0, as does a size of zero or less.
    const double mebibytes = fileSizeBytes > 0 ? static_cast<double>(fileSizeBytes) * 9.5367431640625e-7 : 0;
    char size[64];
    std::snprintf(size, sizeof size, "%.0lf", mebibytes);
    return "[file:" + std::to_string(id) + ":" + size + "]";
}

bool PostingBackgroundRecord::handOver(
    ui::ViewController& controller, const JoinedPost& joined, const base::Json& parameters, bool editing)
{
    // There is one place for a record, so a second post would overwrite the first. The check comes
    // before anything is written or dismissed, and false leaves the caller's screen as it was.
    if (state() != State::Absent) {
        // The post stays with the member, who sends it once the other one is done; the caller gives
        // its send button back.
        Praise::hudShowTextOnly(
            QLLocalizable::localizedString("上一篇话题正在后台发送,请稍后再发"), controller.view());
        return false;
    }
    Record record;
    record.content = joined.content;
    record.parameters = parameters.is_object() ? parameters : base::Json::object();
    record.waiting = true;
    record.editing = editing;
    // The pieces refer to files by position, so the loop below has to keep the order of
    // joined.pending and leave no file out.
    record.pieces = joined.pieces;
    for (const auto& file : joined.pending) {
        Attachment attachment;
        attachment.name = file->Name;
        attachment.path = file->AttachmentPath;
        attachment.format = file->format;
        attachment.md5 = file->fileMD5;
        record.attachments.push_back(std::move(attachment));
    }
    // Stored before any upload is restarted, because an upload that ends without a record to match
    // is ignored.
    write(record);
    // A file given up before the send would keep the post waiting for ever: it uploads again, and its
    // failure dialog offers to give it up for this post.
    for (const auto& file : joined.pending)
        if (AttachmentTool::wasGivenUp(*file))
            AttachmentTool::uploadAttachment(file);
    // A screen inside a navigation is dismissed through it, so the whole stack goes and not just
    // its top page.
    if (auto navigation = controller.navigationController())
        navigation->dismissViewController(true);
    else
        controller.dismissViewController(true);
    // Shown on the window, since the screen's own view is on its way out.
    if (auto window = ui::Application::shared().keyWindow())
        Praise::hudShowExpOnly(localized("话题后台发送中..."), window);
    return true;
}

void PostingBackgroundRecord::uploadSucceeded(
    const localAttachment& file, long long id, long long fileSizeBytes)
{
    // No tag ever carries id 0: such an upload has nothing to put in the post.
    if (id <= 0)
        return;
    endUpload(file, Attachment::Upload::Done, fileTag(id, fileSizeBytes));
}

// The file leaves no text behind in the post. If it was the last one running, this call also sends
// the post.
void PostingBackgroundRecord::uploadCancelled(const localAttachment& file)
{
    endUpload(file, Attachment::Upload::Cancelled, "");
}

// Marks that the stored draft is newer than the post being sent, so that succeeded() leaves it
// alone. Repeated calls write nothing.
void PostingBackgroundRecord::draftSaved()
{
    auto record = read();
    if (!record || record->draftSaved)
        return;
    record->draftSaved = true;
    write(*record);
}

// Sorts the record by how far it had come: files still to upload, a failure already known, or a
// request whose end is unknown. Only the last needs a search for the published post.
void PostingBackgroundRecord::showLeftover()
{
    auto record = read();
    if (!record)
        return;
    // Each file still marked as running gets its own dialog, and the post goes out once the last
    // of them is uploaded or given up.
    if (record->waiting && record->unfinished() > 0) {
        for (const auto& attachment : record->attachments) {
            if (attachment.upload == Attachment::Upload::Running)
                showUploadFailure(attachment);
        }
        return;
    }
    // Nothing is left to wait for, for instance after read() dropped a damaged file list. The
    // record moves on to the sending state, so that the checks below and a later start treat it
    // alike.
    if (record->waiting) {
        record->waiting = false;
        write(*record);
    }
    // A stored message means the last request had already ended in failure, so the member is asked
    // at once.
    if (!record->failureMessage.empty()) {
        showRetryDialog(record->editing, record->failureMessage, record->content, record->parameters);
        return;
    }
    // Its request was under way when the process ended: a post the service made of it must not be
    // made twice. Whatever cannot be told, the member decides.
    const std::string busy = QLLocalizable::localizedString("网络繁忙");
    // Without enough to search by, the member decides.
    const auto sent = PublishedPostCheck::sentPostOf(*record);
    if (!sent) {
        showRetryDialog(record->editing, busy, record->content, record->parameters);
        return;
    }
    // The search answers later, so it takes a copy of the record to compare with what is stored by
    // then.
    PublishedPostCheck::find(*sent, [left = *record, busy](bool published) {
        // Only the record that was looked for is answered.
        const auto now = read();
        // In the meantime the record may have been removed, sent again with other text, or
        // replaced by another post; an answer about the old one must not remove it or ask about
        // it.
        if (!now || now->waiting || now->sentAt != left.sentAt || now->content != left.content
            || now->parameters != left.parameters)
            return;
        if (published)
            succeeded(false, left.parameters);
        else
            showRetryDialog(false, busy, left.content, left.parameters);
    });
}

// Expects the final text, with the files' tags in place. send() stores the record again, so a post
// can be sent from here even when none was stored.
void PostingTool::NewPostWithContent(const std::string& content, const base::Json& parameters)
{
    send(false, content, parameters);
}

// The flag is kept in the record too, so a retry after a restart goes to the edit address again
// and a success leaves the draft alone.
void PostingTool::UpdateTheEditingContent(const std::string& content, const base::Json& parameters)
{
    send(true, content, parameters);
}

void composer::showLeftoverBackgroundSend()
{
    PostingBackgroundRecord::showLeftover();
}
