#include "channels/waterfall/KRWaterfallVC.h"

#include "channels/home/EditChannelTabViewController.h"
#include "channels/home/PindaoThemeTitleView.h"
#include "composer/public/AlbumSelectionRule.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "models/channels/ChannelActions.h"
#include "posts/public/KRWaterfallMangerView.h"
#include "web/routes/ComposerRoutes.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/app/ChannelKind.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/BrintUtil.h"
#include "core/util/HNPExtension.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "gfx/TextMeasure.h"
#include "kits/PhotoAlbum.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Screen.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kWaterfallTitleWidth = 200;
constexpr double kWaterfallSmallPicture = 60;
constexpr double kWaterfallLineHeight = 14;
constexpr double kWaterfallTextFont = 13;
constexpr double kWaterfallMaxAspect = 2.5;
constexpr double kWaterfallTwoLinesExtra = 10;
constexpr double kWaterfallArrowTurn = 0.25;
constexpr double kWaterfallTitleLock = 1;

ui::Color waterfallThemeColor()
{
    return KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0));
}

// A post that makes a tile: an object whose pictures wider than 60 remain; null otherwise.
std::shared_ptr<Post> tilePost(const base::Json& item)
{
    if (!item.is_object())
        return nullptr;
    auto post = Post::getPostByJson(item, kWaterfallSmallPicture);
    return post && !post->imageList.empty() ? post : nullptr;
}

} // namespace

// ---- Rules ----

gfx::Size KRWaterfallVC::tileSize(const Post& post, double screenWidth)
{
    gfx::Size size;
    if (!post.imageList.empty())
        size = post.getImageWidthAndHeightByImageId(post.imageList.front());
    double w = size.width;
    double h = size.height;
    // Pictures the service sized badly (negative, not a number) count as unknown.
    if (!std::isfinite(w) || w < 0)
        w = 0;
    if (!std::isfinite(h) || h < 0)
        h = 0;
    if (h > kWaterfallMaxAspect * w)
        h = kWaterfallMaxAspect * w;
    if (w > kWaterfallMaxAspect * h)
        w = kWaterfallMaxAspect * h;
    const std::string text = HNPExtension::removeIMG(post.content.value_or(""));
    const double textHeight
        = gfx::measureText(text, gfx::Font::systemFont(kWaterfallTextFont), {(screenWidth - 15) / 2, 0})
              .height;
    if (textHeight / kWaterfallLineHeight >= 2)
        h += kWaterfallTwoLinesExtra;
    return {w, h};
}

long KRWaterfallVC::columnCount(ui::InterfaceOrientation orientation)
{
    return ui::isPortrait(orientation) ? 2 : 3;
}

channelhome::PermissionSlot& KRWaterfallVC::permissionSlot()
{
    return base::Singleton<channelhome::PermissionSlot>::instance();
}

// ---- Screen ----

std::shared_ptr<KRWaterfallVC> KRWaterfallVC::self()
{
    return std::static_pointer_cast<KRWaterfallVC>(sharedController());
}

KRWaterfallVC::~KRWaterfallVC()
{
    if (collectionView_) {
        collectionView_->setDataSource({});
        collectionView_->setDelegate({});
    }
}

void KRWaterfallVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    themeTitleStr_ = localized(kLatestTitle);
    setUpTitleView();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));

    cameraBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 22, 22});
    if (auto image = gfx::Image::named("瀑布流_拍照.png")) {
        const gfx::Image tinted = image->tinted(ui::Color::rgb(87, 95, 103));
        cameraBtn_->setImage(tinted, ui::StateNormal);
        cameraBtn_->setImage(tinted, ui::StateHighlighted);
    }
    cameraBtn_->accessibilityIdentifier = "waterfall-camera";
    std::weak_ptr<KRWaterfallVC> weak = self();
    cameraBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->compose();
    });
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(cameraBtn_));

    view()->addSubview(collectionView());
    beginCount_ = 0;
    startPaging(collectionView());
    getUserPm();

    if (showLeftMsgBtn_)
        msgBtn_ = HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
            ScreenRouter::shared().open(
                routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
        });
}

void KRWaterfallVC::setUpTitleView()
{
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, kWaterfallTitleWidth, 44});
    titleView->setBackgroundColor(ui::Color::clear());
    themBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, kWaterfallTitleWidth, 44});
    themBtn_->setBackgroundColor(ui::Color::clear());
    themBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    themBtn_->setTitleColor(ui::Color::black());
    themBtn_->setTitle(themeTitleStr_);
    std::weak_ptr<KRWaterfallVC> weak = self();
    themBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->themBtnClick();
    });
    titleView->addSubview(themBtn_);

    iv_ = std::make_shared<ui::ImageView>();
    if (auto arrow = gfx::Image::named("下拉箭头.png"))
        iv_->setImage(arrow->tinted(waterfallThemeColor()));
    titleView->addSubview(iv_);

    auto line = std::make_shared<ui::View>(ui::Rect{0, 43.5, kWaterfallTitleWidth, 0.5});
    line->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    titleView->addSubview(line);

    // The arrow sits right after the title, which stays centred.
    const double textWidth = gfx::textWidth(themeTitleStr_, gfx::Font::systemFont(16));
    iv_->setFrame({kWaterfallTitleWidth / 2 + textWidth / 2 + 3, 16, 12, 12});
    navigationItem().setTitleView(titleView);
}

void KRWaterfallVC::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    updateColumns();
    requestPindaoInfo();
    if (showLeftMsgBtn_)
        HNPMsgLeftTopBtn::screenWillAppear(*this);
}

void KRWaterfallVC::didRotateFromInterfaceOrientation(ui::InterfaceOrientation fromOrientation)
{
    KRViewController::didRotateFromInterfaceOrientation(fromOrientation);
    updateColumns();
}

void KRWaterfallVC::updateColumns()
{
    layout()->setColumnCount(columnCount(ui::Screen::main().orientation()));
}

void KRWaterfallVC::back()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

// ---- Collection view ----

std::shared_ptr<ui::CollectionViewWaterfallLayout> KRWaterfallVC::layout()
{
    if (!layout_) {
        layout_ = std::make_shared<ui::CollectionViewWaterfallLayout>();
        layout_->setSectionInset({10, 5, 8, 5});
        layout_->setMinimumColumnSpacing(5);
        layout_->setMinimumInteritemSpacing(16);
        layout_->setHeaderHeight(kHeaderHeight);
        layout_->setFooterHeight(0);
    }
    return layout_;
}

std::shared_ptr<ui::CollectionView> KRWaterfallVC::collectionView()
{
    if (collectionView_)
        return collectionView_;
    collectionView_ = std::make_shared<ui::CollectionView>(view()->bounds(), layout());
    layout_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegateWaterfallLayout>(self()));
    collectionView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self()));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self()));
    collectionView_->alwaysBounceVertical = true;
    collectionView_->setBackgroundColor(ui::Color::rgb(236, 239, 242));
    collectionView_->registerCell(LNVCollectionViewWaterfallCell::kReuseIdentifier,
        [] { return std::make_shared<LNVCollectionViewWaterfallCell>(); });
    collectionView_->registerSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderIdentifier,
        [] { return std::make_shared<LNVCollectionViewWaterfallHeader>(); });
    collectionView_->registerSupplementaryView(ui::kCollectionElementKindSectionFooter, kFooterIdentifier,
        [] { return std::make_shared<ui::CollectionReusableView>(); });
    return collectionView_;
}

long KRWaterfallVC::numberOfItemsInSection(ui::CollectionView&, long)
{
    return static_cast<long>(dataList().size());
}

std::shared_ptr<ui::CollectionViewCell> KRWaterfallVC::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<LNVCollectionViewWaterfallCell>(
        collectionView.dequeueReusableCell(LNVCollectionViewWaterfallCell::kReuseIdentifier, indexPath));
    const auto& list = dataList();
    if (indexPath.item() >= 0 && static_cast<size_t>(indexPath.item()) < list.size())
        cell->post = list[static_cast<size_t>(indexPath.item())];
    cell->delegate = std::static_pointer_cast<LNVCollectionViewWaterfallCellDelegate>(self());
    cell->setNeedsLayout();
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> KRWaterfallVC::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath)
{
    if (kind != ui::kCollectionElementKindSectionHeader)
        return collectionView.dequeueReusableSupplementaryView(kind, kFooterIdentifier, indexPath);
    auto header = std::static_pointer_cast<LNVCollectionViewWaterfallHeader>(
        collectionView.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, indexPath));
    collectionViewheader_ = header;
    header->setPindaoId(pindaoId_);
    header->setDelegate(std::static_pointer_cast<LNVCollectionViewWaterfallHeaderDelegate>(self()));
    header->updateWithdic(cachedChannelRecord(pindaoId_).value_or(base::Json()));
    // A header handed out anew shows what the one before it was given.
    if (pinned_)
        header->setUpTopCellWithArray(PinnedPost::headerRecords(*pinned_));
    if (editShown_)
        header->editBtn()->setHidden(!*editShown_);
    return header;
}

gfx::Size KRWaterfallVC::sizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewWaterfallLayout&, const ui::IndexPath& indexPath)
{
    const auto& list = dataList();
    if (indexPath.item() < 0 || static_cast<size_t>(indexPath.item()) >= list.size())
        return {};
    return tileSize(*list[static_cast<size_t>(indexPath.item())], ui::Screen::main().size().width);
}

void KRWaterfallVC::scrollViewDidScroll(ui::ScrollView&)
{
    KRWaterfallMangerView::sharedManager()->removeFromSuperview();
}

// ---- The list ----

KRWaterfallVC::Paging KRWaterfallVC::paging()
{
    return {.action = listAction(),
        .parameters =
            [this](long begin) {
                return base::Json{{"id", pindaoId_}, {"gps_lng", ""}, {"gps_lat", ""},
                    {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)},
                    {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
            },
        .cacheKey = listCacheKey(),
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Post>> {
            auto post = tilePost(item);
            if (post && PostLockedSQL().isExistingByPostId(post->postId))
                post->isLocked = true;
            return post;
        },
        // The header's order menu says what little there is to say; a failed next page shows in the
        // footer once it is pulled.
        .options = {.showsNoMoreData = true,
            .showsPlaceholder = false,
            .failureCaptionState = kits::RefreshState::WillRefresh,
            .shortPage = PageLoader::Options::ShortPage::EndsList,
            .onReply =
                [this](const base::Json&, bool succeeded) {
                    isClickedThemeTitle_ = false;
                    if (succeeded)
                        requestTopPosts();
                }},
        .nextBegin = [this] { return beginCount_; },
        .pageTaken = [this](bool firstPage) { beginCount_ = (firstPage ? 0 : beginCount_) + kPageLength; }};
}

std::string KRWaterfallVC::listCacheKey() const
{
    return channelhome::postListCacheKey(pindaoId_);
}

std::string KRWaterfallVC::listAction() const
{
    if (themeTitleStr_ == localized(kLatestTitle))
        return ApiUrl::getWalterNewPost();
    if (themeTitleStr_ == localized(kHotTitle))
        return ApiUrl::getWalterHostPost();
    return ApiUrl::getWalterNewPost();
}

std::vector<std::shared_ptr<Post>> KRWaterfallVC::tilePosts(const base::Json& list)
{
    std::vector<std::shared_ptr<Post>> posts;
    if (!list.is_array())
        return posts;
    for (const auto& item : list)
        if (auto post = tilePost(item))
            posts.push_back(std::move(post));
    return posts;
}

void KRWaterfallVC::requestTopPosts()
{
    const channelactions::FetchPinnedPosts pinned{pindaoId_, base::Bundle::main().infoString("app_kind")};
    ActionRequest::send(requestScope(), pinned,
        [this](const ActionResult<base::Json>& result) { handlePinnedReply(result); });
}

void KRWaterfallVC::handlePinnedReply(const ActionResult<base::Json>& result)
{
    if (!result.isDone())
        return;
    const base::Json* found = base::find(result.data(), "list");
    const base::Json list = found && found->is_array() ? *found : base::Json::array();
    topArrayM_.clear();
    pinned_ = PinnedPost::modelsWithReply(result.data());
    layout()->setHeaderHeight(kHeaderHeight + 5 + 30 * static_cast<double>(pinned_->size()));
    if (collectionViewheader_)
        collectionViewheader_->setUpTopCellWithArray(PinnedPost::headerRecords(*pinned_));
    PostLockedSQL store;
    for (const auto& item : list) {
        if (!item.is_object())
            continue;
        auto post = Post::getPostByJson(item, kWaterfallSmallPicture);
        if (store.isExistingByPostId(post->postId))
            post->isLocked = true;
        topArrayM_.push_back(std::move(post));
    }
    if (collectionView_)
        collectionView_->reloadData();
}

// ---- Channel record and permission ----

void KRWaterfallVC::requestPindaoInfo()
{
    ActionRequest::send(requestScope(),
        channelactions::FetchChannelRecord{pindaoId_.empty() ? "0" : pindaoId_},
        [this](const ActionResult<channelactions::ChannelRecord>& result) {
            if (!result.isDone())
                return;
            KRVUrlCacher().insertUrlStr(channelRecordKey(pindaoId_), result.data().reply);
            if (collectionViewheader_)
                collectionViewheader_->updateWithdic(result.data().reply);
        });
}

void KRWaterfallVC::getUserPm()
{
    ActionRequest::send(requestScope(), FetchUserPm{BrintUtil::getUdidStr()},
        [this](const ActionResult<KrvUserPm>& result) { handlePermissionReply(result); });
}

void KRWaterfallVC::handlePermissionReply(const ActionResult<KrvUserPm>& result)
{
    if (!result.isDone())
        return;
    const KrvUserPm& pm = result.data();
    permissionSlot().store(pm, BrintUtil::getUdidStr());
    editShown_ = channelhome::collectionEditButtonShows(pm, pindaoId_);
    showEditButton();
}

void KRWaterfallVC::showEditButton()
{
    if (collectionViewheader_ && editShown_)
        collectionViewheader_->editBtn()->setHidden(!*editShown_);
}

void KRWaterfallVC::editBtnClick()
{
    EditChannelTabViewController::requestPindaoInfo(*this, pindaoId_, "编辑频道");
}

// ---- Order menu ----

void KRWaterfallVC::themBtnClick()
{
    const base::Json items = base::Json::array({{{"title", localized(kLatestTitle)}, {"image", ""}},
        {{"title", localized(kHotTitle)}, {"image", ""}}});
    themeTitleManagerView_ = std::make_shared<PindaoThemeTitleView>(
        items, std::static_pointer_cast<PostManagerViewDelegate>(self()));
    themeTitleManagerView_->show();
    ui::View::animate(kWaterfallArrowTurn,
        [arrow = iv_] { arrow->setTransform(gfx::AffineTransform::rotation(std::numbers::pi)); });
}

void KRWaterfallVC::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    ui::View::animate(
        kWaterfallArrowTurn, [arrow = iv_] { arrow->setTransform(gfx::AffineTransform::identity()); });
    themeTitleManagerView_.reset();
    isClickedThemeTitle_ = true;
    themeTitleStr_ = selectedButtonTitle;
    // The chosen order's first page replaces the tiles.
    pager().setAction(listAction());
    if (auto header = refreshHeader())
        header->beginRefreshing();
    themBtn_->setTitle(themeTitleStr_);
    const double textWidth = gfx::textWidth(themeTitleStr_, gfx::Font::systemFont(16));
    iv_->setFrame({kWaterfallTitleWidth / 2 + textWidth / 2 + 3, 16, 12, 12});
    themBtn_->setEnabled(false);
    std::weak_ptr<ui::Button> button = themBtn_;
    base::after(kWaterfallTitleLock, requestScope().guard([button] {
        if (auto title = button.lock())
            title->setEnabled(true);
    }));
}

void KRWaterfallVC::BgBtnClick()
{
    ui::View::animate(
        kWaterfallArrowTurn, [arrow = iv_] { arrow->setTransform(gfx::AffineTransform::identity()); });
    themeTitleManagerView_.reset();
}

// ---- Tiles ----

void KRWaterfallVC::collectionViewWaterfallCellDidClicked(LNVCollectionViewWaterfallCell& cell)
{
    // A record without "post_id" reads as "0": no post to open.
    if (!cell.post || cell.post->postId.empty() || cell.post->postId == "0")
        return;
    KRPostJumpTool::intoPage(cell.post->postId, pindaoId_, 0, {}, sharedController(), cell.post->postUrl);
}

void KRWaterfallVC::collectionViewWaterfallCellDidLongPressed(LNVCollectionViewWaterfallCell&)
{
}

// ---- New picture post ----

void KRWaterfallVC::compose()
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
        return;
    }
    presentPictureSourceSheet(*this, &KRWaterfallVC::takePhoto, &KRWaterfallVC::chooseFromAlbum);
}

void KRWaterfallVC::takePhoto()
{
    if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera))
        return;
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
    auto picker = std::make_shared<kits::CameraPicker>();
    picker->sourceType = kits::ImagePickerSourceType::Camera;
    picker->setDelegate(std::static_pointer_cast<kits::CameraPickerDelegate>(self()));
    presentViewController(picker, true);
}

void KRWaterfallVC::cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media)
{
    if (media.sourceType != kits::ImagePickerSourceType::Camera) {
        dismissPresented(true);
        return;
    }
    std::weak_ptr<KRWaterfallVC> weak = self();
    std::weak_ptr<ui::ViewController> camera = picker.sharedController();
    kits::PhotoAlbum::shared().writeImage(media.originalImage,
        requestScope().guard([weak, camera](const std::string& address, const std::string& error) {
            auto screen = weak.lock();
            if (!screen)
                return;
            if (!error.empty()) {
                // The camera stays up: the member may take another or cancel.
                if (auto shown = camera.lock())
                    Praise::hudShowTextOnly(localized("照片保存失败"), shown->view());
                return;
            }
            kits::PhotoAlbum::shared().assetForAddress(
                address, screen->requestScope().guard([weak, camera](std::optional<kits::PhotoAsset> asset) {
                    auto screen = weak.lock();
                    if (!screen)
                        return;
                    if (!asset) {
                        screen->dismissPresented(true);
                        Praise::hudShowTextOnly(localized("照片读取失败"), screen->view());
                        return;
                    }
                    auto image = std::make_shared<WaitUploadImage>();
                    image->fullImage = asset->fullScreenImage;
                    image->smallImage = asset->thumbnail;
                    std::vector<std::shared_ptr<WaitUploadImage>> images{image};
                    screen->dismissPresented(false, [weak, images] {
                        if (auto screen = weak.lock())
                            screen->openComposer(images);
                    });
                }));
        }));
}

void KRWaterfallVC::cameraPickerDidCancel(kits::CameraPicker&)
{
    dismissPresented(true);
}

void KRWaterfallVC::chooseFromAlbum()
{
    auto picker = std::make_shared<kits::MultiImagePicker>();
    picker->minimumNumberOfSelection = 1;
    picker->maximumNumberOfSelection = 9;
    picker->allowsMultipleSelection = true;
    picker->setTitle(localized("照片"));
    picker->setDelegate(std::static_pointer_cast<kits::MultiImagePickerDelegate>(self()));
    presentViewController(std::make_shared<HNPNavigationController>(picker), true);
}

void KRWaterfallVC::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    std::vector<std::shared_ptr<WaitUploadImage>> images;
    for (const auto& asset : assets) {
        auto image = std::make_shared<WaitUploadImage>();
        image->smallImage = asset.thumbnail;
        image->fullImage = asset.fullScreenImage;
        images.push_back(std::move(image));
    }
    std::weak_ptr<KRWaterfallVC> weak = self();
    dismissPresented(false, [weak, images] {
        if (auto screen = weak.lock())
            screen->openComposer(images);
    });
}

void KRWaterfallVC::imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&)
{
    dismissPresented(true);
}

void KRWaterfallVC::imagePickerDidCancel(kits::MultiImagePicker&)
{
    dismissPresented(true);
}

void KRWaterfallVC::dismissPresented(bool animated, std::function<void()> completion)
{
    // Only what this screen presents (its outermost container does the presenting): never the
    // screen itself.
    std::shared_ptr<ui::ViewController> host = sharedController();
    while (auto parent = host->parentViewController())
        host = parent;
    if (host->presentedViewController())
        dismissViewController(animated, std::move(completion));
    else if (completion)
        completion();
}

void KRWaterfallVC::openComposer(const std::vector<std::shared_ptr<WaitUploadImage>>& images)
{
    auto composer = ScreenRouter::shared().make(composer::kPicturePostRoute, {pindaoId_, images});
    if (composer)
        presentViewController(std::make_shared<HNPNavigationController>(composer), false);
}
