/*
 * Shows the UI layer through a list whose rows lead to small screens for badges, refreshing, text
 * entry, an alert and a plain detail page. install() puts the list in a window of its own, while
 * registerScreens() only makes it available by name. The row's text ties the parts together: the
 * list shows it, didSelectRowAtIndexPath() compares it to choose a screen, and those screens use
 * it as their title. Callbacks that can outlive a screen hold weak pointers, so a popped screen
 * can go away while a timer is still running.
 */
#include "DemoScreens.h"

#include "base/RunLoop.h"
#include "core/util/QLLocalizable.h"
#include "kits/RefreshControl.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "uikit/controls/Praise.h"
#include "uikit/controls/TBTopic.h"
#include "uikit/feedback/TRMTipNewLabel.h"
#include "uikit/feedback/TipLabel.h"
#include "uikit/refresh/QVRefreshStateHeader.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/KRTableViewController.h"
#include "uikit/text/NQPlaceholderTextView.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"
#include "uikit/text/TRMRoleLabel.h"

#include "DemoStyle.h"
#include "ui/AlertController.h"
#include "ui/Factories.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace {

// Both names serve as the row's text, the key that a tap is matched against and the pushed
// screen's title, so one edit here changes all three together.
constexpr const char* kBadgesRow = "Badges and toasts";
constexpr const char* kRefreshRow = "Refresh and carousel";

// The member badges and count badges side by side.
std::shared_ptr<ui::View> badgeStrip()
{
    // The strip is as wide as the main screen, not as its parent, because it is built before it
    // has one. Each call makes new views, which lets the list and the badges screen both show a
    // strip: a view has one parent at a time.
    auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::main().size().width, 30));
    auto grade = std::make_shared<TRMGradeLabel>(ui::Rect(15, 8, 0, 0));
    grade->setGrade(7);
    strip->addSubview(grade);
    auto role = std::make_shared<TRMRoleLabel>(ui::Rect(50, 8, 0, 0));
    strip->addSubview(role);
    auto authority = std::make_shared<TRMAuthorityLabel>(ui::Rect(85, 8, 0, 0));
    authority->setAuthority(0);
    strip->addSubview(authority);
    auto tip = std::make_shared<TipLabel>();
    tip->setFrame(ui::Rect(155, 8, 14, 14));
    tip->setNum(150);
    strip->addSubview(tip);
    auto tipNew = std::make_shared<TRMTipNewLabel>();
    tipNew->setFrame(ui::Rect(195, 7, 15, 15));
    tipNew->setNum(12);
    strip->addSubview(tipNew);
    return strip;
}

// A toast, the score toast, the badges and a text view with its hint.
class DemoBadgesController : public ui::ViewController {
public:
    DemoBadgesController() { setTitle(kBadgesRow); }
    void viewDidLoad() override
    {
        const double width = view()->bounds().width();
        view()->setBackgroundColor(ui::Color::white(1));
        view()->addSubview(badgeStrip());
        auto text = std::make_shared<NQPlaceholderTextView>(ui::Rect(15, 40, width - 30, 100));
        text->setBorderWidth(0.5);
        text->setBorderColor(ui::Color::rgb(217, 217, 217));
        text->setPlaceholder(localized("请输入审核意见"));
        view()->addSubview(text);
        auto score = ui::Button::make(ui::ButtonType::System, ui::Rect(15, 150, width - 30, 40));
        score->setTitle("Score toast");
        // The button sits inside this view and keeps its handler, so a strong pointer here would
        // make a cycle and the view would never be freed.
        std::weak_ptr<ui::View> host = view();
        score->addTarget(ui::TouchUpInside,
            [host](ui::Control&) { Praise::hudShowMessege(localized("发帖成功"), "5", "3", host.lock()); });
        view()->addSubview(score);
    }
    void viewDidAppear(bool animated) override
    {
        // The toast belongs to appearing, not loading, so it shows again each time the screen
        // comes back into view.
        ui::ViewController::viewDidAppear(animated);
        Praise::hudShowTextOnly(localized("购买成功"), view());
    }
};

// A list under the pull-down header with its state text, a footer that loads three more pages and
// then has no more, and the banner carousel as its table header.
class DemoRefreshController : public KRTableViewController, public TBTopicDelegate {
public:
    DemoRefreshController() { setTitle(kRefreshRow); }
    void viewDidLoad() override
    {
        auto table = tableView();
        table->registerClass<ui::TableViewCell>("row");
        const double width = view()->bounds().width();
        auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 150));
        topic_ = TBTopic::make({0, 0, width, 150});
        header->addSubview(topic_);
        // The label covers the lowest 30 points of the 150-point header and is added after the
        // carousel, so it is drawn over it. It has to exist before the carousel gets its delegate,
        // because didClick() and currentPage() use page_ without a null check.
        page_ = std::make_shared<ui::Label>(ui::Rect(0, 120, width, 30));
        page_->setTextAlignment(gfx::TextAlignment::Center);
        page_->setTextColor(ui::Color::white(1));
        header->addSubview(page_);
        auto self = sharedAs<DemoRefreshController>();
        topic_->setTBdelegate(std::weak_ptr<TBTopicDelegate>(self));
        base::Json banners = base::Json::array();
        for (const char* title : {"Spring meet-up", "New channels", "Photo contest"})
            banners.push_back({{"pic", ""}, {"title", title}});
        topic_->setPics(banners);
        topic_->upDate();
        table->setTableHeaderView(header);

        std::weak_ptr<ui::ViewController> weak = self;
        // The table keeps this block and the controller keeps the table, so the block holds the
        // controller weakly. The inner block waits a second, in which the screen may be popped;
        // lock() then gives null and the reload is skipped. The footer's block works the same way.
        auto refresh = QVRefreshStateHeader::headerWithRefreshingBlock([weak] {
            base::after(1.0, [weak] {
                if (auto me = std::static_pointer_cast<DemoRefreshController>(weak.lock()))
                    me->reloadRows(20);
            });
        });
        kits::setRefreshHeader(*table, refresh);
        auto footer = kits::RefreshAutoFooter::footerWithRefreshingBlock([weak] {
            base::after(1.0, [weak] {
                if (auto me = std::static_pointer_cast<DemoRefreshController>(weak.lock()))
                    me->loadMore();
            });
        });
        kits::setRefreshFooter(*table, footer);
        // Fills the list at once, without the one-second delay that stands in for a request when
        // the user pulls.
        reloadRows(20);
    }
    long numberOfRowsInSection(ui::TableView&, long) override { return rows_; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& t, const ui::IndexPath& p) override
    {
        auto cell = t.dequeueReusableCell("row", p);
        cell->textLabel()->setText("Post " + std::to_string(p.row + 1));
        return cell;
    }
    void didClick(const base::Json& item) override { page_->setText(item.value("title", "") + " tapped"); }
    void currentPage(int current, unsigned total) override
    {
        // The index counts from zero, so the first of three banners reads "1 / 3".
        page_->setText(std::to_string(current + 1) + " / " + std::to_string(total));
    }

private:
    void reloadRows(long rows)
    {
        rows_ = rows;
        pages_ = 0;
        tableView()->reloadData();
        if (auto header = kits::refreshHeader(*tableView()))
            header->endRefreshing();
    }
    void loadMore()
    {
        // The count has to grow before reloadData(), since the table gets its number of rows from
        // numberOfRowsInSection(), which returns rows_.
        rows_ += 10;
        tableView()->reloadData();
        auto footer = kits::refreshFooter(*tableView());
        if (!footer)
            return;
        // The counter is raised before the comparison. Starting from 20 rows, the first two loads
        // give 30 and 40 and leave the footer ready for more; the third gives 50, brings pages_ to
        // 3 and ends the loading.
        if (++pages_ >= 3)
            footer->endRefreshingWithNoMoreData();
        else
            footer->endRefreshing();
    }
    long rows_ = 0;
    int pages_ = 0;
    std::shared_ptr<TBTopic> topic_;
    std::shared_ptr<ui::Label> page_;
};

} // namespace

std::shared_ptr<ui::Window> DemoScreens::install()
{
    auto& bar = ui::NavigationBar::appearance();
    // The colour comes from DemoStyle because the screenshot test compares against the same
    // constant; a literal here could drift from it.
    bar.barTintColor = DemoStyle::kBarColor;
    bar.tintColor = ui::Color::white(1);
    bar.titleColor = ui::Color::white(1);
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(
        std::make_shared<HNPNavigationController>(std::make_shared<DemoListController>()));
    window->makeKeyAndVisible();
    return window;
}

void DemoScreens::registerScreens()
{
    // Only the factory is stored, and each call of it makes a fresh list. A list opened this way
    // doesn't go through install(), so it sets no bar colours and makes no window.
    ui::Factories::shared().registerController(
        kScreenName, [] { return std::make_shared<DemoListController>(); });
}

DemoListController::DemoListController()
    : rows_{DemoScreens::kDetailRow, DemoScreens::kAlertRow, DemoScreens::kTextRow, kBadgesRow, kRefreshRow}
{
    setTitle(DemoScreens::kListTitle);
    // The five named rows take indexes 0 to 4, so starting at 5 makes each number equal its index:
    // "Row 5" is at index 5 and "Row 30" at index 30, 31 rows in all. Adding a named row means
    // moving this start and the 5 in cellForRowAtIndexPath().
    for (int i = 5; i <= 30; ++i)
        rows_.push_back("Row " + std::to_string(i));
}

void DemoListController::loadView()
{
    table_ = std::make_shared<ui::TableView>();
    // The cell is made by a function, not by registerClass(), because it needs the Subtitle style
    // for its second line of text.
    table_->registerCell("row", [](const std::string& id) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, id);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    });
    table_->rowHeight = 56;
    table_->setTableHeaderView(badgeStrip());
    auto self = sharedAs<DemoListController>();
    // The controller owns the table, so the table gets weak pointers back to it; strong ones would
    // keep both alive for good.
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    setView(table_);
}

long DemoListController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> DemoListController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell("row", indexPath);
    const std::string& row = rows_[static_cast<size_t>(indexPath.row)];
    // A reused cell still carries the texts of its former row, so both labels are set on every
    // call.
    cell->textLabel()->setText(row);
    cell->detailTextLabel()->setText(indexPath.row < 5 ? "Tap to try it" : "A row to scroll past");
    return cell;
}

void DemoListController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRow(indexPath, true);
    // The choice below goes by the row's text, not its index, so reordering the rows doesn't send
    // a tap to the wrong screen. The reference stays valid because rows_ isn't changed after the
    // constructor.
    const std::string& row = rows_[static_cast<size_t>(indexPath.row)];
    auto nav = navigationController();
    if (row == DemoScreens::kAlertRow) {
        auto alert = ui::AlertController::make("Hello", "This is an alert of the demo screens.");
        std::weak_ptr<ui::ViewController> weak = sharedController();
        // Both buttons share this handler and are told apart by their title, so alertAnswer_
        // becomes "Cancel" or "OK". It isn't cleared when the alert is shown again: the earlier
        // answer stays until the new one is given.
        auto answer = [weak](const ui::AlertAction& action) {
            if (auto self = std::static_pointer_cast<DemoListController>(weak.lock()))
                self->alertAnswer_ = action.title;
        };
        alert->addAction(ui::AlertAction::make("Cancel", ui::AlertActionStyle::Cancel, answer));
        alert->addAction(ui::AlertAction::make("OK", ui::AlertActionStyle::Default, answer));
        presentViewController(alert, true);
    } else if (row == kBadgesRow) {
        if (nav)
            nav->pushViewController(std::make_shared<DemoBadgesController>(), true);
    } else if (row == kRefreshRow) {
        if (nav)
            nav->pushViewController(std::make_shared<DemoRefreshController>(), true);
    } else if (row == DemoScreens::kTextRow) {
        if (nav)
            nav->pushViewController(std::make_shared<DemoTextController>(), true);
    } else if (nav) {
        // Rows that no branch above claims land here, "Detail screen" as well as "Row 5" to "Row
        // 30", and the detail page gets the row's text. Without a navigation controller, only the
        // alert row does something.
        nav->pushViewController(std::make_shared<DemoDetailController>(row), true);
    }
}

DemoDetailController::DemoDetailController(std::string row)
    : row_(std::move(row))
{
    // The title reads the member: the parameter has been moved from by now and its content can't
    // be relied on.
    setTitle(row_);
}

void DemoDetailController::viewDidLoad()
{
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 40, view()->bounds().width() - 40, 60));
    // Zero lifts the limit on lines, so a long row name wraps inside the label instead of being
    // held to one line.
    label->setNumberOfLines(0);
    label->setText("This is the screen of “" + row_ + "”.");
    label->setAutoresizingMask(ui::FlexibleWidth);
    view()->addSubview(label);
}

DemoTextController::DemoTextController()
{
    setTitle(DemoScreens::kTextRow);
}

void DemoTextController::viewDidLoad()
{
    double width = view()->bounds().width();
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 30, width - 40, 36));
    field->borderStyle = ui::TextBorderStyle::RoundedRect;
    field->setPlaceholder(kPlaceholder);
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    view()->addSubview(field);
    auto echo = std::make_shared<ui::Label>(ui::Rect(20, 80, width - 40, 24));
    echo->setTextColor(ui::Color::rgb(110, 110, 115));
    echo->setText("You typed: ");
    view()->addSubview(echo);
    std::weak_ptr<ui::Label> weakEcho = echo;
    // The cast to TextField needs no check because this handler is added to the text field alone.
    // The label is held weakly, so typing doesn't depend on it still being there.
    field->addTarget(ui::EditingChanged, [weakEcho](ui::Control& control) {
        if (auto label = weakEcho.lock())
            label->setText("You typed: " + static_cast<ui::TextField&>(control).text());
    });
}
