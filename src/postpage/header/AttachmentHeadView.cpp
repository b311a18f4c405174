#include "postpage/header/AttachmentHeadView.h"

#include "base/Localized.h"
#include "postpage/rows/RowImage.h"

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
    button->imageView()->setClipsToBounds(false);
    contentView()->addSubview(button);
    nameView_ = button;
}

std::shared_ptr<AttachmentHeadView> AttachmentHeadView::headerViewWithTableView(ui::TableView& tableView)
{
    if (auto kept = std::dynamic_pointer_cast<AttachmentHeadView>(
            tableView.dequeueReusableHeaderFooterView(kReuseIdentifier)))
        return kept;
    return std::make_shared<AttachmentHeadView>(kReuseIdentifier);
}

void AttachmentHeadView::layoutSubviews()
{
    ui::TableViewHeaderFooterView::layoutSubviews();
    if (auto button = nameView_.lock())
        button->setFrame(bounds());
}
