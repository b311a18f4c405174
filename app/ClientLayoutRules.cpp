#include "ClientStart.h"

namespace {

using Rule = ui::LayoutFinding::Rule;

// A text cut on purpose: the owner's one-line or few-line labels (`lines`), and why.
ui::LayoutException shortText(const char* owner, int lines, const char* reason)
{
    return {Rule::Cut, owner, "", lines, reason};
}

} // namespace

const ui::LayoutRules& ClientStart::layoutRules()
{
    static const ui::LayoutRules rules{
        // The bars content scrolls out from under.
        {"HNPTabBar", "MsgBoxView", "PostZanAndReplyView", "PostViewVcReplyBoxView", "ReplyBoxView",
            "SubReplyBoxView"},
        // Texts kept short by design, and why.
        {
            // A post's subject shows five lines at most; the post page shows the rest.
            {Rule::Cut, "KRPostView", "", 5, "the subject shows five lines at most"},
            // Post rows preview a post: the whole of it is one tap away.
            shortText("KRTiebaPostCell", 2, "a post row's title shows at most two lines"),
            shortText("PindaoHomeNewsCell", 2, "a news row's title shows at most two lines"),
            shortText("HNPCircleContentCell", 2, "a circle row's preview shows at most two lines"),
            shortText("PindaoHomeTopCell", 1, "a pinned row holds one line"),
            shortText(
                "LNVCollectionViewWaterfallCell", 2, "a picture tile's description shows at most two lines"),
            shortText("HotPhotoPindaoTableCell", 1,
                "a picture post row's title and line of facts are one line each"),
            shortText("HotActivityPindaoTableCell3", 0, "an activity card's title is two lines high at most"),
            shortText("TRMSearchTopicCell", 0, "a found topic's title is two lines high at most"),
            shortText("TRMSearchTopicCell", 2, "a found topic's text shows at most two lines"),
            shortText("MyCollectionTableCell", 1, "a collection row shows the post's title on one line"),
            // Channel rows and tiles give a channel's description one line.
            shortText("KRPindaoListCell", 1, "a channel row's description is one line"),
            shortText("RecommendPindaoTableCell", 1, "a recommended channel's description is one line"),
            shortText("SearchCell", 1, "a found channel's description is one line"),
            shortText("IntreastingView", 1, "an interest tile's description is one line"),
            shortText("PindaoAfficheCell", 1, "a notice row shows its subject on one line"),
            // Music tiles are all one size, and the mini player is a 50-point bar (its title shrinks
            // first): one line of title each.
            {Rule::Cut, "FMCollectionCell", "music-tile-title", 1, "a music tile's title is one line"},
            {Rule::Cut, "MusicplayMineView", "mini-player-title", 1, "the mini player's title is one line"},
            // A conversation's row previews its last message on one line.
            shortText("MyMsgTableCell", 1, "a conversation row's last message is one line"),
            shortText("TRMChatMsgCell", 1, "a conversation row's last message is one line, cut at its tail"),
            // The badge stands over the spaces that open the title.
            {Rule::Overlap, "HotActivityPindaoTableCell3", "activity-tag", -1,
                "an activity card's badge sits over its title's opening spaces"},
        },
    };
    return rules;
}
