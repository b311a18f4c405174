/*
 * Runs a two-section table: the channels the member follows, and a small random pick of
 * recommended ones. Followed rows are built from PindaoCacher's shared list and overlaid with
 * counts that arrive in a separate reply, so either may come first. Recommendations go through the
 * URL cache: a reply is stored there, and a draw reads it back, drops followed channels and picks
 * a few. A changed follow on a recommended row, a login change and an appearance all lead to
 * disposeData(), which rebuilds the followed rows. rows_ points into the JSON that rowsRecord_
 * keeps alive, so the two must change together.
 */
#include "channels/tabs/PlateTableViewController.h"

#include "channels/home/EditChannelTabViewController.h"
#include "channels/tabs/PlateCell.h"
#include "messaging/public/UserNewsPoll.h"
#include "models/followed/PindaoCacher.h"
#include "uikit/controls/KRFocusTableCell.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/HNPExtension.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/routes/DiscoverRoutes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/app/PindaoKindSwitch.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/net/NetRequestCommon.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/JoinWords.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "kits/ImageCache.h"
#include "ui/NavigationController.h"

#include <unordered_map>
#include <utility>

namespace {

const ui::Color kPlateBackground = ui::Color::rgb(243, 245, 246);
const ui::Color kPlateHeaderGrey = ui::Color::rgb(152, 153, 154);
constexpr double kAttentionHeaderHeight = 24;
constexpr double kChangeHeaderHeight = 77;

std::string plateText(std::string_view key)
{
    return QLLocalizable::localizedString(key);
}

// Reads the stored id as a number and takes 0 as nobody being logged in. disposeData() then shows
// no followed rows and requestNEWS() sends nothing.
bool hasMember()
{
    return base::longLongValue(base::Json(BrintUtil::getUdidStr())) != 0;
}

std::shared_ptr<ui::BarButtonItem> plateBarItem(ui::BarButtonItem item)
{
    return std::make_shared<ui::BarButtonItem>(std::move(item));
}

// "%ld" of an entry's value read as an integer; a missing one gives "0".
std::string countText(const base::Json& entry, std::string_view key)
{
    return std::to_string(base::longLongValue(entry, key));
}

} // namespace

PlateTableViewController::PlateTableViewController(ui::TableViewStyle style)
    : KRTableViewController(style)
    , random_(std::random_device{}())
{
}

void PlateTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    initUI();

    // The bar items belong to this controller's own navigation item, so their handlers hold it
    // weakly; a shared pointer would form a cycle and keep the screen alive.
    std::weak_ptr<PlateTableViewController> weak
        = sharedAs<PlateTableViewController>();
    auto newPost = HNPExtension::itemWithImage(wire("编辑_频道主页.png"), wire("编辑_频道主页.png"), [weak] {
        if (auto self = weak.lock())
            KRHtmlToApp::toNewPostVCWithVC(self);
    });
    auto scan = HNPExtension::itemWithImage(wire("二维码.png"), wire("二维码.png"), [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The controller passes itself as the scanner's delegate, so a scanned text comes back
        // through scanViewController().
        ScreenRouter::shared().open(discover::kScannerRoute,
            {std::static_pointer_cast<ScanViewControllerDelegate>(self), {}}, self,
            ScreenRouter::How::Present);
    });
    navigationItem().setRightBarButtonItems(
        {plateBarItem(std::move(newPost)), plateBarItem(std::move(scan))});

    // Shows the list already held before any reply arrives; requestData() then refreshes it and
    // calls disposeData() again when the cacher answers.
    disposeData();
    requestData();
    addLisenter();
    requestRecommendPindaos();
}

void PlateTableViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    messaging::pollUserNewsOnce();
    // Follows may have changed on another screen, so the rows are rebuilt from the shared list
    // before fresh counts are asked for.
    disposeData();
    requestNEWS();
    recommendPindaosData();
}

void PlateTableViewController::scanViewController(ScanScreen& scanner, const std::string& text)
{
    // The scanner presents the result itself; this controller is only handed over as the screen it
    // belongs to.
    scanner.showResult(text, sharedController());
}

void PlateTableViewController::initUI()
{
    auto table = tableView();
    table->setBackgroundColor(kPlateBackground);
    // The cells draw their own dividing band and hairline, so the table's separators stay off.
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->showsVerticalScrollIndicator = false;
}

void PlateTableViewController::addLisenter()
{
    // The handler holds a bare this, so the registration kept in loginObserver_ must not outlive
    // the controller. Rebuilding first matters on logout: hasMember() then fails and the old
    // member's rows go at once, without waiting for the network.
    loginObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUserLoginStatus, [this](const base::Notification&) {
            disposeData();
            requestData();
        });
}

// ---- Followed channels --------------------------------------------------------------------

void PlateTableViewController::requestData()
{
    // The reply's JSON is ignored: disposeData() reads the shared list again, so the cacher stays
    // the single source of the rows. The scope's guard ties the callback to this screen's
    // requests.
    PindaoCacher::getPindaoListFromNetwork(
        // The cacher answers only a list it took.
        PindaoCacher::storedListVersion(),
        requestScope().guard([this](const base::Json&) { disposeData(); }));
    // Does not wait for the list. If the counts come first they stay in focusList_ and
    // disposeData() merges them later; if the list comes first, handleCountsReply() merges into
    // the rows already there.
    requestNEWS();
}

void PlateTableViewController::disposeData()
{
    // The local shared pointer keeps this version of the list alive while rows are built from it,
    // even if the cacher replaces its own in the meantime.
    std::shared_ptr<const base::Json> list = PindaoCacher::sharedPindaoList();
    if (!list || !list->is_array() || list->empty() || !hasMember()) {
        // The rows go before the record they point into, so no row is ever left with a pointer
        // into freed JSON.
        rows_.clear();
        rowsRecord_.reset();
        tableViewReload();
        return;
    }
    // Rows are built and merged aside and then swapped in. rows_ is replaced before rowsRecord_,
    // because assigning the record may free the old list, which the old rows still point into.
    std::vector<PlateRow> rows = rowsOfItems(*list);
    mergeCounts(rows, focusList_);
    rows_ = std::move(rows);
    rowsRecord_ = std::move(list);
    tableViewReload();
}

// Keeps the items whose kind is exactly the followed kind, in list order. Each row stores a
// pointer to its item rather than a copy, so the caller must keep the JSON alive and unchanged for
// as long as the rows are used.
std::vector<PlateRow> PlateTableViewController::rowsOfItems(const base::Json& items)
{
    std::vector<PlateRow> rows;
    if (!items.is_array())
        return rows;
    rows.reserve(items.size());
    for (const base::Json& item : items) {
        const base::Json* kind = base::find(item, "kind");
        if (kind && kind->is_string()
            && kind->get_ref<const std::string&>() == PindaoCacher::kPindaoFocusKind)
            rows.push_back({&item});
    }
    return rows;
}

// Overlays counts on the rows by channel id. A row with no matching entry is left as it was: a
// freshly built one keeps counted false and shows its item's own numbers, while one merged earlier
// keeps its earlier counts. The rows must come from rowsOfItems(), since their item pointer is
// read unchecked.
void PlateTableViewController::mergeCounts(std::vector<PlateRow>& rows, const base::Json& counts)
{
    if (!counts.is_array() || counts.empty())
        return;
    // One pass over the entries: the last one of a channel wins.
    std::unordered_map<long long, const base::Json*> byChannel;
    // The map holds pointers into counts, which is valid only because the map ends with this call.
    byChannel.reserve(counts.size());
    for (const base::Json& entry : counts) {
        if (entry.is_object())
            byChannel[base::longLongValue(entry, "kind_id")] = &entry;
    }
    for (PlateRow& row : rows) {
        // Both ids are compared as integers, so an id held as the text "12" in one record matches
        // a kind_id of 12 in the other.
        const auto found = byChannel.find(base::longLongValue(*row.item, "id"));
        if (found == byChannel.end())
            continue;
        row.counted = true;
        row.post_num = countText(*found->second, "post_num");
        row.cur_post_num = countText(*found->second, "cur_post_num");
        row.user_num = countText(*found->second, "user_num");
    }
}

void PlateTableViewController::requestNEWS()
{
    // One counts request at a time. viewDidLoad(), an appearance and a login change can all ask in
    // quick succession, and the later calls are dropped while the first is under way.
    if (isLoadingNews_ || !hasMember())
        return;
    isLoadingNews_ = true;
    ActionRequest::send(requestScope(), channelactions::FetchFollowedCounts{BrintUtil::getUdidStr()},
        [this](const ActionResult<base::Json>& result) { handleCountsReply(result); });
}

void PlateTableViewController::handleCountsReply(const ActionResult<base::Json>& result)
{
    // Cleared before the result is checked; otherwise one failed reply would block all later
    // counts requests.
    isLoadingNews_ = false;
    if (!result.isDone())
        return;
    // Kept beyond this merge because disposeData() builds new rows without counts and needs them
    // again. A failed reply returns above and leaves the previous counts in place.
    focusList_ = result.data();
    mergeCounts(rows_, focusList_);
    tableViewReload();
}

// ---- Recommendations ----------------------------------------------------------------------

void PlateTableViewController::requestRecommendPindaos()
{
    const channelactions::FetchRecommendedChannels ask{QuilTools::getApp_kind(), BrintUtil::getUdidStr()};
    ActionRequest::send(requestScope(), ask, [this](const ActionResult<base::Json>& result) {
        // A lost connection changes nothing, as a refusal does.
        handleRecommendReply(result);
    });
}

void PlateTableViewController::handleRecommendReply(const ActionResult<base::Json>& result)
{
    // On failure neither the cache nor the current pick is touched, so the recommendations already
    // shown stay.
    if (!result.isDone())
        return;
    // Kept under the older recommendation key, where every appearance reads it.
    KRVUrlCacher().insertUrlStr(ApiUrl::reconmmendPindaoUrlStr(), result.data());
    // Reads back what was just stored instead of using the reply directly, so a fresh list and a
    // cached one pass through the same filter and draw.
    recommendPindaosData();
    tableViewReload();
}

// Makes a new random pick from the cached list without any request or table reload; callers that
// need the table redrawn do that themselves. With nothing cached, or no "list" array in it, both
// vectors end empty and the header's label and button are hidden.
void PlateTableViewController::recommendPindaosData()
{
    recommendPindaos_.clear();
    const std::optional<base::Json> cached = KRVUrlCacher().queryByUrlStr(ApiUrl::reconmmendPindaoUrlStr());
    const base::Json* list = cached ? base::find(*cached, "list") : nullptr;
    if (list && list->is_array()) {
        for (const base::Json& entry : *list) {
            if (!entry.is_object())
                continue;
            auto pindao = Pindao::getPindaoByJson(entry);
            // Channels already followed are left out, so following one from this section removes
            // it from the next draw.
            if (pindao && !PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, pindao->pindaoId))
                recommendPindaos_.push_back(std::move(pindao));
        }
    }
    // The total has to be saved here, because the loop below erases each drawn channel from
    // recommendPindaos_.
    heldRecommendations_ = recommendPindaos_.size();
    updateRecommendHeader();

    displayPindaos_.clear();
    for (long drawn = 0; drawn < kShownRecommendations && !recommendPindaos_.empty(); ++drawn) {
        // Draws without repeats: the unsigned value modulo the remaining size is a valid index,
        // and the drawn channel is erased. With 5 left, a draw of 13 gives 13 % 5 = 3 and takes
        // the fourth; the next draw is then modulo 4. The loop ends early when the list runs out.
        const std::uint32_t draw = static_cast<std::uint32_t>(random_());
        const auto at = recommendPindaos_.begin() + static_cast<long>(draw % recommendPindaos_.size());
        displayPindaos_.push_back(*at);
        recommendPindaos_.erase(at);
    }
}

void PlateTableViewController::updateRecommendHeader()
{
    // Counted before the draw takes two of them out: the header may be built after it.
    if (auto label = recommendLabel_.lock())
        label->setHidden(heldRecommendations_ == 0);
    // With one or two channels held, a new draw could only show the same ones again, so the button
    // appears from three on.
    if (auto button = changeBtn_.lock())
        button->setHidden(heldRecommendations_ < 3);
}

void PlateTableViewController::tableViewReload()
{
    // Skips the redraw while another controller is on top of the navigation stack. The data has
    // been changed by then in any case; without a navigation controller the table is reloaded
    // directly.
    auto navigation = navigationController();
    if (navigation && navigation->topViewController().get() != this)
        return;
    tableView()->reloadData();
}

void PlateTableViewController::click()
{
    // Draws again from the cached list; no request is sent.
    recommendPindaosData();
    tableViewReload();
}

// ---- Following and unfollowing -------------------------------------------------------------

void PlateTableViewController::focus(ui::Button& button)
{
    // The tag is the row that cellForRowAtIndexPath() gave the button, an index into
    // displayPindaos_. If that row is no longer there, the tap does nothing.
    const auto* shown = rowAt(displayPindaos_, static_cast<long>(button.tag()));
    if (!shown)
        return;
    // Copies the shared pointer because recommendPindaosData() clears displayPindaos_ below, which
    // would leave shown pointing at a destroyed element.
    const std::shared_ptr<Pindao> pindao = *shown;
    bool changed = false;
    if (button.isSelected()) {
        button.setSelected(false);
        changed = PindaoCacher::unfocusPindao(PindaoCacher::kPindaoFocusKind, pindao->pindaoId);
    } else {
        button.setSelected(true);
        // The model holds its ids as text, while the followed record is given numbers: "12" is
        // passed as 12.
        changed = PindaoCacher::focusPindao(base::Json(pindao->name), PindaoCacher::kPindaoFocusKind,
            base::Json(base::longLongValue(base::Json(pindao->pindaoId))),
            base::Json(base::longLongValue(base::Json(pindao->imageId))), pindao->desc);
    }
    if (!changed)
        return;
    PindaoCacher::forceSaveToNetwork();
    // The pick is redrawn first because it does not reload the table itself; the reload at the end
    // of disposeData() then shows both sections in their new state.
    recommendPindaosData();
    disposeData();
}

void PlateTableViewController::buttonTouchedOnCell(
    RWTableViewCell&, const ui::IndexPath& indexPath, long buttonIndex)
{
    // Only followed rows have swipe buttons, and index 0 is the single "Delete" that
    // cellForRowAtIndexPath() gives them. Anything else, or a row that is gone, is ignored.
    const auto* row = indexPath.section == 0 ? rowAt(rows_, indexPath) : nullptr;
    if (buttonIndex != 0 || !row)
        return;
    // Copied out now, since row points into rows_ and is invalid after the erase below. The
    // delayed call captures only this string.
    const std::string pindaoId = base::stringValue(*row->item, "id");
    // Not tied to this screen: the unfollow is the member's, whatever shows meanwhile.
    base::after(kUnfollowDelay, [pindaoId] { cancelConcernwithPindaoId(pindaoId); });
    auto table = tableView();
    // The erase and deleteRows() belong in the same update block: the table expects
    // numberOfRowsInSection() to have dropped by exactly the rows deleted. Erasing from rows_
    // leaves rowsRecord_ alone, so the other rows' item pointers stay valid.
    table->beginUpdates();
    rows_.erase(rows_.begin() + indexPath.row);
    table->deleteRows({indexPath}, ui::TableViewRowAnimation::Automatic);
    table->endUpdates();
    base::NotificationCenter::defaultCenter().post(RWTableViewCell::kChangeToUnexpanded);
}

void PlateTableViewController::cancelConcernwithPindaoId(const std::string& pindaoId)
{
    // Checked again because this runs after a delay, in which the channel may already have been
    // unfollowed elsewhere. The save is sent only when the record really changed.
    if (!PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, pindaoId))
        return;
    if (PindaoCacher::unfocusPindao(PindaoCacher::kPindaoFocusKind, pindaoId))
        PindaoCacher::forceSaveToNetwork();
}

// ---- Other screens ------------------------------------------------------------------------

void PlateTableViewController::shequPindao()
{
    const auto setting = KRAppSetting::standardSetting();
    auto& router = ScreenRouter::shared();
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    // Titles a page and adds it, skipping a null one, so a route that yields no screen costs its
    // tab and not the whole pager.
    auto add = [&](std::shared_ptr<ui::ViewController> page, const std::string& title) {
        if (!page)
            return;
        page->setTitle(title);
        pages.push_back(std::move(page));
    };
    // The switch decides whether the first tab browses channels by kind or as a plain list; the
    // title is the same for both.
    add(router.make(
            PindaoKindSwitch::shared().isOpenPindaoKind() ? routes::kChannelKinds : routes::kChannelList,
            base::Json::object()),
        joinWords({plateText("社区"), setting->pindaoName}));
    add(router.make(routes::kNearHotChannels, base::Json::object()), plateText("附近热点"));
    // The create tab is left out when the app's settings restrict creating channels.
    if (!setting->isCreatePindaoLimit)
        add(std::make_shared<EditChannelTabViewController>(channels::EditChannelParams{nullptr, 0}),
            plateText("创建") + setting->pindaoName);

    auto pager = std::make_shared<PXSlideSegmentController>(
        PXSlideSegmentParams{.viewControllers = std::move(pages), .indicatorInsets = {0, 8, 0, 8}});
    pager->setTitle(setting->pindaoName);
    pager->indicator()->setBackgroundColor(Tint::themeColorOrDefault());
    // The search button belongs to the pager, not to this screen, so it refers back weakly and
    // does nothing once this controller is gone.
    std::weak_ptr<PlateTableViewController> weak
        = sharedAs<PlateTableViewController>();
    auto search = HNPExtension::itemWithImage(wire("搜索.png"), wire("搜索.png"), [weak] {
        if (auto self = weak.lock())
            self->searchPindao();
    });
    if (search.customView)
        search.customView->accessibilityIdentifier = "channel-search";
    pager->navigationItem().setRightBarButtonItem(plateBarItem(std::move(search)));
    pager->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(pager, true);
}

void PlateTableViewController::searchPindao()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // A route that yields no screen is ignored, and nothing is pushed.
    if (auto search = ScreenRouter::shared().make("SearchTableViewController", base::Json::object())) {
        search->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(search, true);
    }
}

void PlateTableViewController::searchUser()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (auto search = ScreenRouter::shared().make("SearchUserViewController", base::Json::object())) {
        search->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(search, true);
    }
}

// ---- Table --------------------------------------------------------------------------------

long PlateTableViewController::numberOfSectionsInTableView(ui::TableView&)
{
    // Section 0 holds the followed rows, section 1 the recommended ones; the row, height, header,
    // cell and tap methods below all rely on this numbering.
    return 2;
}

long PlateTableViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    // The counts come straight from the vectors the cells read, so a change to either vector must
    // be followed by a reload or a matching row update.
    if (section == 0)
        return static_cast<long>(rows_.size());
    if (section == 1)
        return static_cast<long>(displayPindaos_.size());
    return 0;
}

double PlateTableViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 ? kRowHeight : KRFocusTableCell::cellHeight();
}

double PlateTableViewController::heightForHeaderInSection(ui::TableView&, long section)
{
    if (section == 0)
        return kAttentionHeaderHeight;
    if (section == 1)
        return kChangeHeaderHeight;
    return 0;
}

std::shared_ptr<ui::View> PlateTableViewController::viewForHeaderInSection(ui::TableView&, long section)
{
    if (section == 0)
        return attentionView();
    if (section == 1)
        return changeView();
    return nullptr;
}

std::shared_ptr<ui::View> PlateTableViewController::attentionView()
{
    // Built on first use and then reused, so its width and wording are those of the first call.
    if (attentionView_)
        return attentionView_;
    const auto setting = KRAppSetting::standardSetting();
    attentionView_
        = std::make_shared<ui::View>(ui::Rect{0, 0, tableView()->bounds().width(), kAttentionHeaderHeight});
    attentionView_->setBackgroundColor(kPlateBackground);
    auto label = std::make_shared<ui::Label>(ui::Rect{8, 0, 120, 24});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(kPlateHeaderGrey);
    label->setText(
        joinWords({plateText("我"), setting->unfocusName, plateText("的社区"), setting->pindaoName}));
    // The title has the header's width ("I Follow the community Channel"), a longer one shrinking.
    LabelSize::fitOneLine(*label, attentionView_->bounds().width() - 16);
    attentionView_->addSubview(label);
    return attentionView_;
}

std::shared_ptr<ui::View> PlateTableViewController::changeView()
{
    if (changeView_)
        return changeView_;
    const auto setting = KRAppSetting::standardSetting();
    const double width = tableView()->bounds().width();
    const ui::Color theme = Tint::themeColorOrDefault();
    changeView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kChangeHeaderHeight});
    changeView_->setBackgroundColor(kPlateBackground);

    auto more = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{8, 4, width - 16, 36});
    more->setBackgroundColor(ui::Color::white(1));
    more->setCornerRadius(2);
    more->setBorderWidth(0.5);
    more->setBorderColor(ui::Color::rgb(219, 219, 219));
    more->titleLabel()->setFont(gfx::Font::systemFont(15));
    more->setTitleColor(theme, ui::StateNormal);
    more->setTitle(
        joinWords({plateText("点击"), setting->unfocusName, plateText("更多"), setting->pindaoName}),
        ui::StateNormal);
    more->accessibilityIdentifier = "plate-follow-more";
    // A bare this is used because the controller owns changeView_, which owns the button; a shared
    // pointer would close a cycle.
    more->addTarget(ui::TouchUpInside, [this](ui::Control&) { shequPindao(); });
    changeView_->addSubview(more);

    // The button ends at 4 + 36 = 40, so the label starts at 52 and ends at 76, just inside the
    // header's 77. A taller button or label needs a larger kChangeHeaderHeight.
    const double labelY = more->frame().maxY() + 12;
    auto label = std::make_shared<ui::Label>(ui::Rect{8, labelY, 180, 24});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(kPlateHeaderGrey);
    label->setText(plateText("你有可能感兴趣的") + setting->pindaoName);
    changeView_->addSubview(label);
    // Held weakly, since the header view owns the label; updateRecommendHeader() can thus run
    // before the header exists and simply finds nothing.
    recommendLabel_ = label;

    auto change = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{width - 75, labelY, 75, 24});
    change->titleLabel()->setFont(gfx::Font::systemFont(12));
    change->setTitle(plateText("换一换"), ui::StateNormal);
    change->setTitleColor(theme, ui::StateNormal);
    change->setTitleColor(kPlateHeaderGrey, ui::StateDisabled);
    change->addTarget(ui::TouchUpInside, [this](ui::Control&) { click(); });
    changeView_->addSubview(change);
    changeBtn_ = change;
    // The recommendations may have been counted before this header was built, so their visibility
    // is applied now.
    updateRecommendHeader();
    return changeView_;
}

std::shared_ptr<ui::TableViewCell> PlateTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = dequeue<PlateCell>(table, kCellIdentifier, [&] {
            return PlateCell::make(kCellIdentifier, sharedAs<PlateTableViewController>(), tableView(), {"Delete"});
        });
        // A row that no longer exists leaves the cell unconfigured instead of reading past the end
        // of rows_.
        if (const auto* row = rowAt(rows_, indexPath))
            cell->configure(*row);
        return cell;
    }

    auto cell = dequeue<ShequPindaoTableCell>(table, kRecommendCellIdentifier, [&] { return ShequPindaoTableCell::make(kRecommendCellIdentifier); });
    const auto* shown = rowAt(displayPindaos_, indexPath);
    if (!shown)
        return cell;
    const Pindao& pindao = **shown;
    cell->configure({pindao.name,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(pindao.imageId)), 100), pindao.userNum,
        pindao.postNum, pindao.desc,
        PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, pindao.pindaoId)});
    auto button = cell->concernBtn();
    // Set each time the cell is handed out, because a reused cell still carries the tag of its
    // earlier row and focus() would act on the wrong channel.
    button->setTag(static_cast<int>(indexPath.row));
    // A reused button keeps its old targets. Without this, a second handler would be added and one
    // tap would run focus() twice, following the channel and then unfollowing it.
    button->removeAllTargets();
    button->addTarget(ui::TouchUpInside, [this](ui::Control& control) {
        if (auto* tapped = dynamic_cast<ui::Button*>(&control))
            focus(*tapped);
    });
    return cell;
}

void PlateTableViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRow(indexPath, false);
    std::string pindaoId;
    // Each lookup is limited to its own section, so at most one of the two is set; when neither
    // is, the tap opens nothing.
    const auto* followed = indexPath.section == 0 ? rowAt(rows_, indexPath) : nullptr;
    const auto* shown = indexPath.section == 1 ? rowAt(displayPindaos_, indexPath) : nullptr;
    if (followed)
        pindaoId = base::stringValue(*followed->item, "id");
    else if (shown)
        pindaoId = (*shown)->pindaoId;
    else
        return;
    HNPCircleJumpTool::jumpWithId(pindaoId, navigationController());
}
