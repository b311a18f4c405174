#include "ClientStart.h"

const ui::LayoutRules& ClientStart::layoutRules()
{
    using Rule = ui::LayoutFinding::Rule;
    static const ui::LayoutRules rules{
        // The bars content scrolls out from under.
        {"HNPTabBar", "MsgBoxView", "PostZanAndReplyView", "PostViewVcReplyBoxView", "ReplyBoxView",
            "SubReplyBoxView"},
        // Texts kept short by design, and why.
        {
            // A post's subject shows five lines at most; the post page shows the rest.
            {Rule::Cut, "KRPostView", "", 5, "the subject shows five lines at most"},
            // A post-bar row measures its title as two lines at most.
            {Rule::Cut, "KRTiebaPostCell", "", 2, "the title shows two lines at most"},
            // A pinned post's row is one line high.
            {Rule::Cut, "PindaoHomeTopCell", "", 1, "a pinned row holds one line"},
            // A picture tile describes its post in two lines under the picture.
            {Rule::Cut, "LNVCollectionViewWaterfallCell", "", 2, "a tile's description keeps two lines"},
            // Music tiles are all one size: a title takes one line.
            {Rule::Cut, "FMCollectionCell", "music-tile-title", 1, "a tile of fixed size: one line of title"},
            // The mini player is a 50-point bar: its title takes one line, shrunk first.
            {Rule::Cut, "MusicplayMineView", "mini-player-title", 1, "the mini player's title keeps one line"},
        },
    };
    return rules;
}
