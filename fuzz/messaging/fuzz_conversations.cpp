// A "sns/user_msgs" reply of any bytes to the conversation list's rows: only objects of "list" become
// rows, a refused reply keeps the list, and every row fills its cell with a badge of at most 99.
#include "messaging/conversations/ConversationRow.h"
#include "messaging/conversations/MyMsgTableVC.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "kits/ImageCache.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_conversations {

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    std::vector<ConversationRow> rows(1);
    const bool accepted = ConversationRow::readList(*json, rows);
    if (!accepted && rows.size() != 1)
        __builtin_trap();
    if (accepted) {
        const base::Json* list = base::find(*json, "list");
        size_t objects = 0;
        if (list && list->is_array())
            for (const auto& item : *list)
                objects += item.is_object();
        if (rows.size() != objects)
            __builtin_trap();
    }
    auto cell = std::make_shared<MyMsgTableCell>();
    for (const auto& row : rows) {
        cell->show(row);
        if (cell->num() > MyMsgTableCell::kMaxNum || cell->unreadLabel()->isHidden() != (cell->num() < 1))
            __builtin_trap();
        cell->setFrame({0, 0, 375, MyMsgTableCell::kHeight});
        cell->layoutIfNeeded();
    }
    kits::ImageCache::shared().cancelAll();
    return 0;
}

} // namespace fuzz_conversations
