#pragma once

#include "composer/PostingJoin.h"
#include "core/store/localAttachment.h"

#include "base/JsonValue.h"

#include <string>

class PostingViewController;
namespace ui {
class ViewController;
}

// The one post or edit waiting in the user defaults ("PostingDataName") for its attached files to
// finish uploading, then sent by itself. Main thread only; every change is synchronised at once.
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

    // At launch: a record left by an earlier run is shown (never sent by itself): each pending
    // upload's failure dialog while it waits, the retry dialog when it was sending.
    static void showLeftover();
};
