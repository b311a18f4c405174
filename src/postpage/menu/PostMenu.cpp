// The more menu of the navigation bar: which items the viewer gets, what each chosen title does, and
// the requests that change the post's flags and recommendation; deleting the post, moving it to
// another channel of its kind, making it the channel's template, editing it in the long-post composer
// and reporting it.
#include "postpage/menu/PostMenu.h"

#include "models/channels/Pindao.h"
#include "models/posts/KRReport.h"
#include "models/posts/Post.h"
#include "postpage/money/PostMoney.h"
#include "postpage/page/PostPageHost.h"
#include "postpage/public/PostPageActions.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/routes/ComposerRoutes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "core/app/NotifyNames.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A post of a certification channel with no other kind bit cannot be edited.
constexpr long kCertificationOnly = 128;
// A request carries one of these flags, and QuilTools turns the same number into the names kept in
// flagArray_.
constexpr int32_t kFlagTop = 1;
constexpr int32_t kFlagElite = 2;
constexpr int32_t kFlagHot = 4;
constexpr int32_t kFlagNoComments = 64;
// Types of a recommendation request, not flags, though kSlideShow has the same value as
// kFlagElite.
constexpr int32_t kRecommendation = 0;
constexpr int32_t kSlideShow = 2;

// The key is the untranslated text, as menuItems gives it out. The title a member sees is
// translated later, in managerViewShow.
struct MenuImage {
    const char* key;
    const char* image;
};

// Each key that menuItems can push needs a row here, or its item goes out with an empty image
// name. The two keys of a switch share one picture.
constexpr MenuImage kMenuImages[] = {
    {textKey("刷新话题"), wire("tab_pv_刷新")},
    {textKey("编辑话题"), wire("编辑话题_3.0")},
    {textKey("推荐话题"), wire("推荐_3.0")},
    {textKey("取消推荐"), wire("推荐_3.0")},
    {textKey("置顶(到推荐)"), wire("置顶_3.0")},
    {textKey("取消置顶(推荐)"), wire("置顶_3.0")},
    {textKey("置顶(到频道)"), wire("置顶_3.0")},
    {textKey("取消置顶(频道)"), wire("置顶_3.0")},
    {textKey("设置精华"), wire("精华_3.0")},
    {textKey("取消精华"), wire("精华_3.0")},
    {textKey("设置热门"), wire("热门_3.0")},
    {textKey("取消热门"), wire("热门_3.0")},
    {textKey("禁止评论"), "stop_3.0"},
    {textKey("取消禁止评论"), "stop_3.0"},
    {textKey("删除话题"), wire("删除话题_3.0")},
    {textKey("设置幻灯片"), "banner_3.0"},
    {textKey("取消幻灯片"), "banner_3.0"},
    {textKey("移动话题"), "move_3.0"},
    {textKey("设置话题模板"), wire("设为话题模板")},
    {textKey("购买记录"), wire("购买记录_3.0")},
    {textKey("举报话题"), wire("举报话题_查看话题")},
    {textKey("已举报"), wire("举报话题_查看话题")},
    {textKey("最近访客"), wire("最近访客_查看话题")},
};

// How long a sheet shows the outcome before it fades out.
constexpr double kSheetOutcomeSeconds = 1.5;

// The timer holds the sheet weakly, so a sheet closed earlier is not kept alive. The follow-up
// runs in either case, even when no sheet was given, and a caller whose follow-up needs the page
// has to guard it.
void closeSheetLater(const std::shared_ptr<PostMoreBtnView>& sheet, std::function<void()> then = {})
{
    base::after(kSheetOutcomeSeconds, [weak = std::weak_ptr<PostMoreBtnView>(sheet), then] {
        if (auto open = weak.lock())
            open->bgBtnClick();
        if (then)
            then();
    });
}

// The delegate methods get a plain reference. This gives them a shared pointer, from which a
// request can hold the sheet weakly.
std::shared_ptr<PostMoreBtnView> sheetOf(PostMoreBtnView& view)
{
    return std::static_pointer_cast<PostMoreBtnView>(view.sharedView());
}

// The permission belongs to the member who asked: a login or logout empties it, so the next menu
// asks again.
struct SharedUserPm {
    SharedUserPm()
        : loginChange(base::NotificationCenter::defaultCenter().addObserver(
            NotifyNames::kUserLoginStatus, [this](const base::Notification&) { reply.reset(); }))
    {
    }
    std::shared_ptr<KrvUserPm> reply;
    // Declared after reply, so the slot already exists when the handler that empties it is
    // registered.
    base::ObserverToken loginChange;
};

} // namespace

// Both references are kept, so the host and the money part must outlive the menu.
PostMenu::PostMenu(PostPageHost& host, PostMoney& money)
    : host_(host)
    , money_(money)
{
}

// The sheet names the chosen item by its title, and menuTitleSelected finds the action from that
// text.
void PostMenu::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    menuTitleSelected(selectedButtonTitle);
}

void PostMenu::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    // Index 1 is the button beside cancel: confirm in the delete alert, edit in the slide show
    // one. The tag tells which of the two alerts answered.
    if (buttonIndex != 1)
        return;
    if (alertView.tag() == kDeletePostAlertTag)
        delPost();
    else if (alertView.tag() == kEditForSlideAlertTag && post())
        EditingSubject(post()->title.value_or(""), post()->content.value_or(""), std::nullopt);
}

// The pointer shares the controller's ownership but points at this menu, so handing it out as a
// delegate keeps the controller alive and not a menu of its own. The menu must therefore live as
// long as the controller.
std::shared_ptr<PostMenu> PostMenu::shared()
{
    return std::shared_ptr<PostMenu>(host_.hostController().sharedController(), this);
}

// Asked of the host each time and may be null, so callers test it, and test again when an answer
// arrives.
const std::shared_ptr<Post>& PostMenu::post() const
{
    return host_.hostPost();
}

// One slot for the whole app, so the menus of different pages share one answer. The reference lets
// fetchUserPm fill it.
std::shared_ptr<KrvUserPm>& PostMenu::sharedUserPm()
{
    return base::Singleton<SharedUserPm>::instance().reply;
}

// Works from its arguments alone and returns untranslated keys in the order they are shown. A
// viewer who is neither a manager nor the author gets three items: refresh, report or reported,
// and recent visitors.
PostMenu::MenuItems PostMenu::menuItems(const KrvUserPm& userPm, const MenuState& state)
{
    MenuItems out;
    out.stopReply = state.stopReply;
    auto& keys = out.keys;
    // The status is compared as a whole, not bit by bit: 128 bars editing, while 129 does not.
    const bool edit = !state.hlink && !state.fmChannel && state.kStatus != kCertificationOnly;
    // The underscore is there because template is a C++ keyword.
    const bool template_ = state.showMubanBtn && !state.hlink;
    const bool purchases = state.buyGiftPostChannel || state.buyMoneyPostChannel;

    // Adds four switches, each offering the opposite of the present state. They can come in one
    // call with the recommendation items, so their names say whether they mean the channel or the
    // recommendation.
    auto flagItems = [&] {
        bool top = false;
        bool elite = false;
        bool hot = false;
        for (const auto& name : state.flagArray) {
            top = top || name == wire("置顶");
            elite = elite || name == wire("精华");
            hot = hot || name == wire("热门");
            // Only ever switches comments off: the page's own state may already say so.
            out.stopReply = out.stopReply || name == wire("禁止评论");
        }
        keys.push_back(top ? textKey("取消置顶(频道)") : textKey("置顶(到频道)"));
        keys.push_back(elite ? textKey("取消精华") : textKey("设置精华"));
        keys.push_back(hot ? textKey("取消热门") : textKey("设置热门"));
        keys.push_back(out.stopReply ? textKey("取消禁止评论") : textKey("禁止评论"));
    };
    // The full set of a manager. Whoever manages single channels passes false and goes without the
    // two recommendation items, which reach beyond the channel.
    auto managerItems = [&](bool recommendation) {
        if (edit)
            keys.push_back(textKey("编辑话题"));
        if (recommendation) {
            keys.push_back(state.tjPost ? textKey("取消推荐") : textKey("推荐话题"));
            keys.push_back(state.tjTop ? textKey("取消置顶(推荐)") : textKey("置顶(到推荐)"));
        }
        flagItems();
        keys.push_back(textKey("删除话题"));
        keys.push_back(state.slidePicture ? textKey("取消幻灯片") : textKey("设置幻灯片"));
        keys.push_back(textKey("移动话题"));
        if (template_)
            keys.push_back(textKey("设置话题模板"));
        if (purchases)
            keys.push_back(textKey("购买记录"));
    };

    keys.push_back(textKey("刷新话题"));
    // 0 and 1 manage everywhere, 2 manages by the list of channels, and a value below 0 is an
    // ordinary member, who may still be the author.
    const int pm = userPm.pmValue();
    if (pm == 0 || pm == 1) {
        managerItems(true);
    } else if (pm == 2) {
        // No list at all reads as a first channel of 0, every channel; an empty list manages none.
        const auto& kinds = userPm.kind_ids;
        // The test for an empty list must come before front(), which is undefined on one.
        const bool everyChannel
            = !userPm.kindIdsListed || (!kinds.empty() && base::intValue(kinds.front(), "kind_id") == 0);
        if (everyChannel) {
            managerItems(true);
        } else {
            // Channel ids are compared as text. A page without a channel id matches no entry, so
            // it gets no manager items here.
            for (const auto& kind : kinds)
                if (!state.kindId.empty() && base::stringValue(kind, "kind_id") == state.kindId)
                    managerItems(false);
        }
    }
    // Kept to values below 0, since 0 and 1 already have these keys from managerItems and would
    // show them twice. The test for an empty author stops two empty ids from passing as the same
    // person.
    if (pm < 0 && !state.authorId.empty() && state.authorId == state.viewerId) {
        if (edit)
            keys.push_back(textKey("编辑话题"));
        if (purchases)
            keys.push_back(textKey("购买记录"));
        keys.push_back(textKey("删除话题"));
    }
    keys.push_back(state.report ? textKey("已举报") : textKey("举报话题"));
    keys.push_back(textKey("最近访客"));
    return out;
}

std::string PostMenu::menuImage(const std::string& key)
{
    for (const auto& item : kMenuImages)
        if (key == item.key)
            return item.image;
    // A key without a row gives an empty name.
    return {};
}

// Replaces the flags as a whole. stopReply_ is not set here; menuItems joins the two when the menu
// opens.
void PostMenu::postRead(std::vector<std::string> flags, bool slidePicture)
{
    flagArray_ = std::move(flags);
    slidePicture_ = slidePicture;
}

void PostMenu::postShown()
{
    // No post counts as kind 0, so the template item is dropped for kinds 4 and 2 alone. menuItems
    // still drops it for a link post.
    const long cachedKind = post() ? HNPCircleJumpTool::channelWithId(std::to_string(post()->pindaoID)) : 0;
    showMubanBtn_ = cachedKind != 4 && cachedKind != 2;
}

// Copies what the menu depends on, so that menuItems needs neither the host nor the post.
PostMenu::MenuState PostMenu::menuState() const
{
    MenuState state;
    // Whatever its name suggests, this value is compared with the author's uid and so serves as
    // the viewer's member id.
    state.viewerId = BrintUtil::getUdidStr();
    const PostPageHost::Channel channel = host_.hostChannel();
    state.kindId = channel.kindId;
    state.flagArray = flagArray_;
    state.stopReply = stopReply_;
    state.slidePicture = slidePicture_;
    state.showMubanBtn = showMubanBtn_;
    state.hlink = channel.linkPost;
    state.fmChannel = channel.fmChannel;
    state.buyGiftPostChannel = channel.buyGiftPostChannel;
    state.buyMoneyPostChannel = channel.buyMoneyPostChannel;
    // Without a post the author stays empty, and the author's own items are then left out.
    if (post()) {
        state.authorId = post()->uid;
        state.tjPost = post()->tj_post;
        state.tjTop = post()->tj_top;
        state.report = post()->report;
        state.kStatus = post()->k_status;
    }
    return state;
}

// Asks for the viewer's permission, stores it for later menus and hands it on. On a failure the
// follow-up is not called, so the menu does not open.
void PostMenu::fetchUserPm(std::function<void(const KrvUserPm&)> then)
{
    // Kept in the callback to be compared with the member present when the answer comes.
    const std::string uid = BrintUtil::getUdidStr();
    ActionRequest::send(host_.hostController().requestScope(), FetchUserPm{uid},
        [uid, then = std::move(then)](const ActionResult<KrvUserPm>& result) {
            // A failure keeps what the slot held; an answer for a member who has since left is dropped.
            if (!result.isDone() || BrintUtil::getUdidStr() != uid)
                return;
            // Stored before the follow-up runs, so the next menu opens without a request. The
            // local pointer keeps the record alive during the follow-up even if the slot is
            // emptied meanwhile.
            auto record = std::make_shared<KrvUserPm>(result.data());
            sharedUserPm() = record;
            if (then)
                then(*record);
        });
}

void PostMenu::managerBtnClicked()
{
    // Ends any typing on the page before the menu covers it.
    host_.hostController().view()->endEditing(true);
    // A copy of the pointer, so the record outlasts a login change while the menu is being built.
    if (const auto held = sharedUserPm()) {
        managerViewShow(*held);
        return;
    }
    fetchUserPm([this](const KrvUserPm& record) { managerViewShow(record); });
}

void PostMenu::managerViewShow(const KrvUserPm& userPm)
{
    const MenuItems items = menuItems(userPm, menuState());
    // The flags may have shown that comments are off. Storing it keeps the menu's own state in
    // step with the item on offer.
    stopReply_ = items.stopReply;
    base::Json list = base::Json::array();
    // Keys are translated only at this point. menuTitleSelected translates them the same way to
    // recognise a choice, so two items must not share one translation in a language.
    for (const auto& key : items.keys)
        list.push_back({{"title", localized(key)}, {"image", menuImage(key)}});
    auto menu = std::make_shared<PostManagerView>(
        std::move(list), std::static_pointer_cast<PostManagerViewDelegate>(shared()), PostManagerView::Form::SeePost);
    menu->show();
}

// Finds the action by comparing the title with each key's translation, the flag switches first. A
// title that matches nothing does nothing.
void PostMenu::menuTitleSelected(const std::string& title)
{
    auto is = [&title](const char* key) { return title == localized(key); };
    struct FlagItem {
        const char* set;
        const char* clear;
        int32_t flag;
    };
    // Pairs the two titles of a switch with its flag: "取消精华" sends kFlagElite with set false,
    // "设置精华" the same flag with true.
    static constexpr FlagItem kFlagItems[] = {
        {textKey("置顶(到频道)"), textKey("取消置顶(频道)"), kFlagTop},
        {textKey("设置精华"), textKey("取消精华"), kFlagElite},
        {textKey("设置热门"), textKey("取消热门"), kFlagHot},
        {textKey("禁止评论"), textKey("取消禁止评论"), kFlagNoComments},
    };
    for (const auto& item : kFlagItems) {
        if (is(item.set))
            return requestFlag(host_.hostPostId(), item.flag, true);
        if (is(item.clear))
            return requestFlag(host_.hostPostId(), item.flag, false);
    }

    if (is("刷新话题")) {
        host_.hostReload();
    } else if (is("编辑话题")) {
        // A second bar beside the one in menuItems, this time by the channel: the item may be on
        // the menu and still be answered with a message.
        if (host_.hostChannel().certificationChannel)
            Praise::hudShowTextOnly(localized("不可编辑"), host_.hostController().view());
        else if (post())
            EditingSubject(post()->title.value_or(""), post()->content.value_or(""), std::nullopt);
    } else if (is("推荐话题")) {
        setRecommendPostTopWithType(kRecommendation);
    } else if (is("取消推荐")) {
        seHotCancel();
    } else if (is("置顶(到推荐)")) {
        handleHotPostTop(host_.hostPostId(), 1);
    } else if (is("取消置顶(推荐)")) {
        handleHotPostTop(host_.hostPostId(), 0);
    } else if (is("设置幻灯片")) {
        setRecommendPostTopWithType(kSlideShow);
    } else if (is("取消幻灯片")) {
        cannelRecommendPostTopWithType(kSlideShow);
    } else if (is("删除话题")) {
        delPostBtnClicked();
    } else if (is("移动话题")) {
        moveChannel();
    } else if (is("设置话题模板")) {
        setupDoDur();
    } else if (is("举报话题")) {
        showReportSheet();
    } else if (is("购买记录")) {
        // Purchases and visitors open through the same call, told apart by the last argument: 1
        // for purchases, 0 for visitors.
        money_.intoRecentlyVisitTableVCWithPostId(host_.hostPostId(), 1);
    } else if (is("最近访客")) {
        money_.intoRecentlyVisitTableVCWithPostId(host_.hostPostId(), 0);
    } else if (is("已举报")) {
        // The item only tells the member so; no request is sent.
        Praise::hudShowTextOnly(localized("举报失败:已举报过"), host_.hostController().sharedController());
    }
}

// The menu's state changes after the service has agreed, not before, so a refusal leaves the items
// as they were.
void PostMenu::requestFlag(const std::string& postId, int32_t flag, bool set)
{
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::SetPostFlag{BrintUtil::getUdidStr(), postId, flag, set},
        [this, flag, set](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg("", failureText(result));
                return;
            }
            // Set appends the names even when present; clear removes every copy.
            for (auto& name : QuilTools::getFlagArrayWithFlag(flag)) {
                // The names belong to a temporary list that lives as long as the loop, so setting
                // may move them out.
                if (set)
                    flagArray_.push_back(std::move(name));
                else
                    flagArray_.erase(
                        std::remove(flagArray_.begin(), flagArray_.end(), name), flagArray_.end());
            }
            // Comments count as off if either this switch or the flag's name says so. Both have to
            // change together, or the menu would go on offering to allow them.
            if (flag == kFlagNoComments)
                stopReply_ = set;
            Praise::hudShowTextOnly(localized(set ? "设置成功" : "取消成功"), host_.hostController().view());
        });
}

// Cancels a recommendation with a request of its own, not through cannelRecommendPostTopWithType,
// which the menu uses for the slide show.
void PostMenu::seHotCancel()
{
    if (!post() || !post()->title || post()->postId.empty())
        return;
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::CancelHotPost{BrintUtil::getUdidStr(), host_.hostPostId()},
        [this](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg(localized("失败"), failureText(result));
                return;
            }
            // Asked of the host again, because the post may have gone while the request was under
            // way.
            if (post())
                post()->tj_post = false;
            Praise::hudShowTextOnly(localized("取消推荐成功"), host_.hostController().view());
        });
}

// Sends a recommendation of either type. A post without a title is turned away silently, as the
// title goes into the request.
void PostMenu::setRecommendPostTopWithType(int32_t type)
{
    if (!post() || !post()->title || post()->postId.empty())
        return;
    // A slide needs a picture. A link post gets a plain message, since it cannot be edited here,
    // while other posts get an alert whose second button opens the composer through
    // clickedButtonAtIndex.
    if (type == kSlideShow && post()->imageList.empty()) {
        if (host_.hostChannel().linkPost) {
            Praise::hudShowTextOnly(
                localized("该话题无图片，无法设置幻灯片。请移步管理后台编辑"), host_.hostController().view());
        } else {
            BrintUtil::Showtitle(localized("提示"),
                localized("该话题无图片，无法设置幻灯片。立即“编辑话题”插入图片?"), localized("取消"),
                localized("编辑"), std::static_pointer_cast<ui::AlertViewDelegate>(shared()), kEditForSlideAlertTag)
                ->show();
        }
        return;
    }
    const postactions::RecommendPost recommend{
        BrintUtil::getUdidStr(), host_.hostPostId(), type, post()->title.value_or("")};
    ActionRequest::send(host_.hostController().requestScope(), recommend,
        [this, type](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg(localized("失败"), failureText(result));
                return;
            }
            // The two types keep their state in different places: the slide show in this menu, the
            // recommendation on the post. menuState reads both for the next menu.
            if (type == kSlideShow) {
                slidePicture_ = true;
                Praise::hudShowTextOnly(localized("设置幻灯片成功"), host_.hostController().view());
            } else if (type == kRecommendation) {
                if (post())
                    post()->tj_post = true;
                Praise::hudShowTextOnly(localized("推荐成功"), host_.hostController().view());
            }
        });
}

// The counterpart of setRecommendPostTopWithType. It needs no title, and it undoes the same state
// for each type.
void PostMenu::cannelRecommendPostTopWithType(int32_t type)
{
    if (!post() || post()->postId.empty())
        return;
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::CancelRecommendPost{BrintUtil::getUdidStr(), host_.hostPostId(), type},
        [this, type](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                Praise::hudShowTextOnly(failureText(result), host_.hostController().view());
                return;
            }
            if (type == kSlideShow) {
                slidePicture_ = false;
                Praise::hudShowTextOnly(localized("取消幻灯片成功"), host_.hostController().view());
            } else if (type == kRecommendation) {
                if (post())
                    post()->tj_post = false;
                Praise::hudShowTextOnly(localized("取消推荐成功"), host_.hostController().view());
            }
        });
}

// A topFlag of 1 pins the post among the recommended and 0 releases it. tj_top then decides which
// of the two items the next menu offers.
void PostMenu::handleHotPostTop(const std::string& postId, int32_t topFlag)
{
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::PinHotPost{BrintUtil::getUdidStr(), postId, topFlag},
        [this, topFlag](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg("", failureText(result));
                return;
            }
            if (post())
                post()->tj_top = topFlag != 0;
            HudUtil::showTextDialog(
                localized(topFlag != 0 ? "置顶成功" : "取消置顶成功"), host_.hostController().view(), 1);
        });
}

const std::vector<std::string>& PostMenu::reportReasons()
{
    // Built on the first call and kept, so the returned reference stays valid. The entries are
    // untranslated keys.
    static const std::vector<std::string> reasons{textKey("色情低俗"), textKey("垃圾广告"), textKey("诈骗"),
        textKey("侵权"), textKey("违反法律法规"), textKey("其他")};
    return reasons;
}

// Joins the translated caption, a colon and whatever orNetworkText makes of the message.
std::string PostMenu::withReason(const std::string& caption, const std::string& msg)
{
    return localized(caption) + ":" + orNetworkText(msg);
}

// ---- Deleting ----

void PostMenu::delPostBtnClicked()
{
    auto alert = ui::AlertView::make(localized("确定删除该话题?"), localized("删除后将无法看到该话题"),
        std::static_pointer_cast<ui::AlertViewDelegate>(shared()), localized("取消"), {localized("确定")});
    // clickedButtonAtIndex knows the alert by this tag, and without it a confirmation would delete
    // nothing.
    alert->setTag(kDeletePostAlertTag);
    alert->show();
}

void PostMenu::delPost()
{
    // The alert may have been open for a while, so the post is tested again here.
    if (!post())
        return;
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::DeletePost{post()->postId, post()->uid}, [this](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg(localized("删除话题失败"), withReason("原因", result.message()));
                return;
            }
            // What becomes of the page after the deletion is left to the host.
            host_.hostPostDeleted();
        });
}

// ---- Moving ----

void PostMenu::moveChannel()
{
    if (!post())
        return;
    kits::ProgressHUD::show();
    // The channels on offer are asked for by the kind of the post's present channel, together with
    // that channel's id.
    const postactions::FetchMoveTargets targets{
        HNPCircleJumpTool::channelWithId(std::to_string(post()->pindaoID)), post()->pindaoID};
    ActionRequest::send(host_.hostController().requestScope(), targets,
        [this](const ActionResult<postactions::MoveTargets>& result) {
            // Taken down before the outcome is looked at, so that no path leaves it on screen.
            kits::ProgressHUD::dismiss();
            // A lost connection offers nothing and says nothing.
            if (!result.error())
                handleChannelKindReply(result);
        });
}

// Gets a refusal as well as a success, since moveChannel holds back only transport errors. The
// list decides what happens: with channels the sheet opens, without them a message is shown.
void PostMenu::handleChannelKindReply(const ActionResult<postactions::MoveTargets>& result)
{
    pindaoArrM_ = result.data().channels;
    if (pindaoArrM_.empty()) {
        postMoreBtnView_.reset();
        // A success with an empty list shows the service's own message, a refusal the failure
        // text.
        Praise::hudShowTextOnly(
            result.isDone() ? result.data().message : failureText(result), host_.hostController().view());
        return;
    }
    auto sheet = PostMoreBtnView::initWithBtnModel(
        pindaoArrM_, std::static_pointer_cast<PostMoreBtnViewDelegate>(shared()));
    // Set before the sheet is shown, as are the report sheet's settings.
    sheet->setRepelBtn(true);
    sheet->show();
    postMoreBtnView_ = sheet;
}

void PostMenu::postMoreBtnViewSelectedChannelId(PostMoreBtnView& view, const std::string& selectedChannelId)
{
    if (!post())
        return;
    kits::ProgressHUD::show();
    // The channel the post leaves is read now, at the choice, not when the list was fetched.
    const postactions::MovePost move{post()->postId, std::to_string(post()->pindaoID), selectedChannelId};
    // Held weakly, so the request does not keep a sheet alive that the member has closed.
    const std::weak_ptr<PostMoreBtnView> weakSheet = sheetOf(view);
    ActionRequest::send(host_.hostController().requestScope(), move,
        [this, weakSheet](const ActionResult<ActionNone>& result) {
            kits::ProgressHUD::dismiss();
            auto sheet = weakSheet.lock();
            // A lost connection leaves the post as it was; a body that is no reply reads as a refusal.
            if (result.error()) {
                // With the sheet closed there is nowhere to show the failure, and nothing needs
                // loading again.
                if (!sheet)
                    return;
                Praise::hudShowTextOnly(localized("移动失败"), sheet);
                closeSheetLater(sheet);
                return;
            }
            // Three outcomes: success, a refusal without a reason, which reads as a plain failure,
            // and a refusal shown in its own words.
            if (sheet)
                Praise::hudShowTextOnly(result.isDone() ? localized("移动成功")
                        : result.message().empty()      ? localized("移动失败")
                                                        : result.message(),
                    sheet);
            // Moved or refused, the post is loaded again to show the channel it is in now.
            closeSheetLater(
                sheet, host_.hostController().requestScope().guard([this] { host_.hostReload(); }));
        });
}

// ---- Template ----

void PostMenu::setupDoDur()
{
    // Makes the post its channel's template. Nothing is noted here on success, so the item stays
    // the same in the next menu.
    if (!post())
        return;
    kits::ProgressHUD::show();
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::SetPostTemplate{post()->postId, std::to_string(post()->pindaoID)},
        [this](const ActionResult<ActionNone>& result) {
            kits::ProgressHUD::dismiss();
            // A transport failure is "网络繁忙"; a refusal (or a body that is no reply) says why.
            const bool transport = result.outcome() == ActionOutcome::Failed && result.error();
            Praise::hudShowTextOnly(result.isDone() ? localized("设置成功")
                    : transport                     ? localized("网络繁忙")
                                                    : failureText(result),
                host_.hostController().view());
        });
}

// ---- Editing ----

void PostMenu::EditingSubject(
    const std::string& title, const std::string& content, const std::optional<std::string>& place)
{
    // Opens the composer on the present title and content. The channel's purchase settings go
    // along, and the post itself tells the composer what is being edited.
    composer::PostingParams params;
    params.editingSubject = true;
    const PostPageHost::Channel channel = host_.hostChannel();
    params.buyGiftPostChannel = channel.buyGiftPostChannel;
    params.buyMoneyPostChannel = channel.buyMoneyPostChannel;
    params.subject = {title, content, place, post()};
    auto composer = ScreenRouter::shared().make(composer::kPostingRoute, params);
    // Without a screen for the route nothing is presented.
    if (!composer)
        return;
    // Presented from the navigation controller where there is one, otherwise from the page. The
    // composer gets a navigation controller of its own.
    std::shared_ptr<ui::ViewController> from = host_.hostController().navigationController();
    if (!from)
        from = host_.hostController().sharedController();
    from->presentViewController(std::make_shared<HNPNavigationController>(composer), true);
}

// ---- Reporting ----

void PostMenu::showReportSheet()
{
    // Uses the same sheet class as moving, but filled with names, so the choice comes back through
    // postMoreBtnViewSelectedBtnArray.
    auto sheet = PostMoreBtnView::initWithBtnNames(
        reportReasons(), std::static_pointer_cast<PostMoreBtnViewDelegate>(shared()));
    sheet->setRepelBtn(true);
    sheet->setReport(true);
    sheet->show();
    postMoreBtnView_ = sheet;
}

void PostMenu::postMoreBtnViewSelectedBtnArray(
    PostMoreBtnView& view, const std::vector<std::string>& selectedBtnArray)
{
    auto sheet = sheetOf(view);
    // Asked only once a reason has been chosen. The sheet stays open under the message.
    if (!BrintUtil::isLogined()) {
        Praise::hudShowTextOnly(localized("请登录后再举报"), sheet);
        return;
    }
    // Only the first reason is sent, so an empty one counts as no choice.
    if (selectedBtnArray.empty() || selectedBtnArray.front().empty())
        return;
    // An unknown author goes out as "0", so the report can be sent even when the post has not been
    // loaded.
    const std::string author = post() && !post()->uid.empty() ? post()->uid : "0";
    const std::weak_ptr<PostMoreBtnView> weakSheet = sheet;
    const KRReport::Report report{
        host_.hostPostId(), author, BrintUtil::getUdidStr(), 1, selectedBtnArray.front()};
    postactions::send(
        host_.hostController().requestScope(), report, [this, weakSheet](const ActionResult<std::string>& result) {
            auto open = weakSheet.lock();
            // The outcome is shown on the sheet, so with the sheet closed it is not shown, but a
            // success is still recorded below.
            if (open)
                Praise::hudShowTextOnly(postactions::toldText<KRReport::Report>(result), open);
            // Only a report the service took counts: a refused one may be sent again.
            if (result.isDone())
                setupReport(true);
            // Closes the sheet after a refusal too. Sending again then means opening the report
            // from the menu once more.
            closeSheetLater(open);
        });
}

void PostMenu::setupReport(bool success)
{
    // The mark makes the next menu show "已举报" in place of "举报话题".
    if (post())
        post()->report = success;
}
