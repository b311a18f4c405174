/*
 * Lists the channels a member follows and lets the viewer follow or unfollow them from the rows.
 * The paging base class loads the rows through a pull-down header, and FocusList gives the loader
 * access to the table without owning it. The rows come from the shown member's id, while the
 * button state comes from PindaoCacher. A tap on the button changes that record and pushes it out
 * at once if something changed; leaving the page uploads it as well.
 */
#include "social/personal/PersonageFocusTableVC.h"

#include "models/followed/PindaoCacher.h"
#include "social/personal/FollowedChannelCell.h"
#include "uikit/feedback/XNPlaceHolder.h"
#include "uikit/refresh/RefreshControls.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "ui/TableView.h"

namespace {

// The tab's table as the loader sees it.
class FocusList final : public PagedListView {
public:
    // The table is held weakly so that the loader does not keep it alive. Once it is gone,
    // scrollView gives null and reloadData does nothing.
    explicit FocusList(const std::shared_ptr<ui::TableView>& table)
        : table_(table)
    {
    }
    std::shared_ptr<ui::ScrollView> scrollView() const override { return table_.lock(); }
    void reloadData() override
    {
        if (auto table = table_.lock())
            table->reloadData();
    }

private:
    std::weak_ptr<ui::TableView> table_;
};

} // namespace

PersonageFocusTableVC::PersonageFocusTableVC(std::string userId)
    : PersonageTableVC(std::move(userId), ui::TableViewStyle::Plain)
{
}

PersonageFocusTableVC::Paging PersonageFocusTableVC::paging()
{
    // The page start handed to the parameters function is ignored: the request carries the user id
    // alone.
    return {.action = ApiUrl::AttentionChannelUrlStr(),
        .parameters =
            [this](long) {
                return base::Json{{"uid", userId()}};
            },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Pindao>> {
            // The row type is itself a pointer, which is why the code that reads a row tests both
            // the row and the pointer inside it.
            return Pindao::getPindaoByJson(item);
        },
        .options = {.showsPlaceholder = false,
            .failureCaptionState = std::nullopt,
            // No footer to say it: a member who follows no channel gets the empty picture.
            .onReply = [this](const base::Json&, bool succeeded) {
                // Only a successful reply may show the empty picture; after a failure, having no
                // rows does not mean the member follows nothing.
                if (succeeded)
                    XNPlaceHolder::showWhenEmpty(*tableView(), rows().empty());
            }}};
}

void PersonageFocusTableVC::setUpTopRefresh()
{
    auto table = tableView();
    // The refresh block is kept with the table's header, so a strong pointer here would let the
    // controller and its own table keep each other alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    auto header = RefreshControls::installStateHeader(*table, [weak] {
        if (auto alive = weak.lock())
            static_cast<PersonageFocusTableVC&>(*alive).pager().refresh();
    });
    // The header and the list are attached before start, so the first load already has both to
    // work with. The null stands for the missing footer.
    pager().attach(std::make_unique<FocusList>(table), header, nullptr);
    pager().start();
}

void PersonageFocusTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    auto table = tableView();
    table->registerCell(FollowedChannelCell::kReuseIdentifier,
        [](const std::string& id) { return FollowedChannelCell::make(id); });
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(ui::Color::rgb(243, 245, 246));
    setUpTopRefresh();
}

void PersonageFocusTableVC::viewWillDisappear(bool animated)
{
    PersonageTableVC::viewWillDisappear(animated);
    PindaoCacher::uploadToNetwork();
}

long PersonageFocusTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataList().size());
}

double PersonageFocusTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return KRFocusTableCell::cellHeight();
}

std::shared_ptr<ui::TableViewCell> PersonageFocusTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<FollowedChannelCell>(tableView, FollowedChannelCell::kReuseIdentifier, indexPath,
        [&] { return FollowedChannelCell::make(); });
    // The pointer is null when the index has no row; the cell is then returned without being
    // configured.
    const auto* row = rowAt(indexPath.row);
    if (!row || !*row)
        return cell;
    const Pindao& channel = **row;
    // The counts show as the service sends them.
    cell->configure(
        {channel.name, ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(channel.imageId)), 100),
            channel.userNum, channel.todayPostNum, channel.desc,
            PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, channel.pindaoId)});

    auto& button = *cell->concernBtn();
    // The action receives only the button, so the tag is how focus finds the row again.
    button.setTag(static_cast<int>(indexPath.row));
    // Rows are reused: the button runs only this tab's action, once.
    button.removeAllTargets();
    // The button sits in a cell of this controller's table, so the action holds the controller
    // weakly to avoid an ownership cycle.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    button.addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
        if (auto alive = weak.lock())
            static_cast<PersonageFocusTableVC&>(*alive).focus(static_cast<ui::Button&>(control));
    });
    return cell;
}

void PersonageFocusTableVC::focus(ui::Button& button)
{
    // A viewer who is not logged in is sent to the login screen before the button changes, so it
    // never shows a follow that was not recorded.
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
        return;
    }
    // The row is looked up at the time of the tap, and may be missing if the list has changed
    // since the cell was filled.
    const auto* row = rowAt(button.tag());
    if (!row || !*row)
        return;
    const Pindao& channel = **row;
    const std::string kind = PindaoCacher::kPindaoFocusKind;
    bool changed = false;
    // The button's state decides the direction: a selected button is cleared and the channel
    // unfollowed, an unselected one is set and the channel followed. The button changes before the
    // cacher answers.
    if (button.isSelected()) {
        button.setSelected(false);
        changed = PindaoCacher::unfocusPindao(kind, channel.pindaoId);
    } else {
        button.setSelected(true);
        // The id goes in as a whole number, as every follow list writes it.
        changed = PindaoCacher::focusPindao(base::Json(channel.name), kind,
            base::Json(base::longLongValue(base::Json(channel.pindaoId))),
            base::Json(base::longLongValue(base::Json(channel.imageId))), channel.desc);
    }
    // Nothing is sent when the cacher reports that its record stayed the same.
    if (changed)
        PindaoCacher::forceSaveToNetwork();
}

void PersonageFocusTableVC::intoUserPage(const std::string& pindaoId)
{
    HNPCircleJumpTool::jumpWithId(pindaoId, navigationController());
}

void PersonageFocusTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (const auto* row = rowAt(indexPath.row); row && *row)
        intoUserPage((*row)->pindaoId);
}
