#include "channels/home/ChannelHomeViewController.h"

#include "audio/public/EWAudioStreamer.h"
#include "channeladmin/public/ChannelPostEntry.h"
#include "channels/home/EditChannelTabViewController.h"
#include "channels/home/PindaoHomeTopCell.h"
#include "channels/home/PindaoThemeTitleView.h"
#include "me/public/PVHistory.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "models/channels/ChannelActions.h"
#include "models/posts/PostActions.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/app/ChannelKind.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kHomePinnedCellId = "PindaoHomeTopCell";
const ui::Color kHomeBarIconColour = ui::Color::rgb(87, 95, 103);

bool pinnedTitleEmpty(const Post& post)
{
    return !post.title || post.title->empty();
}

} // namespace

std::shared_ptr<ChannelHomeViewController> ChannelHomeViewController::self()
{
    return std::static_pointer_cast<ChannelHomeViewController>(sharedController());
}

const KrvUserPm* ChannelHomeViewController::userPm() const
{
    return shared().permission.current(BrintUtil::getUdidStr());
}

std::string ChannelHomeViewController::localizedStartingOrder() const
{
    return localized(startingOrderKey());
}

// ---- Load ------------------------------------------------------------------------------------

void ChannelHomeViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    themeTitleStr_ = localizedStartingOrder();
    nePostListStr_ = themeTitleStr_;
    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb(243, 243, 245));
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;

    buildTitleView();
    const double width = ui::Screen::main().bounds().width();
    headerView_ = std::make_shared<HNPCircleHeaderView>(ui::Rect{0, 0, width, kHeaderHeight});
    headerView_->delegate = std::static_pointer_cast<HNPCircleHeaderViewDelegate>(self());
    headerView_->pindaoId = kindId_;
    table->setTableHeaderView(headerView_);
    if (showLeftMsgBtn_)
        HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
            ScreenRouter::shared().open(
                routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
        });

    itemCreat_ = makeCreateItem();
    // The public page shows the control once the viewer's permission allows it.
    if (isCircleHome())
        navigationItem().setRightBarButtonItem(itemCreat_);

    registerCells(*table);
    table->registerClass<PindaoHomeTopCell>(kHomePinnedCellId);
    addLongPress();
    setUpRefresh();
    getCacheData();
    getUserPm();
    request();
    requestPostList();
    loader_->start();
}

std::shared_ptr<ui::BarButtonItem> ChannelHomeViewController::makeCreateItem()
{
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 35});
    auto button = ui::Button::make(ui::ButtonType::Custom, ui::Rect{10, 0, 32, 32});
    if (auto image = gfx::Image::named("o_right_post_btn.png"))
        button->setImage(Tint::imageWithTintColor(*image, kHomeBarIconColour));
    std::weak_ptr<ChannelHomeViewController> weak = self();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->clickedCreatePostBtn();
    });
    holder->addSubview(button);
    return std::make_shared<ui::BarButtonItem>(holder);
}

void ChannelHomeViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    request();
    if (showLeftMsgBtn_)
        HNPMsgLeftTopBtn::screenWillAppear(*this);
    // Another member's permission never shows its controls.
    if (!userPm())
        applyPermission(nullptr);
}

void ChannelHomeViewController::viewDidAppear(bool animated)
{
    KRTableViewController::viewDidAppear(animated);
    postList_.clear();
    requestPostList();
}

void ChannelHomeViewController::back()
{
    FirstScreen::leave(*this);
}

// ---- Channel record --------------------------------------------------------------------------

std::string ChannelHomeViewController::pindaoHomeUrlCacherStr() const
{
    return channelRecordKey(kindId_.empty() ? "0" : kindId_);
}

void ChannelHomeViewController::getCacheData()
{
    showData(cachedChannelRecord(kindId_.empty() ? "0" : kindId_).value_or(base::Json()));
}

void ChannelHomeViewController::request()
{
    // The key is taken now: the record belongs to the member who asked for it.
    ActionRequest::send(requestScope(), channelactions::FetchChannelRecord{kindId_.empty() ? "0" : kindId_},
        [this, key = pindaoHomeUrlCacherStr()](const ActionResult<channelactions::ChannelRecord>& result) {
            if (!result.isDone())
                return;
            KRVUrlCacher().insertUrlStr(key, result.data().reply);
            if (key == pindaoHomeUrlCacherStr())
                showData(result.data().reply);
        });
}

void ChannelHomeViewController::showData(const base::Json& record)
{
    const bool hadRecord = channelRecord_.has_value();
    channelRecord_ = ChannelHomeRecord::modelWithDict(record);
    // The sections come and go with the record. A record answered after the pinned posts and the
    // first page would otherwise leave them unseen until some later reload.
    if (channelRecord_.has_value() != hadRecord)
        tableView()->reloadData();
    if (headerView_)
        headerView_->updateWithdic(channelRecord_ ? channelRecord_->record : base::Json());
    if (!channelRecord_ || !channelRecord_->name)
        return;
    PVHistory::addPVLog(
        PVHistory::getPindaoLog(base::longLongValue(base::Json(kindId_)), *channelRecord_->name));
}

// ---- Permission ------------------------------------------------------------------------------

void ChannelHomeViewController::getUserPm()
{
    const std::string identity = BrintUtil::getUdidStr();
    ActionRequest::send(
        requestScope(), FetchUserPm{identity}, [this, identity](const ActionResult<KrvUserPm>& result) {
            if (!result.isDone())
                return;
            shared().permission.store(result.data(), identity);
            if (const KrvUserPm* pm = userPm())
                applyPermission(pm);
        });
}

void ChannelHomeViewController::applyPermission(const KrvUserPm* pm)
{
    if (headerView_ && headerView_->editBtn())
        headerView_->editBtn()->setHidden(!pm || !channelhome::editButtonShows(*pm, kindId_));
    permissionChanged(pm);
}

void ChannelHomeViewController::permissionChanged(const KrvUserPm*)
{
}

// ---- Refresh and pages -----------------------------------------------------------------------

void ChannelHomeViewController::setUpRefresh()
{
    const std::string action = channelhome::actionForTitle(orders(), themeTitleStr_);
    loader_ = std::make_unique<PageLoader>(
        action, [this](long begin) { return channelhome::pageParameters(kindId_, begin); },
        channelhome::postListCacheKey(kindId_),
        PageLoader::Rows{[this] { return static_cast<long>(nePostList_.size()); },
            [this] {
                nePostListMade_ = true;
                nePostList_.clear();
                opproveArray_.clear();
            },
            [this](const base::Json& item) { appendPage(item); }},
        PageLoader::Options{.showsNoMoreData = true,
            .showsPlaceholder = false,
            .shortPage = PageLoader::Options::ShortPage::EndsList,
            .writesCache =
                [this](const base::Json& reply) {
                    return channelhome::writesListCache(themeTitleStr_, localizedStartingOrder(), reply);
                },
            .onReply
            = [this](const base::Json& reply, bool succeeded) { handlePageReply(reply, succeeded); }});
    loader_->attach(tableView());
}

void ChannelHomeViewController::appendPage(const base::Json& item)
{
    nePostListMade_ = true;
    base::Json page = {{"list", base::Json::array({item})}};
    PostLockedSQL store;
    channelhome::PostPage posts
        = channelhome::postsFromReply(page, channelhome::readMarksFrom(store), !fillingFromCache_);
    for (size_t i = 0; i < posts.posts.size(); ++i) {
        nePostList_.push_back(posts.posts[i]);
        opproveArray_.push_back(
            i < posts.tags.size() ? posts.tags[i] : std::vector<KRVMineOpproveTagModel>{});
    }
}

void ChannelHomeViewController::handlePageReply(const base::Json& reply, bool succeeded)
{
    nePostListMade_ = true;
    if (themBtn_)
        themBtn_->setEnabled(true);
    const bool picked = isClickedThemeTitle_;
    isClickedThemeTitle_ = false;
    if (succeeded) {
        nePostListStr_ = themeTitleStr_;
        if (picked)
            scrollAfterOrderPick();
    }
    pageReplied(reply, succeeded);
}

void ChannelHomeViewController::turnLoaderToOrder()
{
    loader_->setAction(channelhome::actionForTitle(orders(), themeTitleStr_));
}

// ---- Order menu ------------------------------------------------------------------------------

void ChannelHomeViewController::clickedThemeTitleBtn()
{
    base::Json items = base::Json::array();
    for (const auto& order : orders())
        items.push_back({{"title", localized(order.titleKey)}, {"image", ""}});
    auto menu = std::make_shared<PindaoThemeTitleView>(
        items, std::static_pointer_cast<PostManagerViewDelegate>(self()));
    themeTitleManagerView_ = menu;
    menu->show();
    imageVAnimationWithFlag(true);
}

void ChannelHomeViewController::imageVAnimationWithFlag(bool up)
{
    rotation_ = up;
    if (!iv_)
        return;
    ui::View::animate(0.25, [arrow = iv_, up] {
        arrow->setTransform(up ? gfx::AffineTransform::rotation(M_PI) : gfx::AffineTransform::identity());
    });
}

void ChannelHomeViewController::BgBtnClick()
{
    if (rotation_)
        imageVAnimationWithFlag(false);
}

void ChannelHomeViewController::postManagerView(PostManagerView& view, const std::string& selectedButtonTitle)
{
    auto orderMenu = themeTitleManagerView_.lock();
    if (!orderMenu || &view != orderMenu.get())
        return;
    imageVAnimationWithFlag(false);
    isClickedThemeTitle_ = true;
    themeTitleStr_ = selectedButtonTitle;
    turnLoaderToOrder();
    loadPickedOrder();
    if (themBtn_) {
        themBtn_->setEnabled(false);
        base::after(kThemeButtonDelay, requestScope().guard([this] {
            if (themBtn_)
                themBtn_->setEnabled(true);
        }));
    }
}

// ---- Pinned posts ----------------------------------------------------------------------------

void ChannelHomeViewController::requestPostList()
{
    if (kindId_.empty() && isCircleHome())
        return;
    ActionRequest::send(requestScope(), channelactions::FetchPinnedPosts{kindId_, QuilTools::getApp_kind()},
        [this](const ActionResult<base::Json>& result) { handlePinnedReply(result); });
}

void ChannelHomeViewController::handlePinnedReply(const ActionResult<base::Json>& result)
{
    const base::Json& reply = result.data();
    // A reply whose list is no list keeps the pinned posts held.
    if (result.isDone() && PageLoader::usableList(reply)) {
        PostLockedSQL store;
        postList_ = channelhome::postsFromReply(reply, channelhome::readMarksFrom(store), false).posts;
    }
    tableView()->reloadData();
}

// ---- Table -----------------------------------------------------------------------------------

long ChannelHomeViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return channelRecord_ ? 3 : 0;
}

long ChannelHomeViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    switch (section) {
    case kFansSection:
        return 1;
    case kPinnedSection:
        return channelhome::pinnedRowCount(static_cast<long>(postList_.size()));
    case kPostSection:
        // The stored first page shows until the network answers.
        if (!nePostListMade_) {
            nePostListMade_ = true;
            fillingFromCache_ = true;
            loader_->loadCache();
            fillingFromCache_ = false;
        }
        return static_cast<long>(nePostList_.size());
    default:
        return 0;
    }
}

std::shared_ptr<Post> ChannelHomeViewController::postAt(long section, long row) const
{
    const auto& list = section == kPinnedSection ? postList_ : nePostList_;
    if ((section != kPinnedSection && section != kPostSection) || row < 0
        || row >= static_cast<long>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row)];
}

std::shared_ptr<ui::TableViewCell> ChannelHomeViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section == kFansSection)
        return fansCell(tableView);
    if (indexPath.section == kPostSection)
        return postCell(tableView, indexPath.row);
    auto cell
        = std::dynamic_pointer_cast<PindaoHomeTopCell>(tableView.dequeueReusableCell(kHomePinnedCellId));
    if (!cell)
        cell = std::make_shared<PindaoHomeTopCell>(ui::TableViewCellStyle::Default, kHomePinnedCellId);
    cell->setCircle(isCircleHome());
    auto post = postAt(kPinnedSection, indexPath.row);
    const Post empty;
    const Post& shown = post ? *post : empty;
    cell->title()->setText(shown.title.value_or(""));
    cell->title()->setTextColor(shown.isLocked ? ui::Color::rgb(137, 137, 137) : ui::Color::black());
    cell->setHidden(pinnedTitleEmpty(shown));
    const long rows = channelhome::pinnedRowCount(static_cast<long>(postList_.size()));
    cell->lineImgView()->setHidden(indexPath.row == rows - 1);
    return cell;
}

double ChannelHomeViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case kFansSection:
        return fansRowHeight();
    case kPinnedSection:
        return pinnedRowHeight();
    default:
        auto post = postAt(kPostSection, indexPath.row);
        return post ? postRowHeight(*post) : 0;
    }
}

double ChannelHomeViewController::heightForHeaderInSection(ui::TableView&, long)
{
    return 0.01;
}

double ChannelHomeViewController::heightForFooterInSection(ui::TableView&, long section)
{
    return section == kPinnedSection && !postList_.empty() ? 8 : 0.01;
}

void ChannelHomeViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, false);
    if (indexPath.section == kFansSection) {
        ScreenRouter::shared().open("PindaoFansViewController", {{"kind_id", kindId_}}, sharedController());
        return;
    }
    auto post = postAt(indexPath.section, indexPath.row);
    if (!post)
        return;
    if (indexPath.section == kPinnedSection) {
        post->recordLocked();
        tableView.reloadData();
        if (post->postId.empty())
            return;
    }
    openPost(post, indexPath.row, indexPath.section == kPinnedSection);
}

void ChannelHomeViewController::openPost(const std::shared_ptr<Post>& post, long row, bool pinned)
{
    openedFromPinned_ = pinned;
    // The music streamer learns the post comes from a list, whatever its channel.
    auto& streamer = EWAudioStreamer::shareManager();
    streamer.setJumpFromHomePage(true);
    streamer.setVoiceChannel(true);
    streamer.setPostId(post->postId);
    // A pinned row opens the post page itself, never a web address.
    KRPostJumpTool::intoPage(post->postId, kindId_, row,
        std::static_pointer_cast<PostViewControllerDelegate>(self()), sharedController(),
        pinned ? std::string() : post->postUrl, buyMoneyPostChannel_, buyGiftPostChannel_);
}

void ChannelHomeViewController::postViewController(ui::ViewController&, long index, const Post& post)
{
    auto row = postAt(openedFromPinned_ ? kPinnedSection : kPostSection, index);
    if (!row)
        return;
    row->readNum = post.readNum;
    row->zan = post.zan;
    row->replyNum = post.replyNum;
    tableView()->reloadData();
}

void ChannelHomeViewController::postViewControllerDeleteWithIndex(ui::ViewController&, long index)
{
    const long section = openedFromPinned_ ? kPinnedSection : kPostSection;
    if (!postAt(section, index))
        return;
    if (openedFromPinned_) {
        postList_.erase(postList_.begin() + index);
        requestPostList();
    } else {
        nePostList_.erase(nePostList_.begin() + index);
        if (index < static_cast<long>(opproveArray_.size()))
            opproveArray_.erase(opproveArray_.begin() + index);
    }
    tableView()->reloadData();
}

// ---- Long press and the moderator menu -------------------------------------------------------

void ChannelHomeViewController::addLongPress()
{
    longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress_->minimumPressDuration = kLongPressDuration;
    longPress_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self()));
    longPress_->addTarget([this](ui::GestureRecognizer& recognizer) { gestureLongPress(recognizer); });
    tableView()->addGestureRecognizer(longPress_);
}

void ChannelHomeViewController::gestureLongPress(ui::GestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::GestureState::Began)
        return;
    auto table = tableView();
    shared().lastLongPress = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    const auto& pressed = shared().lastLongPress;
    if (!pressed || pressed->section == kFansSection)
        return;
    // The post under the finger: the rows may change before the menu opens or its choice is made.
    const bool pinnedRow = pressed->section == kPinnedSection;
    std::shared_ptr<Post> post = postAt(pressed->section, pressed->row);
    if (const KrvUserPm* pm = userPm()) {
        showMenuFor(*pm, post, pinnedRow);
        return;
    }
    const std::string identity = BrintUtil::getUdidStr();
    ActionRequest::send(requestScope(), FetchUserPm{identity},
        [this, identity, post, pinnedRow](const ActionResult<KrvUserPm>& result) {
            if (!result.isDone())
                return;
            shared().permission.store(result.data(), identity);
            if (const KrvUserPm* pm = userPm())
                showMenuFor(*pm, post, pinnedRow);
        });
}

void ChannelHomeViewController::showTabPostManagerView(const KrvUserPm& pm, bool pinnedRow)
{
    const auto& pressed = shared().lastLongPress;
    if (!pressed)
        return;
    showMenuFor(pm, postAt(pinnedRow ? kPinnedSection : kPostSection, pressed->row), pinnedRow);
}

long ChannelHomeViewController::rowOf(const Post& post, bool pinned) const
{
    const auto& list = pinned ? postList_ : nePostList_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &post)
            return static_cast<long>(i);
    // A refetch brings new copies of the same posts.
    if (post.postId.empty())
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->postId == post.postId)
            return static_cast<long>(i);
    return -1;
}

void ChannelHomeViewController::showMenuFor(
    const KrvUserPm& pm, const std::shared_ptr<Post>& pressed, bool pinnedRow)
{
    if (nePostList_.empty() || !pressed)
        return;
    const long row = rowOf(*pressed, pinnedRow);
    if (row < 0)
        return;
    auto post = postAt(pinnedRow ? kPinnedSection : kPostSection, row);
    menuPost_ = MenuPost{post, pinnedRow};
    const base::Json items
        = channelhome::menuItems(channelhome::longPressMenuKeys(pm, kindId_, pinnedRow, post->flag));
    auto menu = std::make_shared<TabPostManagerView>(
        items, std::static_pointer_cast<TabPostManagerViewDelegate>(self()));
    // Centred on the screen, then 100 wider.
    const ui::Rect screen = ui::Screen::main().bounds();
    ui::Rect frame = menu->viewFrame;
    frame.origin.x = (screen.width() - frame.width()) / 2;
    frame.origin.y = (screen.height() - frame.height()) / 2;
    frame.size.width += 100;
    menu->viewFrame = frame;
    menu->setFrame(frame);
    menu->show();
    postMenu_ = menu;
}

void ChannelHomeViewController::tabPostManagerView(
    TabPostManagerView&, const std::string& selectedButtonTitle)
{
    // The post the menu was opened for, where it is now; one gone from its list gets nothing.
    if (!menuPost_)
        return;
    const bool pinned = menuPost_->pinned;
    const long row = rowOf(*menuPost_->post, pinned);
    if (row < 0)
        return;
    auto post = postAt(pinned ? kPinnedSection : kPostSection, row);
    if (selectedButtonTitle == localized("置顶")) {
        setPostTop(post);
    } else if (selectedButtonTitle == localized("取消置顶")) {
        cancelPostTop(post);
    } else if (selectedButtonTitle == localized("删除")) {
        heldForDelete_ = post;
        deleteAlert_ = ui::AlertView::make(localized("提示"), localized("确定要删除该记录?"),
            std::static_pointer_cast<ui::AlertViewDelegate>(self()), localized("取消"), {localized("确定")});
        deleteAlert_->show();
    } else if (selectedButtonTitle == localized("查看")) {
        openedFromPinned_ = pinned;
        KRPostJumpTool::intoPage(post->postId, row,
            std::static_pointer_cast<PostViewControllerDelegate>(self()), sharedController(), post->postUrl);
    } else if (selectedButtonTitle == localized("收藏")) {
        postactions::send(requestScope(), postactions::Collect{post->postId, post->uid, BrintUtil::getUdidStr(), 1},
            [this](const ActionResult<std::string>& result) {
                Praise::hudShowTextOnly(postactions::toldText<postactions::Collect>(result), sharedController());
            });
    } else if (selectedButtonTitle == localized("举报")) {
        report_ = std::make_shared<ReportPost>(post->postId, post->uid.empty() ? "0" : post->uid, "1",
            std::static_pointer_cast<ReportPostDelegate>(self()));
        report_->startReport();
    }
}

void ChannelHomeViewController::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    if (!deleteAlert_ || &alert != deleteAlert_.get())
        return;
    deleteAlert_.reset();
    if (buttonIndex != 0 && heldForDelete_)
        deletePost(heldForDelete_->postId);
}

void ChannelHomeViewController::toast(const std::string& text)
{
    Praise::hudShowTextOnly(text, view());
}

void ChannelHomeViewController::changeFlag(const std::string& postId, int32_t (*change)(int32_t))
{
    for (auto* list : {&postList_, &nePostList_})
        for (auto& post : *list)
            if (post->postId == postId)
                post->flag = change(post->flag);
}

void ChannelHomeViewController::setPostTop(const std::shared_ptr<Post>& post)
{
    const std::string postId = post->postId;
    ActionRequest::send(requestScope(), postactions::SetPostFlag{BrintUtil::getUdidStr(), postId, 1, true},
        [this, postId](const ActionResult<ActionNone>& result) {
            // Only a pin the service made changes the post.
            if (!result.isDone()) {
                toast(failureText(result));
                return;
            }
            toast(localized("置顶成功"));
            changeFlag(postId, channelhome::flagAfterPin);
            requestPostList();
        });
}

void ChannelHomeViewController::cancelPostTop(const std::shared_ptr<Post>& post)
{
    const std::string postId = post->postId;
    ActionRequest::send(requestScope(), postactions::SetPostFlag{BrintUtil::getUdidStr(), postId, 1, false},
        [this, postId](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                toast(failureText(result));
                return;
            }
            toast(localized("取消置顶成功"));
            changeFlag(postId, channelhome::flagAfterUnpin);
            if (postList_.size() == 1) {
                postList_.clear();
                tableView()->reloadData();
            } else {
                requestPostList();
            }
        });
}

void ChannelHomeViewController::deletePost(const std::string& postId)
{
    const std::string uid = heldForDelete_ && heldForDelete_->postId == postId ? heldForDelete_->uid : "0";
    ActionRequest::send(requestScope(), postactions::DeletePost{postId, uid},
        [this, postId](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg("", failureText(result));
                return;
            }
            removePost(postId);
        });
}

void ChannelHomeViewController::removePost(const std::string& postId)
{
    for (size_t i = nePostList_.size(); i-- > 0;) {
        if (nePostList_[i]->postId != postId)
            continue;
        nePostList_.erase(nePostList_.begin() + static_cast<long>(i));
        if (i < opproveArray_.size())
            opproveArray_.erase(opproveArray_.begin() + static_cast<long>(i));
    }
    const size_t pinned = postList_.size();
    std::erase_if(postList_, [&](const std::shared_ptr<Post>& post) { return post->postId == postId; });
    tableView()->reloadData();
    if (postList_.size() != pinned)
        requestPostList();
}

// ---- Entries ---------------------------------------------------------------------------------

void ChannelHomeViewController::editBtnClick()
{
    EditChannelTabViewController::requestPindaoInfo(*this, kindId_, "编辑频道");
}

void ChannelHomeViewController::clickedCreatePostBtn()
{
    ChannelPostEntry::Channel channel;
    channel.kindId = kindId_;
    channel.record = channelRecord_ ? channelRecord_->record : base::Json();
    channel.buyMoneyPostChannel = buyMoneyPostChannel_;
    channel.buyGiftPostChannel = buyGiftPostChannel_;
    channel.circleHome = isCircleHome();
    ChannelPostEntry::clickedCreatePostBtn(*this, channel);
}
