/*
 * Shows a table of hot posts under a picture carousel and opens the post a row or picture names.
 * paging() tells the pager what to ask for and how to read a row; the pager fills the rows, and
 * the table methods read them back by index. A post page opened from a row reports to the tab by
 * that same index, so its counts or its deletion reach the list. The header view is shared with
 * the carousel, which sizes it too. Apart from the table, the followed channels are kept in
 * pindaoList_, with their counts merged in from newsList_.
 */
#include "discover/recommend/HNPHotViewController.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicManager.h"
#include "discover/DiscoverActions.h"
#include "discover/public/FirstLoadTasks.h"
#include "messaging/public/HNPMsgCacher.h"
#include "models/followed/PindaoCacher.h"
#include "uikit/controls/Praise.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/HNPExtension.h"
#include "web/Routes.h"
#include "web/routes/DiscoverRoutes.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/app/NotifyNames.h"
#include "core/net/ApiUrl.h"
#include "core/stats/DataStatisticsTool.h"
#include "core/stats/getDeviceInfo.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "kits/Analytics.h"
#include "kits/Camera.h"
#include "kits/RefreshControl.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

#include <algorithm>
#include <map>

namespace {

constexpr float kHotPictureWidth = 60;
const ui::Color kHotBackground = ui::Color::rgb(239, 239, 239);

// A usage-collector event: the localised name sent to the event log.
void collectHotEvent(const std::string& name)
{
    DataStatisticsTool::postInfoWithData(
        getDeviceInfo::defaultManager().collectEventInfoWithEventName(localized(name)), "/stat/event_data");
}

} // namespace

HNPHotViewController::HNPHotViewController(ui::TableViewStyle style)
    : KRTableViewController(style)
{
}

// The monitor is shared by the process and outlives the tab, so the closure given to it in
// setupNetWork is taken out here.
HNPHotViewController::~HNPHotViewController()
{
    net::Reachability::shared().setChangeCallback({});
}

std::shared_ptr<HNPHotViewController> HNPHotViewController::self()
{
    return sharedAs<HNPHotViewController>();
}

std::string HNPHotViewController::urlCacherStr()
{
    // The part after "#" only tells cache entries apart: two values of "app_kind" get two keys for
    // the same address. The request itself sends the kind as a parameter.
    return ApiUrl::getNewHotUrlStr() + "#tvx_kind:" + base::Bundle::main().infoString("app_kind");
}

// Read by the pager for each setting of the list. The reader and the parameter builder capture
// nothing, so they may outlive the tab.
HNPHotViewController::Paging HNPHotViewController::paging()
{
    PageLoader::Options options;
    options.showsNoMoreData = true;
    // An empty list says why: empty, or that the service could not be reached (a touch asks again).
    options.backFooter = true;
    options.failureCaptionState = std::nullopt;
    options.noMoreKeys = {"not_have", "no_have"};
    options.emptyListMessage = localized(kEmptyListMessage);
    options.failureEndDelay = kFailureEndDelay;
    // A page with no row that names a post fails: the rows shown and the cached page stay.
    options.usableItem
        = [](const base::Json& item) { return item.is_object() && Post::hasUsablePostId(item); };
    // The position to read from goes out as decimal text in "index" and the page size stays 15, so
    // a page asked for from 30 sends "30" and "15".
    return {.action = ApiUrl::getNewHotUrlStr(),
        .parameters =
            [](long begin) {
                return base::Json{{"tvx_kind", base::Bundle::main().infoString("app_kind")},
                    {"index", std::to_string(begin)}, {"size", "15"}, {"need_img", "yes"},
                    {"need_imgs", "yes"}, {"need_whs", "yes"}};
            },
        .cacheKey = urlCacherStr(),
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Post>> {
            // A row that names no post could open nothing.
            if (!Post::hasUsablePostId(item))
                return std::nullopt;
            return Post::getListPostByJson(item, kHotPictureWidth);
        },
        .options = std::move(options)};
}

// The order matters. setUpRefresh attaches the list before pager().start() fills it, setupNav
// makes the message button that setupDidLoginVc refreshes, and buildHeader makes the views without
// which applyReachability, called from setupNetWork, returns at once.
void HNPHotViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    discover::runFirstLoadTasksOnce();
    setupNav();
    setUpRefresh();
    buildHeader();
    auto table = tableView();
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(kHotBackground);
    table->registerCell(
        "HNPTiebaPostCell", [](const std::string& id) { return std::make_shared<HNPTiebaPostCell>(id); });
    addNotify();
    // Called once by hand because the observer just added hears only later changes; a user who is
    // already logged in sends none.
    setupDidLoginVc();
    setupNetWork();
    pager().start();
}

void HNPHotViewController::setupNav()
{
    msgBtn_ = HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
    });
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(base::Bundle::main().infoString("CFBundleDisplayName")));

    // The tab's own navigation item holds the button, so a strong reference in its closure would
    // keep the tab alive for ever.
    std::weak_ptr<HNPHotViewController> weak = self();
    auto search = std::make_shared<ui::BarButtonItem>(
        HNPExtension::itemWithImage(wire("搜索_new.png"), wire("搜索_new.png"), [weak] {
            if (auto tab = weak.lock())
                tab->tagClick2();
        }));
    // An item with no image and no action, one point wide, which only keeps the search button and
    // the spectrum apart.
    auto spacer
        = std::make_shared<ui::BarButtonItem>(HNPExtension::itemWithImage("", "", nullptr, {0, 0, 1, 0}));
    spectrum_ = MusicSpectrumView::make({0, 0, 20, 20});
    spectrum_->setDelegate(sharedAs<MusicSpectrumViewDelegate>());
    spectrum_->setSpectrumHidden(EWAudioStreamer::shareManager().isPlaying());
    navigationItem().setRightBarButtonItems({search, spacer, std::make_shared<ui::BarButtonItem>(spectrum_)});
}

void HNPHotViewController::tagClick2()
{
    auto search = ScreenRouter::shared().make(routes::kSearch, base::Json::object());
    auto nav = navigationController();
    // Without a search page from the router, or outside a navigation stack, the tap does nothing.
    if (!search || !nav)
        return;
    search->view()->setBackgroundColor(kHotBackground);
    nav->pushViewController(search, true);
}

void HNPHotViewController::setUpRefresh()
{
    std::weak_ptr<HNPHotViewController> weak = self();
    // Each pull asks the carousel again beside the list's page.
    auto table = tableView();
    // slideView_ is still null when this closure is made; buildHeader sets it later in
    // viewDidLoad, before a pull can happen. The closure reads the member at the time of the pull
    // and so finds the carousel.
    auto header = RefreshControls::installStateHeader(*table, [weak] {
        if (auto tab = weak.lock()) {
            tab->pager().refresh();
            tab->slideView_->requestData();
        }
    });
    auto footer = RefreshControls::installBackFooter(*table, [weak] {
        if (auto tab = weak.lock()) {
            tab->pager().loadMore();
            tab->slideView_->requestData();
        }
    });
    // Lets the pager reach the table without owning it. Once the table is gone, scrollView() gives
    // null and reloadData() does nothing.
    struct TableList final : PagedListView {
        std::weak_ptr<ui::TableView> table;
        std::shared_ptr<ui::ScrollView> scrollView() const override { return table.lock(); }
        void reloadData() override
        {
            if (auto list = table.lock())
                list->reloadData();
        }
    };
    auto list = std::make_unique<TableList>();
    list->table = table;
    pager().attach(std::move(list), header, footer);
}

// Builds the header as one view with the carousel and the hidden network bar in it, both starting
// at y 0. applyReachability later moves the carousel down to make room for the bar.
void HNPHotViewController::buildHeader()
{
    const double width = ui::Screen::main().size().width;
    const double height = width * HotDotSlideView::kBannerRatio;
    headView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    slideView_ = HotDotSlideView::make({0, 0, headView_->frame().width(), height});
    // The delegate, table and header can be set only after make() has returned, so the carousel's
    // first set-up inside make() ran without them.
    slideView_->delegate = std::static_pointer_cast<HotDotSlideViewDelegate>(self());
    slideView_->delegateTab = tableView();
    slideView_->headView = headView_;
    headView_->addSubview(slideView_);

    noNetView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kNoNetHeight});
    noNetView_->setBackgroundColor(ui::Color::rgb(237, 128, 109));
    auto bad = std::make_shared<ui::ImageView>(ui::Rect{15, 7.5, 20, 20});
    if (auto image = gfx::Image::named("3.0_bad"))
        bad->setImage(*image);
    noNetView_->addSubview(bad);
    auto label = std::make_shared<ui::Label>();
    label->setText(localized("当前网络连接失败, 请检查您的网络设置!"));
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(ui::Color::white(1));
    label->sizeToFit();
    // Set after sizeToFit, since the centring needs the text's real height. The icon ends at 15 +
    // 20 = 35, so the label starts at x 50; a label 17 high gets y (35 - 17) / 2 = 9.
    label->setFrame({bad->frame().maxX() + 15, (kNoNetHeight - label->frame().height()) / 2,
        label->frame().width(), label->frame().height()});
    noNetView_->addSubview(label);
    // Stays hidden until applyReachability finds the network down.
    noNetView_->setHidden(true);
    headView_->addSubview(noNetView_);
    tableView()->setTableHeaderView(headView_);
    // The carousel showed its archive before it knew its header: now it sizes the header too (to
    // nothing for an archive that holds no item or cannot be read).
    slideView_->manyImageSetup();
}

void HNPHotViewController::addNotify()
{
    std::weak_ptr<HNPHotViewController> weak = self();
    // The token is kept in a member so that the observation is not dropped at the end of this
    // method.
    loginObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUserLoginStatus, [weak](const base::Notification&) {
            if (auto tab = weak.lock())
                tab->setupDidLoginVc();
        });
}

void HNPHotViewController::setupNetWork()
{
    std::weak_ptr<HNPHotViewController> weak = self();
    auto& monitor = net::Reachability::shared();
    monitor.setChangeCallback([weak](net::Reachability::Status status) {
        if (auto tab = weak.lock())
            tab->applyReachability(status);
    });
    // The callback reports changes only, so the state at load time is applied here by hand.
    // Without this, a tab loaded while offline would show no bar until the next change.
    applyReachability(monitor.currentStatus());
}

// Shows or hides the network bar and fits the header around it. It may be called again with the
// same status: barCounted_ remembers that the bar's height was added, so it is added once and
// taken off once. A header 160 high becomes 195 when the network goes down, stays 195 on a second
// such report, and returns to 160 when the network is back.
void HNPHotViewController::applyReachability(net::Reachability::Status status)
{
    // This method is public and can be called before viewDidLoad has built the header.
    if (!headView_ || !slideView_)
        return;
    const bool down = status == net::Reachability::Status::NotReachable;
    ui::Rect carousel = slideView_->frame();
    // The carousel's place depends on the status alone, so it needs no flag: y is 35 under the bar
    // and 0 without it.
    carousel.origin.y = down ? kNoNetHeight : 0;
    slideView_->setFrame(carousel);
    ui::Rect head = headView_->frame();
    if (down && !barCounted_) {
        head.size.height += kNoNetHeight;
        barCounted_ = true;
    } else if (!down && barCounted_) {
        head.size.height -= kNoNetHeight;
        barCounted_ = false;
    }
    headView_->setFrame(head);
    noNetView_->setHidden(!down);
    // The header is handed over again after its frame changed, so that the table lays out its rows
    // below the new height.
    tableView()->setTableHeaderView(headView_);
}

void HNPHotViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    HNPMsgLeftTopBtn::screenWillAppear(*this);
    // Cells are drawn afresh on each return to the tab, which picks up what other screens changed
    // meanwhile, such as a channel followed elsewhere.
    tableView()->reloadData();
    if (spectrum_)
        spectrum_->setSpectrumHidden(EWAudioStreamer::shareManager().isPlaying());
}

long HNPHotViewController::numberOfRowsInSection(ui::TableView&, long)
{
    // The section is ignored: the rows make a single list.
    return postRowCount();
}

double HNPHotViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return postRowHeight(indexPath.row);
}

std::shared_ptr<ui::TableViewCell> HNPHotViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = postCell(tableView, "HNPTiebaPostCell", indexPath);
    // An index that gives no post cell falls back to the base class, so the table still gets its
    // answer from this method.
    if (!cell)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    // Set on each pass, since the cell may be a reused one; the follow button reports through this
    // delegate.
    cell->setDelegate(std::static_pointer_cast<HNPTiebaPostCellDelegate>(self()));
    return cell;
}

void HNPHotViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const auto* row = rowAt(indexPath.row);
    if (!row)
        return;
    // rowAt points into the row list, which a refresh can replace. The copied pointer keeps the
    // post alive while its page is being opened.
    const std::shared_ptr<Post> post = *row;
    collectHotEvent("查看话题");
    kits::Analytics::shared().event("click_event", {{"name", "RECOMMEND_POSTS"}});
    // The row's index and the tab as delegate go along with the page; postViewController and
    // postViewControllerDeleteWithIndex get that index back.
    KRPostJumpTool::intoPage(post->postId, std::to_string(post->pindaoID), indexPath.row,
        std::static_pointer_cast<PostViewControllerDelegate>(self()), sharedController(), post->postUrl);
}

// Takes over the counts that an open post page has brought up to date. Only the three numbers are
// copied into the row's own Post, so the rest of the row stays as the list gave it. An index
// outside the rows is ignored.
void HNPHotViewController::postViewController(ui::ViewController&, long index, const Post& post)
{
    const auto* row = rowAt(index);
    if (!row)
        return;
    (*row)->readNum = post.readNum;
    (*row)->zan = post.zan;
    (*row)->replyNum = post.replyNum;
    tableView()->reloadData();
}

void HNPHotViewController::postViewControllerDeleteWithIndex(ui::ViewController&, long index)
{
    // Checked before the erase, because an iterator beyond the end of the rows would be undefined
    // behaviour.
    if (!rowAt(index))
        return;
    mutableRows().erase(mutableRows().begin() + index);
    tableView()->reloadData();
}

// Follows the post's channel from its row. A user who is not logged in gets the login screen
// instead, and the wish to follow is not remembered: the button has to be tapped again afterwards.
// The usage event is collected in both cases, the analytics click only for a logged-in user.
void HNPHotViewController::followBtnClick(
    HNPTiebaPostCell&, ui::Button& button, const std::shared_ptr<Post>& post)
{
    collectHotEvent("关注频道");
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
        return;
    }
    kits::Analytics::shared().event("click_event", {{"name", "RECOMMEND_FOLLOW"}});
    if (post) {
        PindaoCacher::LongItem more;
        more.newImageId = std::to_string(post->kind_img_id);
        // The button goes and the upload starts only if the cacher took the channel; otherwise the
        // button stays for another try.
        if (PindaoCacher::focusPindao(base::Json(post->pindaoName),
                std::string(PindaoCacher::kPindaoFocusKind), base::Json(post->pindaoID),
                base::Json(post->kind_img_id), post->pindaoDesc.value_or(""), more)) {
            button.setHidden(true);
            PindaoCacher::uploadToNetwork();
        }
    }
    // The whole table is reloaded, not just the tapped row, so other posts of the same channel are
    // drawn again too.
    tableView()->reloadData();
}

// The carousel's post carries just an id and an address. No delegate is passed, as a picture has
// no row whose counts could be updated.
void HNPHotViewController::hotDotSlideView(HotDotSlideView&, const std::shared_ptr<Post>& post)
{
    if (post)
        KRPostJumpTool::intoPage(post->postId, 0, {}, sharedController(), post->postUrl);
}

void HNPHotViewController::jumpToController()
{
    MusicManager& list = MusicManager::shareManager();
    auto entry = list.CorrespondingModelAtIndex(list.currentIndex);
    // Nothing is opened when the music list has no current entry or the entry did not come from a
    // post.
    if (!entry || entry->postId.empty())
        return;
    // The post is the list's current entry: its bar goes on through the list rather than emptying it.
    KRPostJumpTool::intoPageFMPost(
        entry->postId, EWAudioStreamer::shareManager().kind_id(), 1, {}, sharedController(), "", true);
}

void HNPHotViewController::getFmInfoFromPost(const Post& post)
{
    // The answer touches only the shared music list and streamer, so the closure captures nothing
    // of the tab.
    ActionRequest::send(requestScope(), discoveractions::FetchFmInfo{post.postId},
        [](const ActionResult<discoveractions::FetchFmInfo::Data>& result) {
            if (!result.isDone())
                return;
            const std::shared_ptr<MusicInfo>& entry = result.data();
            MusicManager& list = MusicManager::shareManager();
            list.AddMusicInfo(entry);
            // Current before it loads: the streamer names the current entry's cover and address once
            // the track is ready.
            list.modelAtModel(list.countOfModels() - 1);
            EWAudioStreamer::shareManager().setAudioMuiscWithAudioInfo(entry);
        });
}

// Runs at load and on each login notification. The table is reloaded at once from what is already
// stored, then a second time if the cacher answers with a new list.
void HNPHotViewController::setupDidLoginVc()
{
    updateRedLabel();
    std::weak_ptr<HNPHotViewController> weak = self();
    PindaoCacher::getPindaoListFromNetwork(
        // The cacher answers only a list it took.
        PindaoCacher::storedListVersion(), [weak](const base::Json&) {
            if (auto tab = weak.lock())
                tab->tableView()->reloadData();
        });
    tableView()->reloadData();
}

void HNPHotViewController::updateRedLabel()
{
    // The button is null until setupNav has run.
    if (msgBtn_)
        msgBtn_->refreshRedLabel();
}

// Acts on the title of the chosen menu item, so the menu has to use the same localised texts. The
// scanner's title must match whole, while the channel form takes any title that begins with the
// localised "创建".
void HNPHotViewController::postManagerView(const std::string& selectedButtonTitle)
{
    if (selectedButtonTitle == localized("扫一扫")) {
        using Status = kits::Camera::AuthorizationStatus;
        const Status status = kits::Camera::shared().authorizationStatus();
        // Only Restricted and Denied stop here with a message; any other status, including one
        // where the user has not been asked yet, goes on to the scanner.
        if (status != Status::Restricted && status != Status::Denied)
            ScreenRouter::shared().open(discover::kScannerRoute,
                {std::static_pointer_cast<ScanViewControllerDelegate>(self()), {}}, sharedController(),
                ScreenRouter::How::Present);
        else
            Praise::hudShowTextOnly(localized("你没有相机访问权限"), sharedController());
    } else if (selectedButtonTitle.starts_with(localized("创建"))) {
        ScreenRouter::shared().open(
            routes::kCreateChannel, base::Json::object(), sharedController(), ScreenRouter::How::Push);
    }
}

void HNPHotViewController::scanViewController(ScanScreen& scanner, const std::string& text)
{
    scanner.showResult(text, sharedController());
}

void HNPHotViewController::requestData()
{
    std::weak_ptr<HNPHotViewController> weak = self();
    PindaoCacher::getPindaoListFromNetwork(
        // The cacher answers only a list it took.
        PindaoCacher::storedListVersion(), [weak](const base::Json&) {
            auto tab = weak.lock();
            if (!tab)
                return;
            // Order matters: disposeData first rebuilds the list from the cacher with the counts
            // already held, then requestNEWS lays the new counts over that list.
            tab->disposeData();
            tab->requestNEWS();
        });
}

void HNPHotViewController::requestNEWS()
{
    const std::string uid = BrintUtil::getUdidStr();
    // A uid of "0" stands for no user here and in disposeData. The flag keeps a second request
    // from starting while one is under way.
    if (newsRunning_ || uid == "0")
        return;
    newsRunning_ = true;
    // The closure uses a bare `this`, so it depends on requestScope() ending with the tab.
    ActionRequest::send(requestScope(), discoveractions::FetchFollowedNews{uid},
        [this](const ActionResult<discoveractions::FetchFollowedNews::Data>& result) {
            // Cleared before the result is looked at; otherwise one failed request would block all
            // later ones.
            newsRunning_ = false;
            if (!result.isDone())
                return;
            newsList_ = result.data();
            // Merging into a list that was merged before is harmless, since counts are replaced
            // and not added up. A channel absent from the new reply keeps the counts it had.
            pindaoList_ = tableDataWithArr(pindaoList_, newsList_);
        });
}

void HNPHotViewController::disposeData()
{
    auto record = PindaoCacher::getPindaoList();
    // Points into `record`, which therefore has to live until the loop below is done.
    const base::Json* items = record ? &*record : nullptr;
    if (!items || !items->is_array() || items->empty() || BrintUtil::getUdidStr() == "0") {
        // No usable record, or no user, leaves an empty array rather than null. newsList_ is not
        // touched.
        pindaoList_ = base::Json::array();
        return;
    }
    base::Json kept = base::Json::array();
    // The stored list can hold other kinds as well; only the followed channels are kept.
    for (const auto& item : *items)
        if (item.is_object() && base::stringValue(item, "kind") == PindaoCacher::kPindaoFocusKind)
            kept.push_back(item);
    pindaoList_ = tableDataWithArr(kept, newsList_);
}

// Builds a new array and leaves both inputs alone, so a caller may pass pindaoList_ and assign the
// result to it. With `held` ids 7 and 9 and two news items for 7 whose "post_num" is 5 and then 8,
// item 7 gets "8" and item 9 passes through unchanged. The order and number of `held` items stay
// the same.
base::Json HNPHotViewController::tableDataWithArr(const base::Json& held, const base::Json& news)
{
    if (!held.is_array())
        return base::Json::array();
    // Each channel's news once, the last of an id winning.
    std::map<long long, const base::Json*> byChannel;
    // News that is not an array leaves the map empty, and every held item is then copied as it is.
    if (news.is_array())
        for (const auto& item : news)
            if (item.is_object() && base::find(item, "kind_id"))
                byChannel[base::longLongValue(item, "kind_id")] = &item;
    base::Json merged = base::Json::array();
    for (const auto& item : held) {
        // An item that is not an object has no id to look up and is passed on unchanged.
        auto found = item.is_object() ? byChannel.find(base::longLongValue(item, "id")) : byChannel.end();
        if (found == byChannel.end()) {
            merged.push_back(item);
            continue;
        }
        base::Json copy = item;
        // The counts are written as decimal text, whether the news item had them as numbers or as
        // text.
        for (const char* key : {"post_num", "cur_post_num", "user_num"})
            copy[key] = std::to_string(base::longLongValue(*found->second, key));
        merged.push_back(std::move(copy));
    }
    return merged;
}
