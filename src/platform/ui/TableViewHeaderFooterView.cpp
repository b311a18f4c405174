/*
 * Builds a grey band whose content view fills it, and adds the text label only when it is first
 * asked for, so a view with custom content carries no unused label.
 */
#include "ui/TableViewHeaderFooterView.h"

namespace ui {

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::rgb(247, 247, 247));
    contentView_ = std::make_shared<View>();
    addSubview(contentView_);
}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel()
{
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(gfx::Font::systemFont(14));
        textLabel_->setTextColor(Color::rgb(109, 109, 114));
        contentView_->addSubview(textLabel_);
        // The new label gets its frame in layoutSubviews.
        setNeedsLayout();
    }
    return textLabel_;
}

void TableViewHeaderFooterView::layoutSubviews()
{
    contentView_->setFrame(bounds());
    if (textLabel_)
        textLabel_->setFrame(bounds().inset({0, 15, 0, 15}));
}

} // namespace ui
