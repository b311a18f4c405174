/*
 * Shows the editor view supplied by a row inside a table cell, with an optional thin line under
 * it. configure swaps in the row's editor, insets and line and asks for a layout; place then works
 * out the frames from the cell's current size.
 */
#include "composer/tools/EditorCell.h"

#include <algorithm>

EditorCell::EditorCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

void EditorCell::configure(const EditorRow& row)
{
    // A row shown again for another editor lets go of the one it held, unless that one moved on.
    if (editor_ && editor_ != row.editor && editor_->superview() == contentView())
        editor_->removeFromSuperview();
    editor_ = row.editor;
    insets_ = row.insets;
    ruleInset_ = row.ruleInset;
    if (editor_)
        contentView()->addSubview(editor_);
    // The line is created when a row first asks for one, then kept and merely hidden for rows
    // without it.
    if (ruleInset_ && !rule_) {
        rule_ = std::make_shared<ui::View>();
        rule_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    }
    if (rule_) {
        rule_->setHidden(!ruleInset_);
        contentView()->addSubview(rule_);
    }
    setNeedsLayout();
}

void EditorCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    place();
}

void EditorCell::place()
{
    const double width = bounds().width();
    const double height = bounds().height();
    if (editor_)
        editor_->setFrame({insets_.left, insets_.top, std::max(0.0, width - insets_.left - insets_.right),
            std::max(0.0, height - insets_.top - insets_.bottom)});
    // An inset of 15 in a cell 320 wide gives a line from 15 to 305; an inset over half the width
    // gives no line rather than a negative width.
    if (rule_ && ruleInset_)
        rule_->setFrame({*ruleInset_, height - 0.5, std::max(0.0, width - 2 * *ruleInset_), 0.5});
}
