/*
 * Shows one channel's music posts as a grid under a channel header, with a small player pinned to
 * the bottom of the visible area. The rows live in the shared MusicManager rather than in the
 * screen: the page loader fills it, the grid and player read it by the same index, and its kind
 * tells which channel the rows belong to. Loading the view builds the title and header first, then
 * sends separate requests for permission, music pages, channel record and pinned posts, whose
 * replies can arrive in any order. Each successful reply is kept as well as shown, because the
 * grid may ask for a header later and that header has to be given everything again.
 */
#include "channels/waterfall/MusicListCollectionController.h"

#include "channels/home/ChannelHeaderBlock.h"
#include "channels/home/EditChannelTabViewController.h"
#include "channels/home/PindaoThemeTitleView.h"
#include "core/app/ChannelKind.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "models/channels/ChannelActions.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/HNPExtension.h"
#include "uikit/support/Tint.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/FMCollectionCell.h"
#include "audio/public/MusicManager.h"
#include "me/public/PVHistory.h"
#include "models/posts/Post.h"
#include "web/routes/ComposerRoutes.h"
#include "web/routes/KRPostJumpTool.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// Sent as the text "10" in the plen parameter of each page request.
constexpr const char* kMusicPageLength = "10";
// Seconds the order button stays disabled after a choice.
constexpr double kOrderButtonRest = 1;
constexpr double kHudSeconds = 5;
// Width of the whole title view; the order button starts at the minimum width below, centred
// inside it.
constexpr double kMusicTitleWidth = 200;
constexpr double kMusicTitleMinimumWidth = 86;
constexpr const char* kEditTitle = wire("编辑频道");

double musicScreenWidth()
{
    return ui::Screen::main().bounds().width();
}

std::string musicLocalized(const char* key)
{
    return QLLocalizable::localizedString(key);
}

// The vertical grid's layout. Its 15-point side insets and the tile widths in tileSize decide how
// many tiles fit in a row, so change them together.
std::shared_ptr<ui::CollectionViewFlowLayout> makeMusicLayout()
{
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->scrollDirection = ui::ScrollDirection::Vertical;
    layout->sectionInset = {15, 15, 8, 15};
    layout->minimumLineSpacing = 15;
    return layout;
}

// The shared permission record of the music homes.
struct MusicPermission {
    channelhome::PermissionSlot slot;
};

} // namespace

// The starting order is set here because setUpRefresh turns this title into the loader's first
// action. self() can't be used in the constructor, since no shared_ptr owns the object yet.
MusicListCollectionController::MusicListCollectionController(std::string kindId)
    : ui::CollectionViewController(makeMusicLayout())
    , kindId_(std::move(kindId))
{
    // The same layout makeMusicLayout built, taken back from the base class with its concrete
    // type.
    layout_ = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(collectionViewLayout());
    themeTitleStr_ = musicLocalized("最新回复");
}

// Needs the screen to be owned by a shared_ptr already; shared_from_this throws otherwise.
std::shared_ptr<MusicListCollectionController> MusicListCollectionController::self()
{
    return std::static_pointer_cast<MusicListCollectionController>(shared_from_this());
}

// One slot for all screens of this class, so the permission stored by one of them can be read by
// the next.
channelhome::PermissionSlot& MusicListCollectionController::permissionSlot()
{
    return base::Singleton<MusicPermission>::instance().slot;
}

// Picks the tile width for the screen. At 320 wide, 290 remains between the side insets and two
// 138 tiles take 276 of it; at 375 wide, 345 remains and three 108 tiles take 324. The width is
// compared exactly, so anything other than 320 gets the 108 tile.
gfx::Size MusicListCollectionController::tileSize(double screenWidth)
{
    return screenWidth == 320 ? gfx::Size{138, kTileHeight} : gfx::Size{108, kTileHeight};
}

// The 30 per post matches the header's kPinnedRowHeight, so the two have to change together. Two
// pinned posts give 112 + 60 = 172.
double MusicListCollectionController::headerHeight(std::size_t pinnedPosts)
{
    return 112 + 30 * static_cast<double>(pinnedPosts);
}

// ---- Loading ----

void MusicListCollectionController::viewDidLoad()
{
    ui::CollectionViewController::viewDidLoad();
    setTitle(localized("发表话题"));
    // Comes before the requests and BgBtnClick, because they work on the header, order button and
    // arrow made here.
    initSubViews();
    setUpRightBt();

    auto list = collectionView();
    list->registerCell(
        FMCollectionCell::kReuseIdentifier, [] { return std::make_shared<FMCollectionCell>(); });
    list->registerSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderIdentifier,
        [] { return std::make_shared<LNVCollectionViewWaterfallHeader>(); });
    list->setBackgroundColor(ui::Color::white(1));
    list->alwaysBounceVertical = true;

    // Puts the arrow in its resting position, as for a closed menu.
    BgBtnClick();
    getUserPm();
    beginCount_ = 0;
    // Starts the first page before the player exists; pageArrived copes with that by checking the
    // weak player pointer.
    setUpRefresh();
    setUpMusicControls();
    request();
    requestPostList();
}

void MusicListCollectionController::initSubViews()
{
    // A stand-by header that isn't added to any view here. It receives replies until the grid asks
    // for its own header, and headerView_ then moves to that one.
    headerView_ = std::make_shared<LNVCollectionViewWaterfallHeader>(ui::Rect{0, 0, musicScreenWidth(), 70});
    headerView_->setDelegate(self());
    headerView_->setPindaoId(kindId_);

    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, kMusicTitleWidth, 44});
    // Centres the button: (200 - 86) / 2 puts its left edge at 57 and its right edge at 143.
    themBtn_ = ui::Button::make(ui::ButtonType::Custom,
        {(kMusicTitleWidth - kMusicTitleMinimumWidth) / 2, 6.6, kMusicTitleMinimumWidth, 33});
    themBtn_->setTitle(musicLocalized("最新回复"));
    themBtn_->setTitleColor(ui::Color::black());
    themBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    themBtn_->setBackgroundColor(ui::Color::clear());
    // The screen owns the button and the button owns this handler, so a strong pointer here would
    // form a cycle and keep the screen alive.
    std::weak_ptr<MusicListCollectionController> weak = self();
    themBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->clickedThemeTitleBtn();
    });
    titleView->addSubview(themBtn_);

    const ui::Rect button = themBtn_->frame();
    // With the button ending at 143 and 33 high, the arrow starts at x 136.5 and y 19.5.
    // placeOrderTitle below then places both for the current title.
    iv_ = std::make_shared<ui::ImageView>(ui::Rect{button.maxX() - 6.5, button.height() / 2 + 3, 13, 7});
    iv_->setImage(Tint::imageWithTintColor(
        gfx::Image::named(wire("下拉箭头.png")).value_or(gfx::Image()), Tint::themeColorOrDefault()));
    titleView->addSubview(iv_);
    channelheader::placeOrderTitle(*themBtn_, *iv_, kMusicTitleWidth, kMusicTitleMinimumWidth);

    // Runs from 200 points left of the title view to the screen's width in its coordinates, so the
    // hairline reaches beyond the 200-point title on both sides.
    auto line = std::make_shared<ui::View>(ui::Rect{-200, 44 - 0.5, musicScreenWidth() + 200, 0.5});
    line->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    titleView->addSubview(line);
    navigationItem().setTitleView(titleView);
    themeTitleStr_ = musicLocalized("最新回复");
}

void MusicListCollectionController::setUpRightBt()
{
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 35});
    auto button = ui::Button::make(ui::ButtonType::Custom, {10, 0, 32, 32});
    button->setImage(HNPExtension::imageByTintColor(
        gfx::Image::named("o_right_post_btn").value_or(gfx::Image()), ui::Color::rgb(87, 95, 103)));
    button->accessibilityIdentifier = "music-new-post";
    std::weak_ptr<MusicListCollectionController> weak = self();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->clickedCreatePostBtn();
    });
    holder->addSubview(button);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(holder));
}

// Opens the voice post composer for the channel in a navigation controller of its own. Without a
// navigation controller to present from, or when the router makes no screen for the route, the tap
// does nothing.
void MusicListCollectionController::clickedCreatePostBtn()
{
    auto nav = navigationController();
    if (!nav)
        return;
    composer::VoicePostParams params;
    // The current header's id is used when there is a header; both headers get theirs from
    // kindId_.
    params.kindId = headerView_ ? headerView_->pindaoId() : kindId_;
    if (auto composer = ScreenRouter::shared().make(composer::kVoicePostRoute, params))
        nav->presentViewController(std::make_shared<HNPNavigationController>(composer), true);
}

void MusicListCollectionController::setUpRefresh()
{
    // The loader gets its action from the current order title, its parameters from the first
    // callback and its storage from the Rows callbacks, which count, clear and fill the shared
    // music list. The callbacks that need the screen hold a plain pointer to it, and the screen
    // owns the loader.
    loader_ = std::make_unique<PageLoader>(
        channelhome::actionForTitle(channelhome::circleOrders(), themeTitleStr_),
        [this](long begin) {
            // The list is this channel's from the first request on.
            MusicManager::shareManager().setKind(kindId_);
            // The channel id and begin position come from the shared helper; the page length is
            // set on top of them.
            base::Json parameters = channelhome::pageParameters(kindId_, begin);
            parameters["plen"] = kMusicPageLength;
            return parameters;
        },
        "",
        PageLoader::Rows{[] { return MusicManager::shareManager().countOfModels(); },
            [] { MusicManager::shareManager().removeAllObjects(); },
            [](const base::Json& record) {
                // A record that yields no MusicInfo is skipped, so a page can add fewer rows than
                // it had records.
                if (auto info = MusicInfo::fromPostRecord(record))
                    MusicManager::shareManager().AddMusicInfo(std::move(info));
            }},
        // What a page did is said in a HUD over the screen; a failed next page shows in the footer once
        // it is pulled.
        PageLoader::Options{.showsNoMoreData = true,
            .showsPlaceholder = false,
            .backFooter = true,
            .failureCaptionState = kits::RefreshState::WillRefresh,
            .shortPage = PageLoader::Options::ShortPage::EndsList,
            .onReply = [this](const base::Json& reply, bool succeeded) { pageArrived(reply, succeeded); }});
    loader_->attach(collectionView());
    loader_->start();
}

// Makes the player and adds it to the scrolling grid itself. The grid then owns it and the screen
// keeps only a weak pointer, which is why the other methods lock that pointer first.
void MusicListCollectionController::setUpMusicControls()
{
    auto player
        = std::dynamic_pointer_cast<MusicplayMineView>(HNPExtension::viewFromXib("MusicplayMineView"));
    // Falls back to a player built in code when the xib gives no view or one of another type.
    if (!player)
        player = MusicplayMineView::make();
    const double width = musicScreenWidth();
    // A first position at the foot of the screen, which stands until the grid has a height and
    // placeMusicControls can use its bounds.
    player->setFrame({0, ui::Screen::main().bounds().height() - kMiniPlayerHeight, width, kMiniPlayerHeight});
    player->setDelegate(self());
    collectionView()->addSubview(player);
    musicMinView_ = player;
    // The grid's last row stays above the player.
    ui::EdgeInsets inset = collectionView()->contentInset();
    // Taking the larger value keeps a bigger inset that is already set, and running this twice
    // doesn't add the height twice.
    inset.bottom = std::max(inset.bottom, kMiniPlayerHeight);
    collectionView()->setContentInset(inset);
    placeMusicControls();
}

// The player is a subview of the grid, so it would scroll away with the tiles if it weren't moved
// back after each scroll and layout.
void MusicListCollectionController::placeMusicControls()
{
    auto player = musicMinView_.lock();
    auto list = collectionView();
    // Before the first layout the grid has no height, and a position worked out from it would be
    // wrong.
    if (!player || list->bounds().height() <= 0)
        return;
    // Kept at the foot of what is on screen, whatever the scroll.
    const ui::Rect visible = list->bounds();
    player->setFrame({0, visible.maxY() - kMiniPlayerHeight, visible.width(), kMiniPlayerHeight});
    list->bringSubviewToFront(player);
}

void MusicListCollectionController::viewDidLayoutSubviews()
{
    ui::CollectionViewController::viewDidLayoutSubviews();
    // The grid adds its tiles as it lays out: the player goes back on top.
    placeMusicControls();
}

void MusicListCollectionController::scrollViewDidScroll(ui::ScrollView&)
{
    placeMusicControls();
}

// ---- Channel record, pinned posts, permission ----

void MusicListCollectionController::request()
{
    // An empty channel id is sent as "0", while the cache key is made from the id as it is, just
    // as in getCacheData. The key is captured when the request is sent.
    ActionRequest::send(requestScope(), channelactions::FetchChannelRecord{kindId_.empty() ? "0" : kindId_},
        [this, key = channelRecordKey(kindId_)](const ActionResult<channelactions::ChannelRecord>& result) {
            // A failed reply leaves the header and the cached record as they were.
            if (!result.isDone())
                return;
            // Stored before it is shown, because a header the grid asks for later reads the record
            // from this cache.
            KRVUrlCacher().insertUrlStr(key, result.data().reply);
            showData(result.data().reply);
        });
}

// Reached from the network reply and, through getCacheData, whenever the grid asks for a header;
// each call also adds a page-view log entry. A null record is accepted and logged with an empty
// kind.
void MusicListCollectionController::showData(const base::Json& record)
{
    pindaoInfo_ = record;
    if (headerView_)
        headerView_->updateWithdic(record);
    PVHistory::addPVLog(PVHistory::getPindaoLog(
        base::longLongValue(base::Json(kindId_)), base::stringOr(record, "kind", "")));
}

void MusicListCollectionController::getCacheData()
{
    // With nothing cached yet, showData gets a null record, which the header accepts as "none
    // arrived".
    const auto cached = KRVUrlCacher().queryByUrlStr(channelRecordKey(kindId_));
    showData(cached.value_or(base::Json()));
}

// Fetches the pinned posts, hands them to the header and keeps one Post for each in topArray_,
// whose size sets the header's height. An empty channel id sends nothing.
void MusicListCollectionController::requestPostList()
{
    if (kindId_.empty())
        return;
    ActionRequest::send(requestScope(), channelactions::FetchPinnedPosts{kindId_, QuilTools::getApp_kind()},
        [this](const ActionResult<base::Json>& result) {
            if (result.isDone()) {
                // Cleared only once a good reply is in, so a failure keeps the earlier posts and
                // the height that goes with them.
                topArray_.clear();
                const base::Json* list = base::find(result.data(), "list");
                // A missing list, or one that isn't an array, counts as no pinned posts.
                const base::Json items = list && list->is_array() ? *list : base::Json::array();
                // Kept for headers the grid asks for later. Until a reply sets it, it stays empty,
                // which differs from a reply with no posts.
                pinned_ = PinnedPost::modelsWithReply(result.data());
                if (headerView_)
                    headerView_->setUpTopCellWithArray(PinnedPost::headerRecords(*pinned_));
                PostLockedSQL read;
                // The same objects as the header's rows, so its height fits them.
                for (const auto& item : items) {
                    if (!item.is_object())
                        continue;
                    auto post = Post::getPostByJson(item, 60);
                    // Marks posts whose id is in the local locked-post store.
                    if (read.isExistingByPostId(post->postId))
                        post->isLocked = true;
                    topArray_.push_back(std::move(post));
                }
            }
            // Makes the grid ask for the header's size again, which is how a new number of pinned
            // posts changes its height.
            collectionView()->reloadData();
        });
}

void MusicListCollectionController::getUserPm()
{
    const std::string identity = BrintUtil::getUdidStr();
    ActionRequest::send(
        requestScope(), FetchUserPm{identity}, [this, identity](const ActionResult<KrvUserPm>& result) {
            if (!result.isDone())
                return;
            const KrvUserPm& pm = result.data();
            // Stored together with the identity it was asked for, captured when the request was
            // sent.
            permissionSlot().store(pm, identity);
            // Remembered as well as applied, so a header made after this reply gets the same
            // button state. Until a reply succeeds it has no value and the button is left alone.
            editShown_ = channelhome::collectionEditButtonShows(pm, kindId_);
            if (headerView_)
                headerView_->editBtn()->setHidden(!*editShown_);
        });
}

void MusicListCollectionController::editBtnClick()
{
    EditChannelTabViewController::requestPindaoInfo(*this, kindId_, kEditTitle);
}

// ---- Order menu ----

void MusicListCollectionController::clickedThemeTitleBtn()
{
    // The menu reports a choice by its localized title, and postManagerView looks the order up by
    // that text, so these titles have to match those in circleOrders().
    base::Json titles = base::Json::array();
    for (const char* key : {textKey("最新话题"), textKey("最新回复"), textKey("热门话题")})
        titles.push_back({{"title", musicLocalized(key)}, {"image", ""}});
    themeTitleManagerView_ = std::make_shared<PindaoThemeTitleView>(titles, self());
    themeTitleManagerView_->show();
    imageVAnimationWithFlag(true);
}

void MusicListCollectionController::imageVAnimationWithFlag(bool up)
{
    if (!iv_)
        return;
    // The animation holds its own pointer to the arrow, not to the screen.
    auto arrow = iv_;
    ui::View::animate(0.25, [arrow, up] {
        arrow->setTransform(up ? ui::AffineTransform::rotation(M_PI) : ui::AffineTransform::identity());
    });
}

void MusicListCollectionController::BgBtnClick()
{
    imageVAnimationWithFlag(false);
}

// Switches the list to the chosen order. The flag set here lets pageArrived scroll back to the top
// once the new first page has come.
void MusicListCollectionController::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    imageVAnimationWithFlag(false);
    isClickedThemeTitle_ = true;
    themeTitleStr_ = selectedButtonTitle;
    // The action is changed before the refresh begins, so the refresh already asks for the new
    // order.
    if (loader_) {
        // The chosen order's first page replaces the list.
        loader_->setAction(channelhome::actionForTitle(channelhome::circleOrders(), themeTitleStr_));
        if (auto header = loader_->header())
            header->beginRefreshing();
    }
    themBtn_->setTitle(selectedButtonTitle);
    if (iv_)
        channelheader::placeOrderTitle(*themBtn_, *iv_, kMusicTitleWidth, kMusicTitleMinimumWidth);
    // Keeps a second choice from starting while the first refresh is just beginning. The timer
    // holds the button weakly, since the screen may be gone when it fires.
    themBtn_->setEnabled(false);
    std::weak_ptr<ui::Button> button = themBtn_;
    base::RunLoop::main().after(kOrderButtonRest, [button] {
        if (auto held = button.lock())
            held->setEnabled(true);
    });
}

// ---- The music list ----

void MusicListCollectionController::pageArrived(const base::Json& reply, bool succeeded)
{
    // Runs after every page reply, good or bad, to bring the player, the message and the scroll
    // position in line with the list. With rows, the player shows the song at the current index;
    // without rows, it shows its empty state only if the reply succeeded or had not_have equal to
    // 1. Any other failure leaves it as it was.
    MusicManager& music = MusicManager::shareManager();
    beginCount_ = static_cast<int32_t>(music.countOfModels());
    if (auto player = musicMinView_.lock()) {
        if (music.countOfModels() > 0)
            player->setModel(music.modelAtModel(music.currentIndex));
        else if (succeeded || base::intValue(reply, "not_have") == 1)
            player->showEmptyList();
    }

    // Read and cleared before the outcome is checked, so a failed order change doesn't make a
    // later page scroll the grid.
    const bool orderChosen = isClickedThemeTitle_;
    isClickedThemeTitle_ = false;
    if (succeeded) {
        // A good page takes away a message still showing from an earlier failure.
        if (hud_)
            hud_->hide(true);
        if (orderChosen) {
            auto list = collectionView();
            // Only the vertical offset moves; the horizontal one is kept.
            const double x = list->contentOffset().x;
            ui::View::animate(0.3, [list, x] { list->setContentOffset({x, kTopOffset}); });
        }
        return;
    }
    // The footer keeps its no-more-data state until a pull-down or an order change.
    showTextOnly(musicLocalized(base::intValue(reply, "not_have") == 1 ? "没有更多" : "加载失败"));
}

void MusicListCollectionController::showTextOnly(const std::string& text)
{
    // The previous message is removed at once, so quick failures in a row don't stack up.
    if (hud_)
        hud_->removeFromSuperview();
    // Over the screen rather than inside the scrolling grid.
    auto nav = navigationController();
    std::shared_ptr<ui::View> host = nav ? nav->view() : view();
    hud_ = kits::ProgressHUD::showHUDAddedTo(host, true);
    hud_->setMode(kits::ProgressHUD::Mode::Text);
    hud_->setLabelText(text);
    hud_->setMargin(10);
    hud_->removeFromSuperViewOnHide = true;
    hud_->hide(true, kHudSeconds);
}

// ---- Grid ----

long MusicListCollectionController::numberOfItemsInSection(ui::CollectionView&, long)
{
    return MusicManager::shareManager().countOfModels();
}

std::shared_ptr<ui::CollectionViewCell> MusicListCollectionController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    // Rows are read by position from the shared list, so the grid has to be reloaded when that
    // list is cleared or refilled outside the loader.
    auto cell = dequeue<FMCollectionCell>(collectionView, FMCollectionCell::kReuseIdentifier, indexPath);
    if (cell)
        cell->setFmModel(MusicManager::shareManager().CorrespondingModelAtIndex(indexPath.row));
    return cell;
}

// Gives the grid its header and fills it with what is already known: the cached record, the pinned
// posts and the edit button's state. Replies that arrive later reach it through headerView_.
std::shared_ptr<ui::CollectionReusableView> MusicListCollectionController::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath)
{
    if (kind != ui::kCollectionElementKindSectionHeader)
        return nullptr;
    auto header = dequeueSupplementary<LNVCollectionViewWaterfallHeader>(
        collectionView, kind, kHeaderIdentifier, indexPath);
    if (!header)
        return nullptr;
    // Has to come before getCacheData, which shows the record on headerView_; otherwise the record
    // would go to the previous header.
    headerView_ = header;
    header->setPindaoId(kindId_);
    header->setDelegate(self());
    getCacheData();
    // A header made after the replies arrived shows what they gave too, rather than an empty band
    // sized for the pinned rows.
    if (pinned_)
        header->setUpTopCellWithArray(PinnedPost::headerRecords(*pinned_));
    if (editShown_)
        header->editBtn()->setHidden(!*editShown_);
    return header;
}

gfx::Size MusicListCollectionController::sizeForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&)
{
    return tileSize(musicScreenWidth());
}

gfx::Size MusicListCollectionController::referenceSizeForHeaderInSection(ui::CollectionView&, long)
{
    // Counts topArray_, so the height is right only after a reload that follows a change to it.
    return {musicScreenWidth(), headerHeight(topArray_.size())};
}

// Points the player at the tapped song, starts it if needed and opens its post page.
void MusicListCollectionController::didSelectItemAtIndexPath(
    ui::CollectionView&, const ui::IndexPath& indexPath)
{
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    const long row = indexPath.row;
    auto entry = MusicManager::shareManager().modelAtModel(row);
    current_ = static_cast<int32_t>(row);
    if (auto player = musicMinView_.lock()) {
        player->setCurrentIndex(static_cast<int32_t>(row));
        player->setModel(entry);
    }
    // Without an entry there is neither a song to start nor a post to open; the player has already
    // been given the row by then.
    if (!entry)
        return;
    // A song that is already playing goes on without a restart when its tile is tapped.
    if (!streamer.isPlayingCurrentAudioWithUrl(entry->mp3Url))
        streamer.setAudioMuiscWithAudioInfo(entry);
    KRPostJumpTool::intoPageFMPost(entry->postId, kindId_, row, self(), self(), "", true);
}

// Opens the post of the song shown in the player and leaves playback untouched. Without a player
// or a song it does nothing.
void MusicListCollectionController::JumpToTheCurrentPageMusicPlay()
{
    auto player = musicMinView_.lock();
    if (!player || !player->Model())
        return;
    KRPostJumpTool::intoPageFMPost(player->Model()->postId, kindId_, 1, self(), self(), "", true);
}

// ---- Appearing ----

void MusicListCollectionController::viewWillAppear(bool animated)
{
    ui::CollectionViewController::viewWillAppear(animated);
    // typeid of *this gives the object's actual class, so a subclass passes its own type to the
    // log.
    KRViewController::logPageWillAppear(KRViewController::pageNameOf(typeid(*this)));
    MusicManager& music = MusicManager::shareManager();
    // Another channel's screen may have taken over the shared list in the meantime. Its rows are
    // dropped and the grid reloaded, so that it doesn't show or open another channel's songs.
    if (music.Kind() != kindId_) {
        music.removeAllObjects();
        collectionView()->reloadData();
    }
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    auto player = musicMinView_.lock();
    // The current song may have changed while another page was in front, so the player takes the
    // shared index again.
    if (streamer.isPlaying() && music.countOfModels() > 0) {
        const int32_t index = music.currentIndex;
        auto entry = music.modelAtModel(index);
        current_ = index;
        if (player) {
            player->setCurrentIndex(index);
            player->setModel(entry);
        }
    }
    // Done even when nothing is playing, so the button doesn't keep a playing state after a stop
    // elsewhere.
    if (player)
        player->PlayOrPauseBt()->setSelected(streamer.isPlaying());
    placeMusicControls();
}

void MusicListCollectionController::viewDidAppear(bool animated)
{
    ui::CollectionViewController::viewDidAppear(animated);
    KRViewController::logPageDidAppear(KRViewController::pageNameOf(typeid(*this)));
    placeMusicControls();
}

void MusicListCollectionController::viewWillDisappear(bool animated)
{
    ui::CollectionViewController::viewWillDisappear(animated);
    KRViewController::logPageWillDisappear(KRViewController::pageNameOf(typeid(*this)));
}
