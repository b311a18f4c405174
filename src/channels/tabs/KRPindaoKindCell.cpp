/*
 * Builds and styles one row of the categories column. cellWithTableView makes the subviews once
 * per new cell; configure then sets what differs between rows, setSelected sets the colours and
 * layoutSubviews the frames. The top line depends on two of them: configure hides it in the first
 * row, and setSelected colours it only while the row is chosen.
 */
#include "channels/tabs/KRPindaoKindCell.h"

#include "uikit/screens/Rows.h"
#include "uikit/support/Tint.h"
#include "uikit/support/UIImageColor.h"

#include "gfx/Font.h"
#include "ui/Screen.h"

namespace {

const ui::Color kKindLineGrey = ui::Color::rgb(230, 230, 230);

} // namespace

KRPindaoKindCell::KRPindaoKindCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<KRPindaoKindCell> KRPindaoKindCell::cellWithTableView(ui::TableView& tableView)
{
    // The factory runs only when no row can be reused, so initSubviews is called once per cell. A
    // cell made with the constructor alone has no subviews.
    return dequeue<KRPindaoKindCell>(tableView, kReuseIdentifier, [] {
        auto cell = std::make_shared<KRPindaoKindCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
        cell->initSubviews();
        return cell;
    });
}

void KRPindaoKindCell::initSubviews()
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSeparator(ui::TableViewCellSeparatorStyle::None, ui::Color::clear());
    auto white = std::make_shared<ui::ImageView>(UIImageColor::imageWithColor(ui::Color::white(1), {70, 40}));
    white->setContentMode(ui::ContentMode::ScaleToFill);
    setSelectedBackgroundView(white);

    pindaoKindLabel_ = std::make_shared<ui::Label>();
    pindaoKindLabel_->setFont(gfx::Font::systemFont(12));
    pindaoKindLabel_->setTextAlignment(gfx::TextAlignment::Center);
    contentView()->addSubview(pindaoKindLabel_);

    columnLineView_
        = std::make_shared<ui::ImageView>(UIImageColor::imageWithColor(Tint::themeColorOrDefault(), {3, 40}));
    columnLineView_->setContentMode(ui::ContentMode::ScaleToFill);
    contentView()->addSubview(columnLineView_);

    rowLineView_ = std::make_shared<ui::View>();
    contentView()->addSubview(rowLineView_);
    topLineView_ = std::make_shared<ui::View>();
    contentView()->addSubview(topLineView_);
    rightLineView_ = std::make_shared<ui::View>();
    rightLineView_->setBackgroundColor(kKindLineGrey);
    contentView()->addSubview(rightLineView_);
    // Must stay last: with the label made, setSelected goes on to use the lines without checking
    // them.
    setSelected(false);
}

void KRPindaoKindCell::setPindaoKindName(const std::string& name)
{
    // The name is kept even when there is no label to show it.
    pindaoKindName_ = name;
    if (pindaoKindLabel_)
        pindaoKindLabel_->setText(name);
}

void KRPindaoKindCell::configure(const KindRow& row)
{
    setPindaoKindName(row.name);
    // Set for both values, because a reused cell may have been the first row before.
    topLineView_->setHidden(row.first);
}

void KRPindaoKindCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    // The label stands for all the subviews, which are made together.
    if (!pindaoKindLabel_)
        return;
    pindaoKindLabel_->setTextColor(selected ? Tint::themeColorOrDefault() : ui::Color::rgb(35, 35, 35));
    columnLineView_->setHidden(!selected);
    // The colours are set after the base call, so they are the ones that stand. The bottom line is
    // grey in both states.
    rowLineView_->setBackgroundColor(kKindLineGrey);
    topLineView_->setBackgroundColor(selected ? kKindLineGrey : ui::Color::clear());
}

void KRPindaoKindCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (!pindaoKindLabel_)
        return;
    const double width = bounds().width();
    const double height = bounds().height();
    pindaoKindLabel_->setFrame({0, 0, width, height});
    columnLineView_->setFrame({0, 0, 3, height});
    // Half a point at the bottom edge: in a row 40 high it starts at 39.5.
    rowLineView_->setFrame({0, height - 0.5, width, 0.5});
    topLineView_->setFrame({0, 0, width, 0.5});
    // Takes the screen's height, so it runs on below the row's own bottom edge.
    rightLineView_->setFrame({width - 0.5, 0, 0.5, ui::Screen::main().bounds().height()});
}
