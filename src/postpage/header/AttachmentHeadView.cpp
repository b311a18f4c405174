/*
 * Builds a table section header around one button: the constructor makes it once, and each layout
 * pass stretches it over the header's current bounds.
 */
#include "postpage/header/AttachmentHeadView.h"

#include "base/Localized.h"
#include "postpage/rows/RowImage.h"
#include "uikit/screens/Rows.h"

AttachmentHeadView::AttachmentHeadView(std::string reuseIdentifier)
    : ui::TableViewHeaderFooterView(std::move(reuseIdentifier))
{
    auto button = ui::Button::make(ui::ButtonType::Custom);
    button->setImage(postpage::rowImage(wire("3.0-箭头.png")));
    button->setTitleColor(ui::Color::black());
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets({0, 10, 0, 0});
    button->setContentEdgeInsets({0, 10, 0, 0});
    button->imageView()->setContentMode(ui::ContentMode::Center);
    // Center mode keeps the arrow at its own size, so without clipping it may reach past the image
    // view's frame.
    button->imageView()->setClipsToBounds(false);
    contentView()->addSubview(button);
    nameView_ = button;
}

std::shared_ptr<AttachmentHeadView> AttachmentHeadView::headerViewWithTableView(ui::TableView& tableView)
{
    return dequeueHeaderFooter<AttachmentHeadView>(tableView, kReuseIdentifier, kReuseIdentifier);
}

void AttachmentHeadView::layoutSubviews()
{
    ui::TableViewHeaderFooterView::layoutSubviews();
    // The weak pointer is locked first, so a button that is gone is skipped.
    if (auto button = nameView_.lock())
        button->setFrame(bounds());
}
