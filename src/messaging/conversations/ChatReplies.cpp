#include "messaging/conversations/KRChat.h"

#include "base/JsonValue.h"
#include "core/util/TimeUtil.h"
#include "ui/Screen.h"

#include <algorithm>

// The chat records and pages as the service sends them, read into chats.
namespace {

int64_t integerField(const base::Json& record, const char* key)
{
    const base::Json* value = base::find(record, key);
    if (!value || value->is_null())
        return 0;
    return base::longLongValue(*value);
}

// A field as the service sent it, for a tag: text as it is, numbers in decimal.
std::string fieldText(const base::Json& record, const char* key)
{
    const base::Json* value = base::find(record, key);
    return value ? base::stringValue(*value) : std::string();
}

} // namespace

std::shared_ptr<KRChat> KRChat::chatFromJson(const base::Json& record)
{
    auto chat = std::make_shared<KRChat>();
    chat->imgID = integerField(record, "img_id");
    chat->msgID = integerField(record, "msg_id");
    chat->createTime = integerField(record, "time");
    chat->userImageID = integerField(record, "tx_id");
    chat->uid = integerField(record, "uid");
    if (const base::Json* text = base::find(record, "msg"); text && text->is_string())
        chat->msg = text->get<std::string>();
    if (const base::Json* sizes = base::find(record, "img_wh"))
        chat->imageWHs = *sizes;
    chat->combinationCreateTime = TimeUtil::getFriendlySimpleTime(static_cast<long long>(chat->createTime));
    return chat;
}

base::Json KRChat::sentRecord(const std::string& uid, const std::string& text, const std::string& msgId,
    long long avatarId, long long time)
{
    return {{"uid", uid}, {"msg", text}, {"msg_id", msgId}, {"tx_id", avatarId}, {"time", time}};
}

std::string KRChat::voiceTag(const std::string& xid, const std::string& xlen)
{
    return "\n[yy:" + xid + ":" + xlen + "]\n";
}

void KRChat::foldVoice(base::Json& record)
{
    if (!record.is_object())
        return;
    if (base::longLongValue(record, "xid") < 1 || base::longLongValue(record, "xlen") < 1)
        return;
    const base::Json* kind = base::find(record, "xkind");
    if (!kind || !kind->is_string() || kind->get<std::string>() != "audio")
        return;
    const std::string tag = voiceTag(fieldText(record, "xid"), fieldText(record, "xlen"));
    const base::Json* text = base::find(record, "msg");
    record["msg"] = (text && text->is_string() ? text->get<std::string>() : std::string()) + tag;
    record.erase("xid");
    record.erase("xlen");
}

ChatPage ChatPage::read(const base::Json& reply)
{
    return read(reply, ui::Screen::main().size().width);
}

ChatPage ChatPage::read(const base::Json& reply, double screenWidth)
{
    ChatPage page;
    page.answered = base::has(reply, "ret");
    if (!page.answered)
        return page;
    page.notHave = base::longLongValue(reply, "not_have");
    const base::Json* list = base::find(reply, "list");
    if (!list || !list->is_array())
        return page;
    page.chats.reserve(list->size());
    for (const base::Json& item : *list) {
        if (!item.is_object())
            continue;
        base::Json record = item;
        KRChat::foldVoice(record);
        page.chats.push_back(KRChat::prepared(record, screenWidth));
    }
    std::reverse(page.chats.begin(), page.chats.end());
    return page;
}
