#include "DemoScreens.h"

#include "DemoStyle.h"
#include "ui/AlertController.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

std::shared_ptr<ui::Window> DemoScreens::install()
{
    auto& bar = ui::NavigationBar::appearance();
    bar.barTintColor = DemoStyle::kBarColor;
    bar.tintColor = ui::Color::white(1);
    bar.titleColor = ui::Color::white(1);
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(
        std::make_shared<ui::NavigationController>(std::make_shared<DemoListController>()));
    window->makeKeyAndVisible();
    return window;
}

DemoListController::DemoListController()
    : rows_{DemoScreens::kDetailRow, DemoScreens::kAlertRow, DemoScreens::kTextRow}
{
    setTitle(DemoScreens::kListTitle);
    for (int i = 4; i <= 30; ++i)
        rows_.push_back("Row " + std::to_string(i));
}

void DemoListController::loadView()
{
    table_ = std::make_shared<ui::TableView>();
    table_->registerCell("row", [](const std::string& id) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, id);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    });
    table_->rowHeight = 56;
    auto self = std::static_pointer_cast<DemoListController>(sharedController());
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
    cell->textLabel()->setText(row);
    cell->detailTextLabel()->setText(indexPath.row < 3 ? "Tap to try it" : "A row to scroll past");
    return cell;
}

void DemoListController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRow(indexPath, true);
    const std::string& row = rows_[static_cast<size_t>(indexPath.row)];
    auto nav = navigationController();
    if (row == DemoScreens::kAlertRow) {
        auto alert = ui::AlertController::make("Hello", "This is an alert of the demo screens.");
        std::weak_ptr<ui::ViewController> weak = sharedController();
        auto answer = [weak](const ui::AlertAction& action) {
            if (auto self = std::static_pointer_cast<DemoListController>(weak.lock()))
                self->alertAnswer_ = action.title;
        };
        alert->addAction(ui::AlertAction::make("Cancel", ui::AlertActionStyle::Cancel, answer));
        alert->addAction(ui::AlertAction::make("OK", ui::AlertActionStyle::Default, answer));
        presentViewController(alert, true);
    } else if (row == DemoScreens::kTextRow) {
        if (nav)
            nav->pushViewController(std::make_shared<DemoTextController>(), true);
    } else if (nav) {
        nav->pushViewController(std::make_shared<DemoDetailController>(row), true);
    }
}

DemoDetailController::DemoDetailController(std::string row)
    : row_(std::move(row))
{
    setTitle(row_);
}

void DemoDetailController::viewDidLoad()
{
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 40, view()->bounds().width() - 40, 60));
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
    field->addTarget(ui::EditingChanged, [weakEcho](ui::Control& control) {
        if (auto label = weakEcho.lock())
            label->setText("You typed: " + static_cast<ui::TextField&>(control).text());
    });
}
