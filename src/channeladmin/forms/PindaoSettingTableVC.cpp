/*
 * Shows four posting rules as a table with check marks and reports the choice when the confirm
 * button is tapped. viewDidLoad fills dataList from the constant table, and the row height, cell
 * and tap methods all look rows up in it. A tap stores a number in the row's entry, with 0 meaning
 * unchecked, and the cells draw their marks from that number. clickedOK adds up the numbers, joins
 * the titles, passes both to the delegate and leaves the page.
 */
#include "channeladmin/forms/PindaoSettingTableVC.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "uikit/screens/Rows.h"
#include "uikit/text/LabelSize.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rule {
    const char* title;
    const char* sentence;
};
// The order is part of the result: a checked row stores 1 shifted left by its index, so the rows
// stand for 1, 2, 4 and 8. Moving a rule would change the number the delegate gets for it.
constexpr Rule kRules[] = {
    {textKey("匿名"), textKey("发表的话题自动匿名")},
    {textKey("图片"), textKey("发表的话题需要包含图片")},
    {textKey("语音"), textKey("发表的话题需要包含语音")},
    {textKey("管理员"), textKey("发表的话题需要管理员权限")},
};

} // namespace

PindaoSettingTableVC::PindaoSettingTableVC(std::weak_ptr<PindaoSettingDelegate> delegate)
    : KRTableViewController(ui::TableViewStyle::Plain)
    , delegate_(std::move(delegate))
{
    hidesBottomBarWhenPushed = true;
}

void PindaoSettingTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    const std::string channelWord = KRAppSetting::standardSetting()->pindaoName;
    dataList.clear();
    // The table holds only text keys; they are looked up here and joined around the app's own word
    // for a channel. With 频道 as that word, the first Chinese sentence reads 在此频道发表的话题自动匿名.
    for (const Rule& rule : kRules)
        dataList.push_back(
            {localized(rule.title), localized("在此") + channelWord + localized(rule.sentence), 0});

    auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    title->setText(localized("频道设定"));
    title->setTextColor(ui::Color::rgb(87, 95, 103));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::systemFont(16));
    navigationItem().setTitleView(title);

    auto ok = ui::Button::make(ui::ButtonType::Custom, {0, 0, 40, 26});
    ok->setContentEdgeInsets({0, 10, 0, 0});
    ok->setTitle(localized("确定"));
    ok->setTitleColor(ui::Color::rgb(87, 95, 103));
    ok->titleLabel()->setFont(gfx::Font::systemFont(15));
    // A longer word than "确定" widens the button, and taller letters make it higher.
    const ui::Size fits = ok->sizeThatFits({0, 0});
    ok->setFrame({0, 0, std::max(40.0, fits.width), std::max(26.0, fits.height)});
    ok->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedOK(); });
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(ok));
    tableView()->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
}

PindaoSettingCell::PindaoSettingCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{
    detailTextLabel()->setTextColor(ui::Color::white(2.0 / 3.0));
}

// Sets the accessory in both cases, so a reused cell loses the mark of the row it showed before.
void PindaoSettingCell::configure(const PindaoSetting& rule)
{
    textLabel()->setText(rule.title);
    detailTextLabel()->setText(rule.desc);
    setAccessoryType(
        rule.value != 0 ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
}

long PindaoSettingTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataList.size());
}

double PindaoSettingTableVC::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // 50 points hold a Chinese or English name and sentence; Tibetan's taller lines need more.
    const PindaoSetting* rule = rowAt(dataList, indexPath);
    if (!rule)
        return 50;
    const gfx::Size unbounded{tableView.bounds().width(), 0};
    const double lines = LabelSize::viewHeight(unbounded, 18, rule->title).height
        + LabelSize::viewHeight(unbounded, 12, rule->desc).height;
    // Text heights of 22 and 15 need 41 with the 4 spare points, so the row stays at 50; heights
    // of 30 and 24 need 58 and get it.
    return std::max(50.0, std::ceil(lines + 4));
}

std::shared_ptr<ui::TableViewCell> PindaoSettingTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<PindaoSettingCell>(tableView, PindaoSettingCell::kReuseIdentifier);
    if (const PindaoSetting* rule = rowAt(dataList, indexPath))
        cell->configure(*rule);
    return cell;
}

void PindaoSettingTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    PindaoSetting* rule = rowAt(dataList, indexPath);
    if (!rule)
        return;
    // Handles the earlier row before the tapped one is marked. The mark and the stored value are
    // cleared together, because clickedOK reads the value and not the mark.
    if (preIndexPath_) {
        auto previous = tableView.cellForRowAtIndexPath(*preIndexPath_);
        if (previous && previous->accessoryType() == ui::TableViewCellAccessoryType::Checkmark) {
            previous->setAccessoryType(ui::TableViewCellAccessoryType::None);
            if (PindaoSetting* before = rowAt(dataList, *preIndexPath_))
                before->value = 0;
        }
    }
    preIndexPath_ = indexPath;
    tableView.deselectRow(indexPath, true);
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    if (cell->accessoryType() != ui::TableViewCellAccessoryType::Checkmark) {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
        // The stored value outlives the cell: configure draws the mark from it again when the row
        // is shown anew.
        rule->value = 1L << indexPath.row;
    } else {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        rule->value = 0;
    }
}

void PindaoSettingTableVC::clickedOK()
{
    settingValue_ = 0;
    std::string title = "  ";
    for (const auto& rule : dataList)
        if (rule.value != 0) {
            settingValue_ += static_cast<int32_t>(rule.value);
            title += rule.title + ",";
        }
    // Drops the comma after the last title. The two leading spaces guarantee there is something to
    // drop: with only 匿名 checked the title is two spaces and 匿名, with nothing checked it is one
    // space.
    title.pop_back();
    settingTitle_ = title;
    // The delegate is held weakly, so one that is already gone is skipped and the page still
    // closes.
    if (auto listener = delegate_.lock())
        listener->pindaoSettingTableVC(*this, settingTitle_, settingValue_);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
