/*
 * Runs one post page from opening to leaving: it builds the table, bottom bar and a white loading
 * mask, asks for the post, and lifts the mask once the post's text is laid out. A request goes
 * from requestPostInfo to postInfoArrived, then to applyPostInfo, which hands the data to the
 * parts, and at last to showPostText, which fills the header. Reloads take the same path, with a
 * serial per request so that a late answer cannot replace a newer one. viewDidLoad has to run
 * initUI before the steps that use the table. The remaining methods answer the parts, which see
 * the page as their host.
 */
#include "postpage/page/PostViewController.h"
#include "postpage/public/PostInfoActions.h"

#include "audio/public/KRAudioPlayerManger.h"
#include "me/public/PVHistory.h"
#include "models/certification/applyModel.h"
#include "models/posts/KRPraise.h"
#include "models/posts/Post.h"
#include "models/posts/PostActions.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "uikit/controls/Praise.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/FirstScreen.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "web/bridge/BridgeHandler.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "kits/RefreshControl.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// The members are set in the order the class declares them, so opening_ takes the argument first
// and the id and sale flags are then read from opening_. The moved-from argument must not be read
// any more.
PostViewController::PostViewController(postpage::PostOpening opening)
    : opening_(std::move(opening))
    , postID_(opening_.postId)
    , buyGiftPostChannel_(opening_.buyGiftPostChannel)
    , buyMoneyPostChannel_(opening_.buyMoneyPostChannel)
{
    // 1 stands for a points channel, 2 for a money channel and 0 for a free one. If both flags are
    // set, points win.
    header_.buyPostViewFlag = buyGiftPostChannel_ ? 1 : (buyMoneyPostChannel_ ? 2 : 0);
}

// Both views are made in initUI, so they are null when the page's view never loaded.
PostViewController::~PostViewController()
{
    if (activityInd_)
        activityInd_->stopAnimating();
    if (maskView_)
        maskView_->removeFromSuperview();
}

// Works only once a shared_ptr owns the page, because shared_from_this throws before that. The
// constructor therefore cannot call it.
std::shared_ptr<PostViewController> PostViewController::self()
{
    return std::static_pointer_cast<PostViewController>(shared_from_this());
}

const std::shared_ptr<KRPostView>& PostViewController::postView()
{
    if (!postView_) {
        postView_ = KRPostView::make();
        // The first pointer points at taps_ but shares ownership with the page, so whoever keeps
        // it keeps the whole page alive. If the header is asked for before initUI, tableView_ is
        // still null here, and initUI hands the table over later with setTable.
        postView_->attach(std::shared_ptr<KRPostViewDelegate>(self(), &taps_), self(), tableView_);
    }
    return postView_;
}

// setupNav and initUI come first because the long press, the inset, the refresh header and the
// cell registrations all need what they build.
void PostViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    setupNav();
    initUI();

    replies_.attachLongPress();

    box_.attachBar(*view());
    // Only the bottom inset changes: it leaves room for the bar, so the last row can be scrolled
    // clear of it.
    ui::EdgeInsets inset = tableView_->contentInset();
    inset.bottom = PostReplyBox::kBottomBarHeight;
    tableView_->setContentInset(inset);

    registeNotification();
    setUpRefresh();

    menu_.fetchUserPm({});
    requestPostInfo();
    sharing_.getShareUrl();

    PostShareTableViewCell::registerIn(*tableView_);
    KRPostReplyCell::registerIn(*tableView_);
    KRPostSubReplyCell::registerIn(*tableView_);
}

void PostViewController::initUI()
{
    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(ui::Color::white(1));
    tableView_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table_.attach(*tableView_);
    postView()->setTable(tableView_);
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    tableView_->setTableHeaderView(postView());
    view()->addSubview(tableView_);
    separator::bottomSeparatorHidden(*tableView_);

    // The mask is added after the table and so lies over it. It stays until showPostText removes
    // it, which means a failed first load leaves it up until the page closes.
    maskView_ = std::make_shared<ui::View>(view()->bounds());
    maskView_->setBackgroundColor(ui::Color::white(1));
    maskView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    activityInd_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    activityInd_->setCenter(ui::Point{maskView_->bounds().width() / 2, maskView_->bounds().height() / 2});
    activityInd_->startAnimating();
    maskView_->addSubview(activityInd_);
    view()->addSubview(maskView_);

    // An application's page gets review buttons in place of the reward button. Other pages dress
    // the reward button, provided the header has one.
    if (opening_.opproveModel && !opening_.affiche) {
        review_.setupReviewBtnForApplication();
    } else if (const auto& prize = postView()->prizeBtn()) {
        if (auto image = gfx::Image::named(wire("打赏按钮.png")))
            prize->setBackgroundImage(*image);
        prize->setTitle(localized("打赏"));
    }
}

void PostViewController::setupNav()
{
    // Makes a new button per call, because a view can sit in one place only and the back item and
    // the left item each need their own.
    auto backButton = [] {
        auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, 8.5, 16});
        if (auto image = gfx::Image::named(wire("3.0-返回.png")))
            button->setImage(*image);
        return button;
    };
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>(backButton()));

    // Such a page is left by dismissing its whole navigation stack, not by popping, so the swipe
    // that pops is turned off and the left button calls dismissBack.
    if (opening_.showShareView) {
        if (auto navigation = navigationController())
            if (auto swipe = navigation->interactivePopGestureRecognizer())
                swipe->enabled = false;
        auto button = backButton();
        // The button ends up in the page's own navigation item, so a strong pointer in its action
        // would keep the page alive through itself.
        std::weak_ptr<PostViewController> weak = self();
        button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto page = weak.lock())
                page->dismissBack();
        });
        navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    }

    std::weak_ptr<PostViewController> weak = self();
    auto more = std::make_shared<ui::BarButtonItem>(
        gfx::Image::named(wire("更多操作_帖子_查看话题.png")).value_or(gfx::Image()),
        [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->menu_.managerBtnClicked();
        });
    navigationItem().setRightBarButtonItem(more);

    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    // A screen 414 wide gets size 18 and one 375 wide gets 17; exactly 400 still gets 17.
    label->setFont(gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 18 : 17));
    label->setUserInteractionEnabled(true);
    // opproveChannel decides first, so fmChannel matters only without it, and then leaves the
    // title empty.
    if (opening_.opproveChannel)
        label->setText(localized(opening_.affiche ? "公告详情" : "认证详情"));
    else if (!opening_.fmChannel)
        label->setText(localized("查看话题"));
    navigationItem().setTitleView(label);
}

void PostViewController::dismissBack()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

void PostViewController::requestPostInfo()
{
    if (postID_.empty())
        postID_ = "-1";
    // Each request takes the next number and its callback carries it along. The callback holds a
    // bare pointer to the page, so it must not run after the page is gone.
    const unsigned serial = ++postInfoSerial_;
    ActionRequest::send(requestScope(), postactions::FetchPostInfo{postID_},
        [this, serial](
            const ActionResult<postactions::PostInfo>& result) { postInfoArrived(serial, result); });
}

// Say requests 1 and 2 are under way. If 2 arrives first, the applied serial becomes 2 and answer
// 1 is dropped, since 1 < 2. If 2 fails in transfer, the applied serial stays 0 and answer 1 is
// still shown. If 1 arrives first, it is shown and then replaced by 2.
void PostViewController::postInfoArrived(unsigned serial, const ActionResult<postactions::PostInfo>& result)
{
    // A reply overtaken by a newer one that already arrived changes nothing.
    if (serial < appliedPostInfoSerial_)
        return;
    // A transfer that failed leaves the newest reply's place to a later one.
    if (!result.error())
        appliedPostInfoSerial_ = serial;
    // Ends the refresh for success and failure alike. A dropped answer returns before this, but
    // the newer one that overtook it has already been here.
    if (tableView_)
        if (auto header = kits::refreshHeader(*tableView_))
            header->endRefreshing();
    if (result.isDone())
        applyPostInfo(result.data());
    else
        postInfoFailed(result);
}

// Sends no request itself: the refresh header's action does, so the reader sees the spinner for
// reloads started by code too.
void PostViewController::updateData()
{
    if (!tableView_)
        return;
    if (auto header = kits::refreshHeader(*tableView_))
        header->beginRefreshing();
}

// Takes its own copy of the answer because it moves lists out of it. Whatever is still needed for
// the layout goes on in `shown` at the end, so a field moved here must not be read later.
void PostViewController::applyPostInfo(postactions::PostInfo info)
{
    niminUser_ = info.niminUser;
    k_status_ = info.k_status;
    auth_status_ = info.auth_status;
    header_.music = info.music;
    UpPostId_ = info.UpPostId;
    DownPostId_ = info.DownPostId;
    opproveArr_ = std::move(info.opproveArr);
    postView()->setOpproveTagArray(opproveArr_);
    // An answer that says nothing about the sale keeps the flags from the opening or an earlier
    // answer. One that does sets both flags, so at most one of them stays true.
    if (info.sale != postactions::PostInfo::Sale::Unsaid) {
        buyGiftPostChannel_ = info.sale == postactions::PostInfo::Sale::Points;
        buyMoneyPostChannel_ = info.sale == postactions::PostInfo::Sale::Money;
    }
    // Read after the flags are updated; taken earlier it would describe the channel as it was
    // opened.
    const bool paidChannel = buyGiftPostChannel_ || buyMoneyPostChannel_;

    replies_.replaceRows(std::move(info.replies), info.totalReply);

    post_ = info.post;
    menu_.postRead(std::move(info.flagArray), info.slidePicture);
    pm_ = info.pm;
    praiseUsers_ = std::move(info.praiseUsers);

    sharing_.cachePindaoKind();

    // Without a bought field the header keeps its earlier purchase state.
    if (info.bought) {
        if (paidChannel)
            header_.buyPostViewFlag = buyGiftPostChannel_ ? 1 : 2;
        header_.haveBuyPost = *info.bought;
    }
    if (KRAppSetting::standardSetting()->isOpenPostTradingAuth() && buyMoneyPostChannel_)
        header_.openTradingAuth = true;

    sharing_.requestPraise();
    // Rewards are asked for only in a channel that sells its posts neither for points nor for
    // money.
    if (!buyGiftPostChannel_ && !buyMoneyPostChannel_)
        money_.requestReward();
    tableView_->reloadData();

    // A done answer has to carry a post, as its fields are read from here on. An id that is no
    // number is logged as 0, and a missing title as an empty one.
    PVHistory::addPVLog(PVHistory::getPostLog(std::atoll(post_->postId.c_str()), post_->title.value_or("")));

    if (info.hlink) {
        hlink_ = true;
        sharing_.postIsWebPage(info.hlinkShareDesc);
        // A paid post not bought shows its preview as text.
        if (!paidChannel || info.bought.value_or(false)) {
            header_.richText = true;
            header_.webContent = info.text;
        }
    }

    // Set before the layout is finished, so a reload that fails in the meantime does not close the
    // page.
    loaded_ = true;
    // A long text is laid out a slice per turn before it is sized, so the page keeps answering
    // meanwhile; a newer reply drops the work for this one.
    auto shown = std::make_shared<postactions::PostInfo>(std::move(info));
    // The callback owns the answer until the layout is done, but holds the page weakly, so long
    // work does not keep a closed page alive.
    std::weak_ptr<PostViewController> weak = self();
    postTextLayout_ = KRCoreTextGetSize::layOutLongTexts(shown->elements, [weak, shown] {
        if (auto page = weak.lock())
            page->showPostText(*shown);
    });
}

void PostViewController::showPostText(postactions::PostInfo& info)
{
    postTextLayout_ = nullptr;
    // The heights must be in the elements before these move into header_ below; after that
    // info.elements is spent.
    KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        info.elements, KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(info.post->imageWHs));
    postView()->setFrame(ui::Rect{0, 0, view()->bounds().width(), 100});
    header_.post = post_;
    header_.elements = std::move(info.elements);
    postView()->configure(header_);

    // The bar holds the live counters from now on, and viewWillDisappear reads them back from it
    // for the opener.
    const auto& zanView = box_.zanView();
    zanView->setReplyNum(post_->replyNum);
    zanView->zanNum = post_->zan;
    zanView->colloctBtn()->setSelected(post_->isCollect());

    // The answer comes later, so the bar is fetched again inside the callback. Only a yes changes
    // the button; a no leaves it as it is.
    ActionRequest::send(requestScope(), KRPraise::IsPraised{postID_, BrintUtil::getUdidStr(), 1},
        [this](const ActionResult<bool>& praised) {
            const auto& zanView = box_.zanView();
            if (praised.data() && zanView && zanView->zanBtn)
                zanView->zanBtn->setSelected(true);
        });

    activityInd_->stopAnimating();
    maskView_->removeFromSuperview();

    // Called here and in viewDidAppear, because the post may be ready before or after the page has
    // appeared.
    sharing_.showShareView();
    menu_.postShown();
    postView()->updateData();
    if (k_status_ == kCertificationChannel)
        review_.setupReviewBtnForStatus();
}

void PostViewController::postInfoFailed(const ActionResult<postactions::PostInfo>& result)
{
    showToast(postactions::postInfoFailureText(result));
    closeAfterFailure();
}

void PostViewController::closeAfterFailure()
{
    // Only a page that never showed its post goes; a failed reload keeps what is on screen.
    if (loaded_ || !navigationController())
        return;
    // Here the page is held strongly and lives until the timer fires. The reader may have left by
    // then, so the navigation controller is looked up again and a null one ends the matter.
    auto page = self();
    base::after(1.5, [page] {
        auto navigation = page->navigationController();
        if (!navigation)
            return;
        // With fewer than two pages on the stack there is nothing to pop back to, so the whole
        // stack is dismissed.
        if (navigation->viewControllers().size() < 2)
            navigation->dismissViewController(true);
        else
            navigation->popViewController(true);
    });
}

void PostViewController::showToast(const std::string& text)
{
    Praise::hudShowTextOnly(text, std::static_pointer_cast<ui::ViewController>(self()));
}

// Shows another post on the same page. The old post stays visible until the new answer arrives,
// after which a late answer for the old id is dropped by its serial.
void PostViewController::hostLoadPost(const std::string& postId)
{
    postID_ = postId;
    requestPostInfo();
}

void PostViewController::registeNotification()
{
    std::weak_ptr<PostViewController> weak = self();
    auto& center = base::NotificationCenter::defaultCenter();
    // The helper captures by reference because it runs only within this method. The observer it
    // registers lives longer, so it copies the weak pointer and does nothing once the page is
    // gone.
    auto reload = [&](const char* name) {
        observers_.push_back(center.addObserver(name, [weak](const base::Notification&) {
            if (auto page = weak.lock())
                page->updateData();
        }));
    };
    taps_.observe();
    reload("HNPPaySuccessVCNotification");
    reload(NotifyNames::kUserLoginStatus);
    // The review's reason sheet keeps above the keyboard.
    auto onKeyboard = [&](const char* name, void (PostReview::*act)(const base::Json&)) {
        observers_.push_back(center.addObserver(name, [weak, act](const base::Notification& note) {
            if (auto page = weak.lock())
                (page->review_.*act)(note.userInfo);
        }));
    };
    onKeyboard(ui::Keyboard::kWillShow, &PostReview::keyboardWasShown);
    onKeyboard(ui::Keyboard::kWillHide, &PostReview::keyboardWillBeHidden);
}

void PostViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    if (tableView_)
        tableView_->reloadData();
}

void PostViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    sharing_.showShareView();
}

void PostViewController::viewWillDisappear(bool animated)
{
    KRViewController::viewWillDisappear(animated);
    // Counters of a post that never loaded would zero the opener's row: only a loaded post reports.
    const auto& zanView = box_.zanView();
    if (auto opener = opening_.delegate.lock(); opener && post_ && zanView && !postDeleted_) {
        // Just these three fields are filled in; the opener must not take the rest of this object
        // for the post. Praise and reply counts come from the bar, which has followed the reader's
        // actions since the post was loaded.
        Post counters;
        counters.readNum = post_->readNum;
        counters.zan = zanView->zanNum;
        counters.replyNum = zanView->replyNum();
        opener->postViewController(*this, opening_.index, counters);
    }
    review_.removeViews();
    KRAudioPlayerManger::sharedKRAudioPlayerManger().stopPlay();
}

void PostViewController::viewDidDisappear(bool animated)
{
    KRViewController::viewDidDisappear(animated);
    // Something may have put the HUD up again while the page was leaving.
    kits::ProgressHUD::dismiss();
}

// Each part is cast to the role's type before it becomes void*, because a base can lie at another
// address than its object and the caller can only cast back to the role. A role no part plays
// gives null.
void* PostViewController::screenPart(const std::type_info& role)
{
    if (role == typeid(GZPurchaseToolPage))
        return static_cast<GZPurchaseToolPage*>(&money_);
    if (role == typeid(web::BridgeShareHiding))
        return static_cast<web::BridgeShareHiding*>(&sharing_);
    if (role == typeid(PostViewVcReplyBoxViewHost))
        return static_cast<PostViewVcReplyBoxViewHost*>(&box_);
    return nullptr;
}

void PostViewController::back()
{
    FirstScreen::leave(*this);
}

// ---- The parts' page --------------------------------------------------------------------------

void PostViewController::hostHeaderChanged()
{
    // The header is still the same view; setting it again is how the table learns that it changed.
    if (tableView_)
        tableView_->setTableHeaderView(postView());
}

std::optional<std::string> PostViewController::hostReviewCaption(const std::string& current) const
{
    // An application's page names its reason where the rewarders would be counted.
    if (opening_.opproveModel)
        return opening_.opproveModel->reasonText();
    // A certification post's label tells its review (a rejection's reason).
    if (k_status_ == kCertificationChannel && !opening_.affiche)
        return current;
    return std::nullopt;
}

// True means the review dialog has taken the tap. A tap before the post has loaded, or on a post
// without pm, gives false.
bool PostViewController::hostPrizeTapReviews()
{
    if (!opening_.opproveChannel || opening_.affiche || !post_ || post_->pm.is_null())
        return false;
    review_.showDialog();
    return true;
}

// Built anew on each call, so the parts see the sale flags as the latest answer left them.
PostPageHost::Channel PostViewController::hostChannel() const
{
    return {opening_.kindId, buyGiftPostChannel_, buyMoneyPostChannel_, header_.music != nullptr, hlink_,
        opening_.opproveChannel};
}

void PostViewController::hostPostDeleted()
{
    // The opener drops the row, so the index now names another post: no counters go back.
    postDeleted_ = true;
    // The flag above must be set before back(), since leaving runs viewWillDisappear, which checks
    // it. If the opener is gone, the page still closes.
    if (auto opener = opening_.delegate.lock())
        opener->postViewControllerDeleteWithIndex(*this, opening_.index);
    back();
}
