/*
 * Builds the sheet behind the manager button and carries out what is picked in it.
 * managerBtnClicked takes the viewer's permission from the sharedUserPm() slot or fetches it
 * first; managerViewShow then turns it and a snapshot of the page into keys and hands the sheet
 * their localized titles. A chosen title comes to menuTitleSelected, which compares it with the
 * same localized texts and calls the matching action. Replies to the flag and recommendation
 * requests change flagArray, stopReply, slidePicture and the post's tj_ fields on success alone,
 * and the next opening of the menu reads them back.
 */
#include "postpage/PostViewController.h"
#include "postpage/public/PostPageActions.h"

#include "models/Post.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/AlertView.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The more menu of the navigation bar: which items the viewer gets, what each chosen title does, and
// the requests that change the post's flags and recommendation.

namespace {

// A post of a certification channel with no other kind bit cannot be edited.
constexpr long kCertificationOnly = 128;
// The four flags are separate bits, and a menu choice sends one of them.
// QuilTools::getFlagArrayWithFlag turns the value into the names kept in flagArray.
constexpr int32_t kFlagTop = 1;
constexpr int32_t kFlagElite = 2;
constexpr int32_t kFlagHot = 4;
constexpr int32_t kFlagNoComments = 64;
// The type goes out with the request and is tested again in the reply: kRecommendation changes
// tj_post, kSlideShow changes slidePicture.
constexpr int32_t kRecommendation = 0;
constexpr int32_t kSlideShow = 2;

struct MenuImage {
    const char* key;
    const char* image;
};

// Looked up by the untranslated key. An item and its opposite share an image, and each key that
// menuItems can push has a row here. A new item needs a row, or its image name is empty, and a
// branch in menuTitleSelected, or choosing it does nothing.
constexpr MenuImage kMenuImages[] = {
    {"刷新话题", "tab_pv_刷新"},
    {"编辑话题", "编辑话题_3.0"},
    {"推荐话题", "推荐_3.0"},
    {"取消推荐", "推荐_3.0"},
    {"置顶(到推荐)", "置顶_3.0"},
    {"取消置顶(推荐)", "置顶_3.0"},
    {"置顶(到频道)", "置顶_3.0"},
    {"取消置顶(频道)", "置顶_3.0"},
    {"设置精华", "精华_3.0"},
    {"取消精华", "精华_3.0"},
    {"设置热门", "热门_3.0"},
    {"取消热门", "热门_3.0"},
    {"禁止评论", "stop_3.0"},
    {"取消禁止评论", "stop_3.0"},
    {"删除话题", "删除话题_3.0"},
    {"设置幻灯片", "banner_3.0"},
    {"取消幻灯片", "banner_3.0"},
    {"移动话题", "move_3.0"},
    {"设置话题模板", "设为话题模板"},
    {"购买记录", "购买记录_3.0"},
    {"举报话题", "举报话题_查看话题"},
    {"已举报", "举报话题_查看话题"},
    {"最近访客", "最近访客_查看话题"},
};

} // namespace

// Works from its two arguments alone. Refresh opens the list, report and visitors close it, and
// what lies between depends on pmValue(): 0 and 1 give the full manager set, 2 gives it by
// channel, a negative value gives an author the items for their own post, and other values add
// nothing.
PostViewController::MenuItems PostViewController::menuItems(const KrvUserPm& userPm, const MenuState& state)
{
    MenuItems out;
    out.stopReply = state.stopReply;
    auto& keys = out.keys;
    // A kStatus of exactly 128 rules out editing; 130, which has another bit beside 128, does not.
    const bool edit = !state.hlink && !state.fmChannel && state.kStatus != kCertificationOnly;
    const bool template_ = state.showMubanBtn && !state.hlink;
    const bool purchases = state.buyGiftPostChannel || state.buyMoneyPostChannel;

    // Each flag offers the action that reverses its present state. With 置顶 and 热门 in flagArray and
    // stopReply false, this pushes 取消置顶(频道), 设置精华, 取消热门 and 禁止评论.
    auto flagItems = [&] {
        bool top = false;
        bool elite = false;
        bool hot = false;
        for (const auto& name : state.flagArray) {
            top = top || name == "置顶";
            elite = elite || name == "精华";
            hot = hot || name == "热门";
            // Only ever switches comments off: the page's own state may already say so.
            out.stopReply = out.stopReply || name == "禁止评论";
        }
        keys.push_back(top ? "取消置顶(频道)" : "置顶(到频道)");
        keys.push_back(elite ? "取消精华" : "设置精华");
        keys.push_back(hot ? "取消热门" : "设置热门");
        // Reads the merged value, so it must come after the loop that may have switched it on.
        keys.push_back(out.stopReply ? "取消禁止评论" : "禁止评论");
    };
    auto managerItems = [&](bool recommendation) {
        if (edit)
            keys.push_back("编辑话题");
        // Recommendation reaches beyond one channel's items: a viewer matched only by the post's
        // own channel is passed false and does not get these two.
        if (recommendation) {
            keys.push_back(state.tjPost ? "取消推荐" : "推荐话题");
            keys.push_back(state.tjTop ? "取消置顶(推荐)" : "置顶(到推荐)");
        }
        flagItems();
        keys.push_back("删除话题");
        keys.push_back(state.slidePicture ? "取消幻灯片" : "设置幻灯片");
        keys.push_back("移动话题");
        if (template_)
            keys.push_back("设置话题模板");
        if (purchases)
            keys.push_back("购买记录");
    };

    keys.push_back("刷新话题");
    const int pm = userPm.pmValue();
    if (pm == 0 || pm == 1) {
        managerItems(true);
    } else if (pm == 2) {
        // No list at all reads as a first channel of 0, every channel; an empty list manages none.
        const auto& kinds = userPm.kind_ids;
        const bool everyChannel
            = !userPm.kindIdsListed || (!kinds.empty() && base::intValue(kinds.front(), "kind_id") == 0);
        if (everyChannel) {
            managerItems(true);
        } else {
            // With kindId "5", an entry whose kind_id reads "5" brings the manager items and one
            // that reads "7" does not. The empty check keeps a page without a kindId from matching
            // an entry whose kind_id reads as empty.
            for (const auto& kind : kinds)
                if (!state.kindId.empty() && base::stringValue(kind, "kind_id") == state.kindId)
                    managerItems(false);
        }
    }
    // The author's own items are for viewers without a manager level, so they never double the
    // ones above. Without the empty check, a post with no author would match a viewer with no id.
    if (pm < 0 && !state.authorId.empty() && state.authorId == state.viewerId) {
        if (edit)
            keys.push_back("编辑话题");
        if (purchases)
            keys.push_back("购买记录");
        keys.push_back("删除话题");
    }
    keys.push_back(state.report ? "已举报" : "举报话题");
    keys.push_back("最近访客");
    return out;
}

// Expects the key as menuItems pushed it, not the localized title, and gives an empty string for a
// key that has no row.
std::string PostViewController::menuImage(const std::string& key)
{
    for (const auto& item : kMenuImages)
        if (key == item.key)
            return item.image;
    return {};
}

// Copies what menuItems needs out of the page. While there is no post, its fields keep the
// defaults of MenuState, and without a postView_ the page does not count as an FM channel.
PostViewController::MenuState PostViewController::menuState() const
{
    MenuState state;
    state.viewerId = BrintUtil::getUdidStr();
    state.kindId = kindId;
    state.flagArray = flagArray;
    state.stopReply = stopReply;
    state.slidePicture = slidePicture;
    state.showMubanBtn = showMubanBtn;
    state.hlink = hlink;
    state.fmChannel = postView_ && postView_->isFMChannel();
    state.buyGiftPostChannel = buyGiftPostChannel;
    state.buyMoneyPostChannel = buyMoneyPostChannel;
    if (post) {
        state.authorId = post->uid;
        state.tjPost = post->tj_post;
        state.tjTop = post->tj_top;
        state.report = post->report;
        state.kStatus = post->k_status;
    }
    return state;
}

// Asks for the permission of the current member, stores it in the shared slot and then calls then,
// if there is one. then runs on success alone, so a caller cannot learn of a failure through it.
void PostViewController::fetchUserPm(std::function<void(const KrvUserPm&)> then)
{
    const std::string uid = BrintUtil::getUdidStr();
    ActionRequest::send(requestScope(), FetchUserPm{uid},
        [uid, then = std::move(then)](const ActionResult<KrvUserPm>& result) {
            // A failure keeps what the slot held; an answer for a member who has since left is dropped.
            if (!result.isDone() || BrintUtil::getUdidStr() != uid)
                return;
            // This local pointer keeps the record alive while then runs, even if the slot is given
            // another one meanwhile.
            auto record = std::make_shared<KrvUserPm>(result.data());
            sharedUserPm() = record;
            if (then)
                then(*record);
        });
}

void PostViewController::requstUserPm()
{
    fetchUserPm({});
}

// A permission already held opens the menu at once, with no request. Otherwise the menu waits for
// the fetch and stays closed if that fails.
void PostViewController::managerBtnClicked()
{
    view()->endEditing(true);
    if (const auto held = sharedUserPm()) {
        managerViewShow(*held);
        return;
    }
    fetchUserPm([this](const KrvUserPm& record) { managerViewShow(record); });
}

void PostViewController::managerViewShow(const KrvUserPm& userPm)
{
    const MenuItems items = menuItems(userPm, menuState());
    // menuItems may have found the comments flag in flagArray; storing its result keeps the page
    // in step with the item the menu now offers.
    stopReply = items.stopReply;
    base::Json list = base::Json::array();
    // The title is localized for display while the image is found by the raw key, so both must be
    // taken from the same key.
    for (const auto& key : items.keys)
        list.push_back({{"title", localized(key)}, {"image", menuImage(key)}});
    auto menu = std::make_shared<PostManagerView>(std::move(list),
        std::static_pointer_cast<PostManagerViewDelegate>(self()), PostManagerView::Form::SeePost);
    menu->show();
}

// The title arrives as it was shown, so each key is localized before it is compared. A title that
// matches no branch is ignored.
void PostViewController::menuTitleSelected(const std::string& title)
{
    auto is = [&title](const char* key) { return title == localized(key); };
    struct FlagItem {
        const char* set;
        const char* clear;
        int32_t flag;
    };
    static constexpr FlagItem kFlagItems[] = {
        {"置顶(到频道)", "取消置顶(频道)", kFlagTop},
        {"设置精华", "取消精华", kFlagElite},
        {"设置热门", "取消热门", kFlagHot},
        {"禁止评论", "取消禁止评论", kFlagNoComments},
    };
    // The four flag pairs differ only in their value, so they are settled here and return before
    // the chain below.
    for (const auto& item : kFlagItems) {
        if (is(item.set))
            return setPostTop(postID_, item.flag);
        if (is(item.clear))
            return cancelPostTop(postID_, item.flag);
    }

    if (is("刷新话题")) {
        updateData();
    } else if (is("编辑话题")) {
        // An opproveChannel page answers with a message instead of the composer. A missing title
        // or content is passed on as empty text.
        if (opproveChannel)
            Praise::hudShowTextOnly("不可编辑", view());
        else if (post)
            EditingSubject(post->title.value_or(""), post->content.value_or(""), std::nullopt);
    } else if (is("推荐话题")) {
        setRecommendPostTopWithType(kRecommendation);
    } else if (is("取消推荐")) {
        seHotCancel();
    } else if (is("置顶(到推荐)")) {
        handleHotPostTop(postID_, 1);
    } else if (is("取消置顶(推荐)")) {
        handleHotPostTop(postID_, 0);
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
        intoRecentlyVisitTableVCWithPostId(postID_, 1);
    } else if (is("最近访客")) {
        intoRecentlyVisitTableVCWithPostId(postID_, 0);
    } else if (is("已举报")) {
        Praise::hudShowTextOnly(
            localized("举报失败:已举报过"), std::static_pointer_cast<ui::ViewController>(self()));
    }
}

void PostViewController::setPostTop(const std::string& postId, int32_t flag)
{
    requestFlag(postId, flag, true);
}

void PostViewController::cancelPostTop(const std::string& postId, int32_t flag)
{
    requestFlag(postId, flag, false);
}

// Setting and clearing share this request. The page changes only once the service has agreed, so
// after a refusal the menu still offers the same action.
void PostViewController::requestFlag(const std::string& postId, int32_t flag, bool set)
{
    ActionRequest::send(requestScope(), postactions::SetPostFlag{BrintUtil::getUdidStr(), postId, flag, set},
        [this, flag, set](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg("", failureText(result));
                return;
            }
            // Set appends the names even when present; clear removes every copy.
            for (auto& name : QuilTools::getFlagArrayWithFlag(flag)) {
                if (set)
                    flagArray.push_back(std::move(name));
                else
                    flagArray.erase(std::remove(flagArray.begin(), flagArray.end(), name), flagArray.end());
            }
            // flagArray and stopReply have to change together: menuItems switches stopReply back
            // on if the name is still in the array.
            if (flag == kFlagNoComments)
                stopReply = set;
            Praise::hudShowTextOnly(localized(set ? "设置成功" : "取消成功"), view());
        });
}

// Takes back the recommendation made with kRecommendation. Without a post that has both a title
// and an id, it returns without a request or a message.
void PostViewController::seHotCancel()
{
    if (!post || !post->title || post->postId.empty())
        return;
    ActionRequest::send(requestScope(), postactions::CancelHotPost{BrintUtil::getUdidStr(), postID_},
        [this](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg(localized("失败"), failureText(result));
                return;
            }
            // The reply comes later than the check above, so the post is tested again before it is
            // written to.
            if (post)
                post->tj_post = false;
            Praise::hudShowTextOnly(localized("取消推荐成功"), view());
        });
}

// Recommends the post or makes it a slide, by type. The title travels with the request, which is
// why a post without one is turned away.
void PostViewController::setRecommendPostTopWithType(int32_t type)
{
    if (!post || !post->title || post->postId.empty())
        return;
    // A slide needs a picture, so a post with none sends no request. An hlink post cannot be
    // edited here and gets a message only; any other post gets an alert that offers editing,
    // marked with its own tag for the alert delegate.
    if (type == kSlideShow && post->imageList.empty()) {
        if (hlink) {
            Praise::hudShowTextOnly(localized("该话题无图片，无法设置幻灯片。请移步管理后台编辑"), view());
        } else {
            BrintUtil::Showtitle(localized("提示"),
                localized("该话题无图片，无法设置幻灯片。立即“编辑话题”插入图片?"), localized("取消"),
                localized("编辑"), std::static_pointer_cast<ui::AlertViewDelegate>(self()),
                kEditForSlideAlertTag)
                ->show();
        }
        return;
    }
    const postactions::RecommendPost recommend{
        BrintUtil::getUdidStr(), postID_, type, post->title.value_or("")};
    ActionRequest::send(requestScope(), recommend, [this, type](const ActionResult<ActionNone>& result) {
        if (!result.isDone()) {
            BrintUtil::showMsg(localized("失败"), failureText(result));
            return;
        }
        if (type == kSlideShow) {
            slidePicture = true;
            Praise::hudShowTextOnly(localized("设置幻灯片成功"), view());
        } else if (type == kRecommendation) {
            if (post)
                post->tj_post = true;
            Praise::hudShowTextOnly(localized("推荐成功"), view());
        }
    });
}

// The counterpart of setRecommendPostTopWithType. It sends no title and so does not ask for one;
// the menu uses it for slides, while a recommendation is taken back through seHotCancel.
void PostViewController::cannelRecommendPostTopWithType(int32_t type)
{
    if (!post || post->postId.empty())
        return;
    ActionRequest::send(requestScope(),
        postactions::CancelRecommendPost{BrintUtil::getUdidStr(), postID_, type},
        [this, type](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                Praise::hudShowTextOnly(failureText(result), view());
                return;
            }
            if (type == kSlideShow) {
                slidePicture = false;
                Praise::hudShowTextOnly(localized("取消幻灯片成功"), view());
            } else if (type == kRecommendation) {
                if (post)
                    post->tj_post = false;
                Praise::hudShowTextOnly(localized("取消推荐成功"), view());
            }
        });
}

// Pins the post within the recommendations for 1 and unpins it for 0. tj_top follows after
// success, which swaps the item at the next opening of the menu.
void PostViewController::handleHotPostTop(const std::string& postId, int32_t topFlag)
{
    ActionRequest::send(requestScope(), postactions::PinHotPost{BrintUtil::getUdidStr(), postId, topFlag},
        [this, topFlag](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg("", failureText(result));
                return;
            }
            if (post)
                post->tj_top = topFlag != 0;
            HudUtil::showTextDialog(localized(topFlag != 0 ? "置顶成功" : "取消置顶成功"), view(), 1);
        });
}
