#include "ClientStart.h"

const ui::LayoutRules& ClientStart::layoutRules()
{
    static const ui::LayoutRules rules{
        // The bars content scrolls out from under.
        {"HNPTabBar", "MsgBoxView", "PostZanAndReplyView", "PostViewVcReplyBoxView", "ReplyBoxView",
            "SubReplyBoxView"},
        // Texts kept short by design, and why.
        {},
    };
    return rules;
}
