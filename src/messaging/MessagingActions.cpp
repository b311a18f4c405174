#include "messaging/MessagingActions.h"

#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"

namespace messagingactions {

ActionCall SendMessage::call() const
{
    const LastPosition& setting = LastPosition::shared();
    return {ApiUrl::sendMsgUrlStr(),
        {{"uid", uid}, {"to_uid", toUid}, {"msg", text}, {"xid", xid}, {"xkind", xkind}, {"xlen", xlen},
            {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()},
            {"addr", setting.address}}};
}

std::optional<std::string> SendMessage::read(const base::Json& reply)
{
    return base::stringValue(reply, "msg_id");
}

std::optional<SendBoxMessage::Answer> SendBoxMessage::read(const base::Json& reply)
{
    return Answer{retOf(reply) != 0, base::stringValue(reply, "msg_id"), base::optionalString(reply, "msg")};
}

ActionCall FetchPacketUnread::call() const
{
    return {"", base::Json::object(), ApiUrl::v1BaseWithAction(ApiUrl::getQMUnReadCount())};
}

ActionCall DeleteNotice::call() const
{
    return {ApiUrl::getQMDeleteMessage(), base::Json{{"msg_id", msgId}}, ApiUrl::getQMBaseUrl()};
}

ActionCall FetchUserNews::call() const
{
    return {ApiUrl::getUserNewsUrlStr(), {{"uid", uid}, {"app", app}}};
}

std::optional<FetchUserNews::News> FetchUserNews::read(const base::Json& reply)
{
    News news{reply, std::nullopt, base::has(reply, "ret")};
    if (!news.answered)
        if (const base::Json* version = base::find(reply, "app_ver"))
            news.appVersion = *version;
    return news;
}

ActionCall FetchConversations::call() const
{
    return {ApiUrl::friendListUrlStr(kind), {{"uid", uid}, {"begin", begin}, {"len", length}, {"plen", length}}};
}

std::optional<FetchConversations::Page> FetchConversations::read(const base::Json& reply)
{
    Page page;
    const base::Json* list = base::find(reply, "list");
    std::vector<ConversationRow> rows;
    if (list && list->is_array() && ConversationRow::readList(reply, rows)) {
        page.rows = std::move(rows);
        return page;
    }
    page.ended = base::intValue(reply, "not_have") == 1;
    page.message = base::stringOr(reply, "msg", "");
    return page;
}

std::optional<FetchConversationRows::Data> FetchConversationRows::read(const base::Json& reply)
{
    Data rows;
    if (!ConversationRow::readList(reply, rows))
        return std::nullopt;
    return rows;
}

ActionCall FetchChatPage::call() const
{
    return {ApiUrl::getMsgsUrlStr(),
        {{"uid", uid}, {"to_uid", toUid}, {"begin", std::to_string(begin)},
            {"plen", std::to_string(length)}}};
}

} // namespace messagingactions
