/*
 * Searches members by keyword and lists them in a table filled page by page. The search key sets
 * pager() going; each request takes its parameters from paging(), each item is read into a
 * SearchedUser, and the rows held by PagedRows feed the table callbacks. showFindings then decides
 * whether the table needs the empty background. A tap branches on kindId2_: empty leads to the
 * member's page, otherwise an alert leads to confirmManager and on to the fans page. viewDidLoad
 * has to run first, since it creates the field and attaches the pager.
 */
#include "social/friends/SearchUserViewController.h"

#include "social/friends/PagedTable.h"
#include "social/personal/PersonageSlideVC.h"
#include "uikit/controls/Praise.h"
#include "uikit/feedback/XNPlaceHolder.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "core/net/ActionRequest.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

SearchUserCell::SearchUserCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    // The labels are sized from the screen, not from the cell's own bounds: 64 points are taken on
    // the left and 10 on the right, so a screen 320 wide gives labels 246 wide.
    const double width = ui::Screen::main().bounds().width();
    imgView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 8, 44, 44});
    imgView_->setCornerRadius(5);
    imgView_->setClipsToBounds(true);
    addSubview(imgView_);
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{64, 10, width - 74, 18});
    nameLabel_->setFont(gfx::Font::systemFont(15));
    nameLabel_->setTextColor(ui::Color::rgb(0, 0, 0));
    addSubview(nameLabel_);
    lastTimeLabel_ = std::make_shared<ui::Label>(ui::Rect{64, 34, width - 74, 15});
    lastTimeLabel_->setFont(gfx::Font::systemFont(12));
    lastTimeLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    addSubview(lastTimeLabel_);
}

void SearchUserCell::registerIn(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<SearchUserCell>(id); });
}

void SearchUserCell::configure(const members::SearchedUser& user)
{
    nameLabel_->setText(user.name);
    lastTimeLabel_->setText(localized("最近在线") + ":" + TimeUtil::getFriendlySimpleTime(user.saveTime));
    // The lookup of the bundled picture "nm" may find nothing, in which case an empty image is
    // passed in its place.
    kits::setImage(*imgView_, ApiUrl::getImageUrlStrFromID(user.txId, 100),
        gfx::Image::named("nm").value_or(gfx::Image()));
}

SearchUserViewController::SearchUserViewController(std::string kindId2)
    : KRTableViewController(ui::TableViewStyle::Plain)
    , kindId2_(std::move(kindId2))
{
}

SearchUserViewController::Paging SearchUserViewController::paging()
{
    // Describes one page request to the loader. The parameters are built by a function because
    // `begin` differs from page to page and the key is taken from the field, which is null until
    // viewDidLoad has made it.
    return {.action = ApiUrl::searchUsersUrlStr(),
        .parameters =
            [this](long begin) {
                return base::Json{{"key", searchBar_ ? searchBar_->text() : std::string()},
                    {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)}};
            },
        .cacheKey = "",
        .read = [](const base::Json& item) { return members::SearchedUser::fromJson(item); },
        .options = {.showsPlaceholder = false,
            .usesHeader = false,
            .takesAnyRet = true,
            .onReply = [this](const base::Json&, bool succeeded) {
                // Runs on failure as well as success, so the waiting footer is ended either way.
                // Only the success flag goes on to showFindings; the reply's body is not used
                // here.
                PagedTable::endWaitingFooter(pager());
                showFindings(succeeded);
            }}};
}

void SearchUserViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    setTitle(localized("搜索用户"));
    auto table = tableView();
    table->setBackgroundColor(ui::Color::white(1));
    // The cell class is registered before any row is asked for, because cellForRowAtIndexPath
    // dequeues by this identifier.
    SearchUserCell::registerIn(*table);

    const double width = ui::Screen::main().bounds().width();
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, kSearchBarHeight});
    bar->setBackgroundColor(ui::Color::rgb(239, 239, 244));
    searchBar_ = std::make_shared<ui::TextField>(ui::Rect{8, 7, width - 16, 30});
    searchBar_->setBackgroundColor(ui::Color::white(1));
    searchBar_->setCornerRadius(5);
    searchBar_->setFont(gfx::Font::systemFont(14));
    searchBar_->returnKeyType = ui::ReturnKeyType::Search;
    searchBar_->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    searchBar_->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 8, 30}));
    searchBar_->leftViewMode = ui::TextFieldViewMode::Always;
    searchBar_->setPlaceholder(localized("搜索用户输入框"));
    // The controller holds the field and the field holds this handler, so a strong pointer here
    // would keep both alive in a cycle. The cast is sound because the pointer was taken from this
    // very controller.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    searchBar_->addTarget(ui::EditingDidEndOnExit, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<SearchUserViewController>(weak.lock()))
            self->searchBarSearchButtonClicked();
    });
    bar->addSubview(searchBar_);
    table->setTableHeaderView(bar);
    // The footer's action goes through requestScope().guard and lands in requestUsers, which adds
    // the test for a page already loading.
    PagedTable::attach(pager(), table, requestScope().guard([this] { requestUsers(); }));
}

void SearchUserViewController::searchBarSearchButtonClicked()
{
    if (searchBar_)
        searchBar_->resignFirstResponder(true);
    // Rows are emptied before reloadData, so the table shows no results of the old key while the
    // new page is on its way. The background goes too, or the "nobody found" picture of the last
    // search would stay up during this one.
    mutableRows().clear();
    tableView()->setBackgroundView(nullptr);
    tableView()->reloadData();
    // The first page of the new key: the loader drops a page of the old one still on its way.
    pager().refresh();
}

// Three cases: answered with no rows puts up the placeholder, some rows remove it, and a failed
// reply with no rows matches neither branch and leaves the background as it was.
void SearchUserViewController::showFindings(bool answered)
{
    // A search the service answered with nobody says so, instead of leaving a blank page.
    if (answered && rows().empty())
        XNPlaceHolder::setupPlaceHolder(*tableView());
    else if (!rows().empty())
        tableView()->setBackgroundView(nullptr);
}

void SearchUserViewController::requestUsers()
{
    // One page at a time: a pull while one is on its way waits for it.
    if (!pager().isLoading())
        pager().loadMore();
}

long SearchUserViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double SearchUserViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return SearchUserCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> SearchUserViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<SearchUserCell>(tableView, SearchUserCell::kReuseIdentifier, indexPath);
    // A null row means the index has no record behind it; the cell is then returned without being
    // configured, since the table still needs one.
    const members::SearchedUser* user = rowAt(indexPath.row);
    if (!user)
        return cell;
    cell->configure(*user);
    return cell;
}

void SearchUserViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    const members::SearchedUser* user = rowAt(indexPath.row);
    if (!user)
        return;
    // Kept as a copy because `user` points into the rows, which the next search clears.
    data2_ = *user;
    // Without a channel there is nothing to confirm, so the member's page opens at once and the
    // alert below is skipped.
    if (kindId2_.empty()) {
        intoUserPage(user->uid);
        return;
    }
    auto alert = ui::AlertController::make(localized("确定添加为管理员吗？"), "");
    std::weak_ptr<ui::ViewController> weak = sharedController();
    alert->addAction(ui::AlertAction::make(localized("取消"), ui::AlertActionStyle::Cancel));
    // The alert can stay open while the rows change, so the handler carries its own copy of the
    // record, and only a weak pointer to the controller.
    alert->addAction(ui::AlertAction::make(
        localized("确定"), ui::AlertActionStyle::Default, [weak, record = *user](const ui::AlertAction&) {
            if (auto self = std::static_pointer_cast<SearchUserViewController>(weak.lock()))
                self->confirmManager(record);
        }));
    presentViewController(alert, true);
}

void SearchUserViewController::confirmManager(const members::SearchedUser& record)
{
    // Copied into the reply handler, which runs after this method has returned. `record` needs no
    // such copy, as its uid is used only while the request is being built.
    const std::string kindId = kindId2_;
    // The fans page opens once the service has answered, so that its first page holds the new
    // manager; a refusal is told over it.
    ActionRequest::send(requestScope(), personage::SetChannelManager{record.uid, kindId},
        [this, kindId](const ActionResult<ActionNone>& result) {
            // The page opens on either outcome. It may come back null, hence the test before the
            // failure text is laid over it.
            auto fans = intoFan(kindId);
            if (!result.isDone() && fans)
                Praise::hudShowTextOnly(failureText(result), fans);
        });
}

std::shared_ptr<ui::ViewController> SearchUserViewController::intoFan(const std::string& kindId)
{
    return ScreenRouter::shared()
        .open(routes::kChannelFans, {{"kind_id", kindId}}, sharedController())
        .screen;
}

void SearchUserViewController::intoUserPage(const std::string& uid)
{
    // Outside a navigation controller there is nowhere to push, so the tap has no further effect.
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto page = PersonageSlideVC::initWithUserId(uid);
    // This page's title is not looked up in the language bundle.
    page->setTitle(localized("个人主页"));
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}
