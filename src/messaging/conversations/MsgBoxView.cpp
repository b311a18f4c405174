/*
 * Sends the reply box's content as private messages, one request at a time. replyPost takes the
 * outgoing pictures, separates their tags from the text and either queues the send or passes it to
 * dispatch. The reply frees the slot, settles the pictures, lets updateView remove what was
 * carried and only then starts the next waiting send. That order matters: a waiting send reads the
 * input afresh and must find the sent text gone.
 */
#include "messaging/conversations/MsgBoxView.h"

#include "composer/public/KRVFaceImage.h"
#include "messaging/MessagingActions.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/AlertView.h"
#include "uikit/screens/ScreenRouter.h"

#include <utility>

MsgBoxView::MsgBoxView(ui::Rect frame)
    : ReplyBoxView(frame)
{
    // The reply box sends nothing without a post; messages name none.
    setPostId("000001");
}

// Splits the tag at its colons into exactly three parts: "\n[yy:12:3400]\n" gives the id "12" and
// the length "3400". A last part under two characters is refused, as the substr length would wrap
// below zero.
MsgBoxView::Voice MsgBoxView::voiceOf(const WaitUploadAudio& clip)
{
    const std::string& tag = clip.audioId;
    if (tag.rfind("\n[yy:", 0) != 0)
        return {};
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon = tag.find(':'); colon != std::string::npos; colon = tag.find(':', start)) {
        parts.push_back(tag.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(tag.substr(start));
    if (parts.size() != 3 || parts[2].size() < 2)
        return {};
    // The length without the "]" and the line feed after it.
    return {parts[1], parts[2].substr(0, parts[2].size() - 2)};
}

MsgBoxView::Voice MsgBoxView::availableVoice() const
{
    // Compares clip objects, not tags: the clip a running request carries is not offered twice,
    // but a different one is.
    const auto& clip = waitUploadAudio();
    if (!clip || (sendNum != 0 && clip == carriedClip_))
        return {};
    return voiceOf(*clip);
}

void MsgBoxView::replyPost(const std::string& content)
{
    // From here each way out must either pass the pictures to outgoingImagesEnded or keep them in
    // the Send.
    std::vector<std::shared_ptr<WaitUploadImage>> pictures = takeOutgoingImages();
    auto host = delegate.lock();
    if (!BrintUtil::isLogined() || toUid.empty()) {
        outgoingImagesEnded(pictures, false);
        if (!BrintUtil::isLogined())
            ScreenRouter::shared().open(
                routes::kLogin, base::Json::object(), host, ScreenRouter::How::Present);
        return;
    }
    Send send;
    for (const auto& picture : pictures)
        send.tags += picture->imageId.value_or("");
    // Content "hi[a]" with the tags "[a]" leaves "hi". Without pictures the tags are empty, the
    // comparison holds and the text is the whole content.
    send.text = content.size() >= send.tags.size()
            && content.compare(content.size() - send.tags.size(), send.tags.size(), send.tags) == 0
        ? content.substr(0, content.size() - send.tags.size())
        : content;
    // A picture sent alone records no typed text, so its success leaves the input untouched.
    if (!send.text.empty())
        send.typed = inputTV()->text();
    send.pictures = std::move(pictures);
    if (content.empty() && availableVoice().xlen.empty()) {
        outgoingImagesEnded(send.pictures, false);
        ui::AlertView::make(
            "", QLLocalizable::localizedString("输入内容为空!"), {}, QLLocalizable::localizedString("确定"))
            ->show();
        return;
    }
    if (sendNum != 0) {
        waiting_.push_back(std::move(send));
        return;
    }
    dispatch(std::move(send), false);
}

void MsgBoxView::dispatch(Send send, bool waited)
{
    if (waited && !send.text.empty()) {
        // The input keeps its text until a send of it goes through: a waiting send takes what stands
        // there now, which is empty when the send before carried it.
        send.typed = inputTV()->text();
        send.text = KRVFaceImage::wordToFace(send.typed);
        if (send.text.empty())
            send.typed.clear();
    }
    const Voice voice = availableVoice();
    const std::string content = send.text + send.tags;
    // A second tap during a send can end here: it waited with "hi", the first send took "hi" out
    // of the input, and nothing is left to carry.
    if (content.empty() && voice.xlen.empty()) {
        outgoingImagesEnded(send.pictures, false);
        sendNext();
        return;
    }
    xid = voice.xid;
    xlen = voice.xlen;
    xkind = voice.xlen.empty() ? "" : "audio";
    carriedTyped_ = send.typed;
    carriedClip_ = voice.xlen.empty() ? nullptr : waitUploadAudio();
    sendNum = 1;
    using messagingactions::SendBoxMessage;
    // The scope is the box's own, so `this` is alive whenever the answer arrives.
    ActionRequest::send(requests(),
        SendBoxMessage{{BrintUtil::getUdidStr(), toUid, content, xid, xkind, xlen}},
        [this, content, pictures = std::move(send.pictures)](
            const ActionResult<SendBoxMessage::Answer>& result) {
            sendNum = 0;
            // A failed transfer reads as a refusal without text.
            const SendBoxMessage::Answer& answer = result.data();
            outgoingImagesEnded(pictures, answer.sent);
            if (answer.sent) {
                // Told while xid, xlen and xkind still describe this message; the next dispatch
                // overwrites them.
                if (auto target = msgDelegate.lock())
                    target->sendMsgSuccess(answer.msgId, content);
                updateView();
            } else {
                // Text and clip stay in the box for another try; forgetting the clip lets
                // availableVoice offer it again.
                carriedTyped_.clear();
                carriedClip_.reset();
                BrintUtil::showMsg(QLLocalizable::localizedString("原因") + ":"
                        + answer.msg.value_or(QLLocalizable::localizedString("请检查网络连接")),
                    QLLocalizable::localizedString("发送私信失败"));
            }
            sendNext();
        });
}

void MsgBoxView::sendNext()
{
    if (sendNum != 0 || waiting_.empty())
        return;
    Send next = std::move(waiting_.front());
    waiting_.pop_front();
    dispatch(std::move(next), true);
}

void MsgBoxView::updateView()
{
    dropSentPictures();
    const std::string typed = std::exchange(carriedTyped_, {});
    if (!typed.empty()) {
        // With "hello" sent and "hello world" in the input, " world" stays. If the beginning was
        // edited meanwhile, nothing is removed.
        const std::string now = inputTV()->text();
        // Only what was sent leaves: anything typed after it stays.
        if (now.rfind(typed, 0) == 0) {
            inputTV()->setText(now.substr(typed.size()));
            changReplyBoxViewHeightWithHeight(kInputHeight);
        }
    }
    if (auto clip = std::exchange(carriedClip_, nullptr); clip && clip == waitUploadAudio())
        dropVoiceClip();
}

double MsgBoxView::parkedTop(const ui::View* host) const
{
    return host ? host->bounds().height() - frame().height() : frame().y();
}
