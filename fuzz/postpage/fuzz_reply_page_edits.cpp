// A page of replies (JSON after the first four bytes) added to the post page's flat list twice, then a
// removal and a sent sub-reply at indexes the first bytes choose (the sub-reply's record is an item of
// the page): ordinals stay gap-free from 0, every reply's rows follow it, and the next page starts
// after the last ordinal.
#include "postpage/page/PostViewController.h"

#include "FuzzQuiet.h"
#include "FuzzReplyRows.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_reply_page_edits {

namespace {

long indexFrom(uint8_t byte, size_t size)
{
    // Mostly inside the list, sometimes just past it or negative.
    return static_cast<long>(byte % (size + 2)) - 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    if (size < 4)
        return 0;
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
    if (!json)
        return 0;
    PostReplyList::ReplyList rows;
    PostReplyList::appendReplyPage(rows, *json);
    PostReplyList::appendReplyPage(rows, *json);
    fuzz::checkReplyRows(rows);

    PostReplyList::removeReply(rows, indexFrom(data[0], rows.size()));
    fuzz::checkReplyRows(rows);

    const base::Json record
        = json->is_array() && !json->empty() ? (*json)[static_cast<size_t>(data[1]) % json->size()] : *json;
    const size_t before = rows.size();
    PostReplyList::insertSubReply(rows, record, indexFrom(data[2], rows.size()));
    fuzz::checkReplyRows(rows);
    if (rows.size() != before && rows.size() != before + 1)
        __builtin_trap();

    PostReplyList::removeReply(rows, indexFrom(data[3], rows.size()));
    fuzz::checkReplyRows(rows);
    return 0;
}

} // namespace fuzz_reply_page_edits
