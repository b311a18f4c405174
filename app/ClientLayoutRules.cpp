/*
 * Builds the one table of permitted findings that the layout check of the client's screens is held
 * to. It has two parts: the class names of the bars, and exceptions that each join a rule, an
 * owner, a role, a line count and a reason in words. Three helpers shape most of the exceptions,
 * so a row reads as the kind of permission it gives and leaves out the fields that are fixed for
 * that kind. layoutRules() gathers the rows on its first call and hands the same object to later
 * callers. Owners and roles are plain strings, so the compiler can't tell when a view is renamed
 * and its row is not.
 */
#include "ClientStart.h"

#include "uikit/controls/Praise.h"

namespace {

using Rule = ui::LayoutFinding::Rule;

// A text cut on purpose: the owner's label of that role, kept to `lines` lines, and why.
ui::LayoutException shortText(const char* owner, const char* role, int lines, const char* reason)
{
    // The braces fill the exception by position, so the order here has to follow the fields of
    // ui::LayoutException. For the post's subject the result is {Cut, "KRPostView",
    // "post-subject", 5, reason}. The line count goes through unchanged; the activity title passes
    // 0 because its reason limits the height, not a number of lines. This permits the cut and
    // nothing else: every text listed as cut below is also listed under Untranslated for the same
    // owner and role, since a post's title is both shortened and written by a member. When one of
    // these views changes its role, both rows have to change.
    return {Rule::Cut, owner, role, lines, reason};
}

// What people wrote, shown as written in any language: the owner's view of that role (or a view in it).
ui::LayoutException written(const char* owner, const char* role, const char* what)
{
    // The -1 stands in the place of the line count, which has no meaning for a rule about
    // translation; the badge's Overlap row passes -1 as well. An owner alone or a role alone
    // doesn't name a row: "channel-name" is listed for many owners, and KRPostView has separate
    // rows for its subject, author, channel and review reason. A new label in a listed cell
    // therefore needs a row of its own. The ProgressHUD row takes its role from
    // Praise::kWrittenRole, not from a literal, so the name is kept in one place and a change to
    // that constant reaches this table by itself.
    return {Rule::Untranslated, owner, role, -1, what};
}

// A caption shown as it stands in every language, by design: the owner's view of that role.
ui::LayoutException keptAsItStands(const char* owner, const char* role, const char* why)
{
    // This gives the same fields as written() does, Untranslated with -1, so the check gets
    // nothing but the reason to tell the two apart. The separate name is for whoever edits the
    // table: written() is for words that come from members or the service and differ from one item
    // to the next, this one for fixed wording such as a badge or a channel kind. Each row covers
    // one owner, which is why the channel kinds take three rows, for the edit, create and detail
    // views. If the kinds are ever translated, all three rows have to go together, or the
    // remaining ones keep excusing untranslated text.
    return {Rule::Untranslated, owner, role, -1, why};
}

} // namespace

// To permit a new finding, add a row with the rule, the owner, the role and a reason that a reader
// can judge. Under any one rule no pair of owner and role is listed twice, so each permission has
// a single row to edit or remove; keep it that way, or a removed row may leave its double in
// force. A view that breaks two rules needs two rows: the activity card's title has one for its
// cut and one for its untranslated text, while its badge has an Overlap row under a role of its
// own, "activity-tag".
const ui::LayoutRules& ClientStart::layoutRules()
{
    // A static inside the function is built when control first reaches it, and the language makes
    // that happen once even if two threads call together. A process that never asks for the rules
    // doesn't pay for the table, and the table doesn't depend on the order in which globals of
    // different source files are set up. The two inner lists are told apart by position alone:
    // bars first, exceptions second. The rows that spell out Rule::Cut by hand equal what
    // shortText() would give; the Overlap row is written out because no helper makes that rule.
    static const ui::LayoutRules rules{
        // The bars content scrolls out from under.
        {"HNPTabBar", "MsgBoxView", "PostZanAndReplyView", "PostViewVcReplyBoxView", "ReplyBoxView",
            "SubReplyBoxView"},
        // Texts kept short by design, and why: each shows its "…" where it is cut. A count, a price or a
        // button's title is never among them.
        {
            // A post's subject shows five lines at most; the post page shows the rest.
            shortText("KRPostView", "post-subject", 5, "the subject shows five lines at most"),
            // Post rows preview a post: the whole of it is one tap away.
            shortText("KRTiebaPostCell", "post-row-title", 2, "a post row's title shows at most two lines"),
            shortText(
                "PindaoHomeNewsCell", "news-row-title", 2, "a news row's title shows at most two lines"),
            shortText("HNPCircleContentCell", "circle-row-preview", 2,
                "a circle row's preview shows at most two lines"),
            shortText("PindaoHomeTopCell", "pinned-row-title", 1, "a pinned row holds one line"),
            shortText("LNVCollectionViewWaterfallHeader", "pinned-post-title", 1,
                "a picture home's pinned row holds one line"),
            shortText("LNVCollectionViewWaterfallCell", "picture-tile-description", 2,
                "a picture tile's description shows at most two lines"),
            shortText(
                "HotPhotoPindaoTableCell", "picture-row-title", 1, "a picture post row's title is one line"),
            shortText("HotActivityPindaoTableCell3", "activity-title", 0,
                "an activity card's title is two lines high at most"),
            shortText("TRMSearchTopicCell", "found-topic-title", 2,
                "a found topic's title shows two lines at most, ending in an ellipsis"),
            shortText(
                "TRMSearchTopicCell", "found-topic-text", 2, "a found topic's text shows at most two lines"),
            shortText("MyCollectionTableCell", "collection-row-title", 1,
                "a collection row shows the post's title on one line"),
            // Channel rows and tiles give a channel's description one line.
            shortText(
                "KRPindaoListCell", "channel-row-description", 1, "a channel row's description is one line"),
            shortText("RecommendPindaoTableCell", "recommended-channel-description", 1,
                "a recommended channel's description is one line"),
            shortText(
                "SearchCell", "found-channel-description", 1, "a found channel's description is one line"),
            shortText(
                "IntreastingView", "interest-description", 1, "an interest tile's description is one line"),
            shortText(
                "PindaoAfficheCell", "notice-row-subject", 1, "a notice row shows its subject on one line"),
            // Music tiles are all one size, and the mini player is a 50-point bar (its title shrinks
            // first): one line of title each.
            {Rule::Cut, "FMCollectionCell", "music-tile-title", 1, "a music tile's title is one line"},
            {Rule::Cut, "MusicplayMineView", "mini-player-title", 1, "the mini player's title is one line"},
            // A conversation's row previews its last message on one line.
            shortText("MyMsgTableCell", "conversation-row-message", 1,
                "a conversation row's last message is one line"),
            shortText("TRMChatMsgCell", "conversation-row-message", 1,
                "a conversation row's last message is one line, cut at its tail"),
            // The badge stands over the spaces that open the title.
            {Rule::Overlap, "HotActivityPindaoTableCell3", "activity-tag", -1,
                "an activity card's badge sits over its title's opening spaces"},
            // What members wrote: posts, replies, names, channels, messages.
            written("KRPostView", "post-subject", "a post's subject"),
            written("kits::ProgressHUD", Praise::kWrittenRole, "a file's name and the service's message"),
            written("KRTiebaPostCell", "post-row-title", "a post's title"),
            written("PindaoHomeNewsCell", "news-row-title", "a post's title"),
            written("HNPCircleContentCell", "circle-row-preview", "a post's text"),
            written("PindaoHomeTopCell", "pinned-row-title", "a pinned post's title"),
            written("LNVCollectionViewWaterfallCell", "picture-tile-description", "a picture post's text"),
            written("HotPhotoPindaoTableCell", "picture-row-title", "a picture post's title"),
            written("HotActivityPindaoTableCell3", "activity-title", "an activity's title"),
            written("TRMSearchTopicCell", "found-topic-title", "a found post's title"),
            written("TRMSearchTopicCell", "found-topic-text", "a found post's text"),
            written("MyCollectionTableCell", "collection-row-title", "a saved post's title"),
            written("KRPindaoListCell", "channel-row-description", "a channel's description"),
            written("RecommendPindaoTableCell", "recommended-channel-description", "a channel's description"),
            written("SearchCell", "found-channel-description", "a channel's description"),
            written("IntreastingView", "interest-description", "a channel's description"),
            written("PindaoAfficheCell", "notice-row-subject", "a notice's subject"),
            written("MyMsgTableCell", "conversation-row-message", "a message"),
            written("TRMChatMsgCell", "conversation-row-message", "a message"),
            written("KRRichTextView", "written-text", "a post's or a reply's text"),
            written("KRCoreTextView", "attachment-name", "an attached file's name"),
            written("HNPTiebaPostCell", "post-row-title", "a post's title"),
            written("HNPFindTableViewCell", "discover-entry-caption",
                "the community's caption of an entry, as the service sends it"),
            written("KRSelectLanguageTableCell", "language-name", "each language is named in its own script"),
            // Names the service gives: members, channels, certifications, currencies, pages.
            written("KRTiebaPostCell", "member-name", "a member's name"),
            written("PindaoHomeNewsCell", "member-name", "a member's name"),
            written("MyCollectionTableCell", "member-name", "a member's name"),
            written("LKDCommentListCell", "member-name", "a member's name"),
            written("LKDPraiseListCell", "member-name", "a member's name"),
            written("RecentlyVisitTableCell", "member-name", "a member's name"),
            written("MyFeedsCell", "member-name", "a member's name"),
            written("NearbyUserCell", "member-name", "a member's name"),
            written("RecommendFriendTableCell", "member-name", "a member's name"),
            written("KRTiebaPostCell", "post-row-time-and-channel", "the time and the channel's name"),
            written("KRPindaoListCell", "channel-name", "a channel's name"),
            written("RecommendPindaoTableCell", "channel-name", "a channel's name"),
            written("ShequPindaoTableCell", "channel-name", "a channel's name"),
            written("NearHotPindaoTableCell", "channel-name", "a channel's name"),
            written("PlateCell", "channel-name", "a channel's name"),
            written("HNPFollowViewCell", "channel-name", "a channel's name"),
            written("HNPCircleHeaderView", "channel-name", "a channel's name"),
            written("KRVOpproveManagerCell", "channel-name", "a certification channel's name"),
            written("KRVOpprovePindaoTableVc", "channel-name", "a certification channel's name as its title"),
            written("ShequPindaoTableCell", "channel-description", "a channel's description"),
            written("NearHotPindaoTableCell", "channel-description", "a channel's description"),
            written("PlateCell", "channel-description", "a channel's description"),
            written("HNPFollowViewCell", "channel-description", "a channel's description"),
            written(
                "KRVOpproveButton", "certification-tag", "a certification's name, as the service names it"),
            written("HNPFindTableViewCell", "discover-entry-name", "the community's name of an entry"),
            written("MyChargeTableViewCell", "form-value", "an order's values, as the service sends them"),
            written("Window", "alipay-order-subject", "the order's subject, as the payment service shows it"),
            written("KRVUIWebViewController", "page-title", "the web page's own title"),
            // What members and the service wrote: titles, texts, records, notices, signatures.
            written("HNPCircleContentCell", "circle-row-title", "a post's title"),
            written("PVHistoryViewCell", "history-row-title", "a read post's title"),
            written("LNVCollectionViewWaterfallHeader", "pinned-post-title", "a pinned post's title"),
            written("FMCollectionCell", "music-tile-title", "a music post's title"),
            written("MusicplayMineView", "mini-player-title", "the playing post's title"),
            written("LKDCommentListCell", "comment-text", "a comment"),
            written("LKDCommentListCell", "record-text", "the service's line about a comment"),
            written("LKDPraiseListCell", "record-text", "the service's line about a praise"),
            written("HNPDynamicCell", "comment-text", "a member's words in their feed"),
            written("HNPDynamicCell", "record-text", "the service's line about a member's act"),
            written(
                "MyMsgBoxTableViewController", "notice-title", "a notice's title, as the service writes it"),
            written("MyMsgBoxTableViewController", "notice-text", "a notice, as the service writes it"),
            written("HNPTradeDetailViewController", "order-name", "an order's name, as the service names it"),
            written(
                "NewGiftChargeTableViewController", "confirm-caption", "the shop's own word for its button"),
            written("RecentlyVisitTableCell", "member-row-message", "the service's line about a visit"),
            written("MyFeedsCell", "member-row-message", "the service's line about a member's act"),
            written("RecommendFriendTableCell", "member-row-message", "a member's latest post"),
            written("PersonageCardTableCell", "card-detail", "what a member wrote on their card"),
            written("KRVSysMsgCell", "notice-text", "a system message, as the service writes it"),
            written("TRMSearchChannelCell", "channel-name", "a found channel's name"),
            written("SearchCell", "channel-name", "a found channel's name"),
            written("FriendReqCell", "member-name", "the name of a member asking to be a friend"),
            written("TRMSearchChannelCell", "channel-description", "a found channel's description"),
            written("SelectedPindaoTVCell", "channel-name", "a channel's name"),
            written("IntreastingView", "channel-name", "a channel's name"),
            written("TRMSearchTopicCell", "channel-name", "a found post's channel"),
            written("KRVSlideSegmentController", "navigation-channel-name", "a navigation channel's name"),
            written("HotNavigationController", "navigation-channel-name", "a navigation channel's name"),
            written("NaviPindaoView", "navigation-channel-name", "a navigation channel's name"),
            written(
                "MyIntegralDetailTableViewCell", "order-name", "an order's name, as the service names it"),
            written("HNPTempViewController", "channel-name", "a channel's name as its home's title"),
            written("FollowedChannelCell", "channel-name", "a followed channel's name"),
            written("FollowedChannelCell", "channel-description", "a followed channel's description"),
            written("HNPCircleContentCell", "member-name", "a member's name"),
            written("PersonageSlideBackgroundView", "member-name", "a member's name"),
            written("KRPostView", "member-name", "the author's name"),
            written("KRPostView", "channel-name", "the post's channel"),
            written("KRPostView", "review-reason", "the reviewer's reason"),
            written("TRMTimeLineCell", "withdrawal-step", "a withdrawal's step, as the service names it"),
            written("TRMTimeLineCell", "withdrawal-step-detail",
                "a withdrawal step's note, as the service writes it"),
            // Kept as they stand in every language.
            keptAsItStands("TRMAuthorityLabel", "authority-badge",
                "the authority badges read the same in every language"),
            keptAsItStands("MyTableViewController", "certification-caption",
                "the certification caption stands as it is"),
            keptAsItStands(
                "KRVOpproveController", "certification-caption", "the certification caption stands as it is"),
            keptAsItStands("EditChannelController", "channel-kind", "channel kinds are named as they stand"),
            keptAsItStands(
                "CreatChannelViewController", "channel-kind", "channel kinds are named as they stand"),
            keptAsItStands("channelDetialView", "channel-kind", "channel kinds are named as they stand"),
            keptAsItStands("ChannelConfigurationView", "certification-word",
                "the service's word a certification channel's name starts with"),
        },
    };
    // The caller gets a reference to the static table, which stays valid until the program's
    // statics are destroyed, so it can be kept without copying. Bind it as const auto&: a plain
    // auto would copy both lists with all their rows. Being const, the table can't be widened at
    // run time by one test and so change the result of the next; a permission is given only by a
    // row above.
    return rules;
}
