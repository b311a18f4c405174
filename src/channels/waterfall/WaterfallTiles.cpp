/*
 * Runs the picture home's collection view: a paged list of post tiles under a header with the
 * channel record, the pinned posts and the edit button. start() adds the view, begins paging and
 * asks for the member's permission. Each successful page reply then requests the pinned posts, and
 * each appearance of the screen requests the channel record. Pinned posts and permission are
 * applied to the current header and also kept in pinned_ and editShown_, because a header view can
 * be handed out before or after the replies arrive.
 */
#include "channels/waterfall/WaterfallTiles.h"

#include "channels/home/ChannelHomeRules.h"
#include "channels/home/EditChannelTabViewController.h"
#include "channels/waterfall/KRWaterfallVC.h"
#include "models/channels/ChannelActions.h"
#include "posts/public/KRWaterfallMangerView.h"
#include "uikit/screens/Rows.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/app/ChannelKind.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/BrintUtil.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "ui/Screen.h"

namespace {

constexpr double kPinnedSmallPicture = 60;

} // namespace

WaterfallTiles::WaterfallTiles(KRWaterfallVC& screen)
    : screen_(screen)
{
}

WaterfallTiles::~WaterfallTiles()
{
    // The view hierarchy shares the collection view and may keep it longer than this part, so its
    // links back are cut here. The member is tested directly, since collectionView() would create
    // a view just to clear it.
    if (collectionView_) {
        collectionView_->setDataSource({});
        collectionView_->setDelegate({});
    }
}

// What the views hold of the part holds the screen that owns it.
std::shared_ptr<WaterfallTiles> WaterfallTiles::self()
{
    // Shares the screen's reference count but points at this part, which has no count of its own.
    return std::shared_ptr<WaterfallTiles>(screen_.sharedController(), this);
}

void WaterfallTiles::start()
{
    screen_.view()->addSubview(collectionView());
    // Reset before paging starts, because the pager's nextBegin reads this count to ask for the
    // following page.
    beginCount_ = 0;
    startPaging(collectionView());
    getUserPm();
}

void WaterfallTiles::screenWillAppear()
{
    // The orientation is read again at each appearance, as it may have changed while another
    // screen was in front.
    updateColumns();
    requestPindaoInfo();
}

void WaterfallTiles::updateColumns()
{
    layout()->setColumnCount(KRWaterfallVC::columnCount(ui::Screen::main().orientation()));
}

void WaterfallTiles::orderPicked(std::string action)
{
    // The action has to change before the refresh begins, or the refresh would load the old order.
    // With no refresh header, the new action simply waits for the next request.
    pager().setAction(std::move(action));
    if (auto header = refreshHeader())
        header->beginRefreshing();
}

// ---- Collection view ----

std::shared_ptr<ui::CollectionViewWaterfallLayout> WaterfallTiles::layout()
{
    // Built once, on first use. The header height set here is only the starting value;
    // handlePinnedReply() raises it when the pinned posts are known.
    if (!layout_) {
        layout_ = std::make_shared<ui::CollectionViewWaterfallLayout>();
        layout_->setSectionInset({10, 5, 8, 5});
        layout_->setMinimumColumnSpacing(5);
        layout_->setMinimumInteritemSpacing(16);
        layout_->setHeaderHeight(KRWaterfallVC::kHeaderHeight);
        layout_->setFooterHeight(0);
    }
    return layout_;
}

std::shared_ptr<ui::CollectionView> WaterfallTiles::collectionView()
{
    if (collectionView_)
        return collectionView_;
    // The layout() call in the arguments creates layout_, which is why the next line can use the
    // member directly.
    collectionView_ = std::make_shared<ui::CollectionView>(screen_.view()->bounds(), layout());
    layout_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegateWaterfallLayout>(self()));
    collectionView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self()));
    collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self()));
    collectionView_->alwaysBounceVertical = true;
    collectionView_->setBackgroundColor(ui::Color::rgb(236, 239, 242));
    // Cells, headers and footers must be registered under the same identifiers that the dequeue
    // calls below use.
    collectionView_->registerCell(LNVCollectionViewWaterfallCell::kReuseIdentifier,
        [] { return std::make_shared<LNVCollectionViewWaterfallCell>(); });
    collectionView_->registerSupplementaryView(ui::kCollectionElementKindSectionHeader,
        KRWaterfallVC::kHeaderIdentifier, [] { return std::make_shared<LNVCollectionViewWaterfallHeader>(); });
    collectionView_->registerSupplementaryView(ui::kCollectionElementKindSectionFooter,
        KRWaterfallVC::kFooterIdentifier, [] { return std::make_shared<ui::CollectionReusableView>(); });
    return collectionView_;
}

long WaterfallTiles::numberOfItemsInSection(ui::CollectionView&, long)
{
    return static_cast<long>(dataList().size());
}

std::shared_ptr<ui::CollectionViewCell> WaterfallTiles::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    auto cell = configuredRow<LNVCollectionViewWaterfallCell>(
        collectionView, LNVCollectionViewWaterfallCell::kReuseIdentifier, indexPath, dataList());
    // When configuredRow() yields no cell, a plain dequeued one stands in, so the collection view
    // still gets a tile and the delegate line below has an object to work on.
    if (!cell)
        cell = dequeue<LNVCollectionViewWaterfallCell>(
            collectionView, LNVCollectionViewWaterfallCell::kReuseIdentifier, indexPath);
    cell->delegate = std::static_pointer_cast<LNVCollectionViewWaterfallCellDelegate>(self());
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> WaterfallTiles::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath)
{
    // Any kind other than the header gets the plain footer view, although the layout gives footers
    // a height of 0.
    if (kind != ui::kCollectionElementKindSectionHeader)
        return dequeueSupplementary(collectionView, kind, KRWaterfallVC::kFooterIdentifier, indexPath);
    auto header = dequeueSupplementary<LNVCollectionViewWaterfallHeader>(
        collectionView, kind, KRWaterfallVC::kHeaderIdentifier, indexPath);
    // Remembered so that later replies can update the header in place.
    collectionViewheader_ = header;
    header->setPindaoId(screen_.pindaoId());
    header->setDelegate(std::static_pointer_cast<LNVCollectionViewWaterfallHeaderDelegate>(self()));
    // With no cached record the header gets a null Json; requestPindaoInfo() passes it the real
    // record once that arrives.
    header->updateWithdic(cachedChannelRecord(screen_.pindaoId()).value_or(base::Json()));
    // A header handed out anew shows what the one before it was given.
    if (pinned_)
        header->setUpTopCellWithArray(PinnedPost::headerRecords(*pinned_));
    // Until a permission reply has come, editShown_ is empty and the button keeps the state the
    // header gave it.
    if (editShown_)
        header->editBtn()->setHidden(!*editShown_);
    return header;
}

gfx::Size WaterfallTiles::sizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewWaterfallLayout&, const ui::IndexPath& indexPath)
{
    const auto* post = ::rowAt(dataList(), indexPath.item());
    // An index for which the list has no post gets an empty size instead of reading past the end.
    if (!post)
        return {};
    return KRWaterfallVC::tileSize(**post, ui::Screen::main().size().width);
}

void WaterfallTiles::scrollViewDidScroll(ui::ScrollView&)
{
    KRWaterfallMangerView::sharedManager()->removeFromSuperview();
}

// ---- The list ----

WaterfallTiles::Paging WaterfallTiles::paging()
{
    // The action is taken from the screen once, when paging() is called; later changes of order
    // reach the pager through orderPicked().
    return {.action = screen_.listAction(),
        .parameters =
            [this](long begin) {
                // The offset moves by whole pages, not by posts received. After the first page
                // beginCount_ is kPageLength, after the second twice that, even if a page came
                // back short; a new first page starts again from 0.
                return base::Json{{"id", screen_.pindaoId()}, {"gps_lng", ""}, {"gps_lat", ""},
                    {"begin", std::to_string(begin)}, {"plen", std::to_string(KRWaterfallVC::kPageLength)},
                    {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
            },
        .cacheKey = channelhome::postListCacheKey(screen_.pindaoId()),
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Post>> {
            auto post = KRWaterfallVC::tilePost(item);
            // The lock mark comes from the local PostLockedSQL store, looked up by post id. It is
            // set while the item is read, so the tile has it from the start.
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
                    // The screen hears of failed replies as well as successful ones, while the
                    // pinned posts are requested only after a success.
                    screen_.pageReplied();
                    if (succeeded)
                        requestTopPosts();
                }},
        .nextBegin = [this] { return beginCount_; },
        .pageTaken =
            [this](bool firstPage) { beginCount_ = (firstPage ? 0 : beginCount_) + KRWaterfallVC::kPageLength; }};
}

void WaterfallTiles::requestTopPosts()
{
    const channelactions::FetchPinnedPosts pinned{
        screen_.pindaoId(), base::Bundle::main().infoString("app_kind")};
    ActionRequest::send(screen_.requestScope(), pinned,
        [this](const ActionResult<base::Json>& result) { handlePinnedReply(result); });
}

void WaterfallTiles::handlePinnedReply(const ActionResult<base::Json>& result)
{
    // A failed reply leaves the pinned posts, the header height and the tiles as they were.
    if (!result.isDone())
        return;
    // A missing "list", or one that is not an array, counts as empty, so the loop below adds
    // nothing and topArrayM_ ends up cleared.
    const base::Json* found = base::find(result.data(), "list");
    const base::Json list = found && found->is_array() ? *found : base::Json::array();
    topArrayM_.clear();
    pinned_ = PinnedPost::modelsWithReply(result.data());
    // Two pinned posts add 5 + 30 * 2 = 65 points to the base height, none adds 5. It is set
    // before reloadData() so that the reload lays out with the new height.
    layout()->setHeaderHeight(KRWaterfallVC::kHeaderHeight + 5 + 30 * static_cast<double>(pinned_->size()));
    if (collectionViewheader_)
        collectionViewheader_->setUpTopCellWithArray(PinnedPost::headerRecords(*pinned_));
    PostLockedSQL store;
    for (const auto& item : list) {
        // Entries that are not objects are skipped, so topArrayM_ can be shorter than the reply's
        // list.
        if (!item.is_object())
            continue;
        auto post = Post::getPostByJson(item, kPinnedSmallPicture);
        if (store.isExistingByPostId(post->postId))
            post->isLocked = true;
        topArrayM_.push_back(std::move(post));
    }
    // Reloads only a view that already exists; calling collectionView() here would create one.
    if (collectionView_)
        collectionView_->reloadData();
}

// ---- Channel record and permission ----

void WaterfallTiles::requestPindaoInfo()
{
    // A screen without a channel id asks for the record of "0".
    const std::string& id = screen_.pindaoId();
    ActionRequest::send(screen_.requestScope(), channelactions::FetchChannelRecord{id.empty() ? "0" : id},
        [this](const ActionResult<channelactions::ChannelRecord>& result) {
            if (!result.isDone())
                return;
            // The record is cached even when no header exists yet; in that case the cache is the
            // only place that takes it.
            KRVUrlCacher().insertUrlStr(channelRecordKey(screen_.pindaoId()), result.data().reply);
            if (collectionViewheader_)
                collectionViewheader_->updateWithdic(result.data().reply);
        });
}

void WaterfallTiles::getUserPm()
{
    ActionRequest::send(screen_.requestScope(), FetchUserPm{BrintUtil::getUdidStr()},
        [this](const ActionResult<KrvUserPm>& result) { handlePermissionReply(result); });
}

void WaterfallTiles::handlePermissionReply(const ActionResult<KrvUserPm>& result)
{
    if (!result.isDone())
        return;
    const KrvUserPm& pm = result.data();
    // The slot is static, so the permission is shared beyond this screen. It is stored with the
    // same device identity that getUserPm() sent, which tells whose permission it is.
    KRWaterfallVC::permissionSlot().store(pm, BrintUtil::getUdidStr());
    // Kept as well as applied: if the reply comes before the header,
    // viewForSupplementaryElementOfKind() reads it when the header is made. A failed request never
    // gets here, so the earlier answer stands.
    editShown_ = channelhome::collectionEditButtonShows(pm, screen_.pindaoId());
    showEditButton();
}

void WaterfallTiles::showEditButton()
{
    // Needs both the header and the answer. Whichever comes second applies the state, so their
    // order of arrival does not matter.
    if (collectionViewheader_ && editShown_)
        collectionViewheader_->editBtn()->setHidden(!*editShown_);
}

// ---- Header and tiles ----

std::shared_ptr<ui::ViewController> WaterfallTiles::headerHost()
{
    return screen_.sharedController();
}

void WaterfallTiles::editBtnClick()
{
    EditChannelTabViewController::requestPindaoInfo(screen_, screen_.pindaoId(), wire("编辑频道"));
}

void WaterfallTiles::collectionViewWaterfallCellDidClicked(LNVCollectionViewWaterfallCell& cell)
{
    // A record without "post_id" reads as "0": no post to open.
    if (!cell.post || cell.post->postId.empty() || cell.post->postId == "0")
        return;
    KRPostJumpTool::intoPage(
        cell.post->postId, screen_.pindaoId(), 0, {}, screen_.sharedController(), cell.post->postUrl);
}

// A long press on a tile has no effect.
void WaterfallTiles::collectionViewWaterfallCellDidLongPressed(LNVCollectionViewWaterfallCell&)
{
}
