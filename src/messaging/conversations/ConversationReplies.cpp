#include "messaging/conversations/ConversationRow.h"

#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"

ConversationRow ConversationRow::fromRecord(const base::Json& record)
{
    ConversationRow row;
    row.uid = base::longLongValue(record, "uid");
    row.name = base::stringValue(record, "name");
    row.msg = base::stringValue(record, "msg");
    row.time = base::longLongValue(record, "time");
    row.txId = base::longLongValue(record, "tx_id");
    row.msgNew = base::longLongValue(record, "msg_new");
    return row;
}

bool ConversationRow::readList(const base::Json& reply, std::vector<ConversationRow>& rows)
{
    if (retOf(reply) == 0)
        return false;
    rows.clear();
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array()) {
        rows.reserve(list->size());
        for (const base::Json& item : *list)
            if (item.is_object())
                rows.push_back(fromRecord(item));
    }
    return true;
}
