#pragma once

#include "composer/publish/PostingJoin.h"
#include "core/store/localAttachment.h"

#include "base/JsonValue.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// The one post or edit waiting in the user defaults ("PostingDataName") for its attached files to
// finish uploading, then sent by itself. Main thread only; every change is synchronised at once.
//
// Besides its five keys the record names what it waits for: the files still uploading (name and
// path) and the text as ordered pieces, so an upload's tag fills only the places the join gave that
// file, and an upload of any other file leaves the record alone.
class PostingBackgroundRecord {
public:
    enum class State {
        Absent,
        // Waits for uploads ("backgroundtosend" YES).
        Waiting,
        // Its request was started, or its refusal is on screen ("backgroundtosend" NO).
        Sending,
    };
    static State state();

    // Keys added to the record.
    static constexpr const char* kPiecesKey = "PostingPiecesKey";
    static constexpr const char* kAttachmentsKey = "PendingAttachmentsKey";
    // A long-post draft was saved after the hand-over: a new post sent later must not remove it.
    static constexpr const char* kDraftSavedKey = "DraftSavedAfterKey";
    // The message of the retry dialog last shown, to show it again after a restart.
    static constexpr const char* kFailureMessageKey = "FailureMessageKey";
    // When the post's request first went out (whole seconds since 1970): after a restart, a post of
    // the member's made since then may be this one.
    static constexpr const char* kSentAtKey = "SentAtKey";

    // One file the record waits for, as kept in it.
    struct Attachment {
        enum class Upload { Running, Done, Cancelled };
        std::string name;
        std::string path;
        // Content type and MD5 the upload sends, to start it again after a restart.
        std::string format;
        std::string md5;
        Upload upload = Upload::Running;
        // The file's tag once its upload ended.
        std::string tag;
    };
    // The record read whole; anything damaged reads as absent, empty or the nearest sound value.
    struct Record {
        std::string content;
        base::Json parameters = base::Json::object();
        bool waiting = false;
        bool editing = false;
        bool draftSaved = false;
        std::string failureMessage;
        // 0 until the request first goes out, and in records of older versions.
        long long sentAt = 0;
        std::vector<PostPiece> pieces;
        std::vector<Attachment> attachments;
        // The files whose upload still runs.
        int unfinished() const;
        // The text the pieces make now: a running file's name, a finished file's tag, a cancelled
        // file nothing.
        std::string joinedText() const;
    };
    static std::optional<Record> read();
    static void write(const Record& record);
    static void remove();

    // The composer's send with files still uploading: writes the record, closes the composer and
    // shows "话题后台发送中...". A record already pending is never replaced: the composer stays with
    // its post and a toast asks to send later; false then.
    static bool handOver(
        ui::ViewController& controller, const JoinedPost& joined, const base::Json& parameters, bool editing);

    // An attachment upload ended with the service's id and byte size; only a file the record waits for
    // counts, and its tag fills the places its name holds.
    static void uploadSucceeded(const localAttachment& file, long long id, long long fileSizeBytes);
    // The member gave a failed upload up ("取消上传").
    static void uploadCancelled(const localAttachment& file);

    // The long-post draft was saved.
    static void draftSaved();

    // At launch: a record left by an earlier run is shown (never sent by itself): each pending
    // upload's failure dialog while it waits, the retry dialog when it was sending. A new post whose
    // request ran when the run ended is first looked for among the member's newest posts in its
    // channel: found, it is reported published and the record removed.
    static void showLeftover();

    // The file an upload of `attachment` may read again: its kept path only while that names a file of
    // the download folder (the record is read back from a file anyone may have changed).
    static std::optional<std::string> uploadablePath(const Attachment& attachment);

    // "[file:<id>:<MiB>]": the id as the 64-bit integer the service gave, the bytes in whole MiB.
    static std::string fileTag(long long id, long long fileSizeBytes);
};
