#pragma once

#include "composer/public/ReplyBoxView.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Told of each private message the box sent. Optional.
class MsgBoxViewDelegate {
public:
    virtual ~MsgBoxViewDelegate() = default;
    // `msgId` as the send reply gave it; `msg` the text that was sent (picture tags included).
    virtual void sendMsgSuccess(const std::string& /*msgId*/, const std::string& /*msg*/) { }
};

// The input bar of a conversation: the reply box with its faces, pictures and hold-to-talk clips, whose
// sends are private messages to `toUid` ("sns/send_msg", a clip in fields of its own). One message
// request is in flight at a time; a send asked for meanwhile waits and goes out after the reply, each
// picture exactly once. A sent message clears only what it carried: the text typed then, its
// pictures, its clip. While the keyboard is away the box sits on the bottom of its host.
class MsgBoxView : public ReplyBoxView {
public:
    explicit MsgBoxView(ui::Rect frame);

    std::string toUid;
    std::weak_ptr<MsgBoxViewDelegate> msgDelegate;
    // The clip of the last message sent with one ("xkind" "audio"); the conversation clears them once
    // it has shown that message.
    std::string xid;
    std::string xlen;
    std::string xkind;
    // Message requests in flight: 0 or 1.
    int sendNum = 0;
    // Sends asked for while one was in flight, still to go.
    size_t waitingSends() const { return waiting_.size(); }

    void replyPost(const std::string& content) override;
    // After a sent message: only what that message carried leaves the box.
    void updateView() override;

protected:
    double parkedTop(const ui::View* host) const override;

private:
    struct Send {
        // The typed part of the content (faces as codes); empty for a picture sent alone.
        std::string text;
        // The input's text as typed when the send went out.
        std::string typed;
        std::string tags;
        std::vector<std::shared_ptr<WaitUploadImage>> pictures;
    };
    struct Voice {
        std::string xid;
        std::string xlen;
    };
    // The clip's fields when its tag is a whole voice tag; empty otherwise.
    static Voice voiceOf(const WaitUploadAudio& clip);
    // The clip's fields unless the send in flight carries it already.
    Voice availableVoice() const;
    void dispatch(Send send, bool waited);
    void sendNext();

    std::deque<Send> waiting_;
    // What the send in flight carries, for the reset after it.
    std::string carriedTyped_;
    std::shared_ptr<WaitUploadAudio> carriedClip_;
};
