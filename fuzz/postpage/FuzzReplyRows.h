#pragma once

#include "postpage/page/PostViewController.h"

#include <cstddef>
#include <string>

namespace fuzz {

// The post page's flat reply list holds together: ordinals gap-free from 0, every reply's rows after
// it, and the next page asked after the last ordinal.
inline void checkReplyRows(const PostReplyList::ReplyList& rows)
{
    size_t next = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& range = rows[i]->range;
        if (range.length == 0) {
            if (range.location != next)
                __builtin_trap();
            ++next;
        } else if (i == 0 || range.location + 1 != next) {
            __builtin_trap();
        }
    }
    if (PostReplyList::nextBegin(rows) != std::to_string(next))
        __builtin_trap();
}

} // namespace fuzz
