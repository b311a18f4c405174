/*
 * Hosts one zoomable picture page in a table row and turns it upright, against the turn of the
 * table.
 */
#include "uikit/pictures/ZoomImgItem.h"

#include <cmath>

ZoomImgItem::ZoomImgItem(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(ui::Color::black());
    // This quarter to the right cancels the table's quarter to the left.
    contentView()->setTransform(gfx::AffineTransform::rotation(M_PI / 2));
    page_ = DV_ImageZoomView::make({});
    contentView()->addSubview(page_);
}

void ZoomImgItem::setImgName(const std::string& imgName)
{
    imgName_ = imgName;
    page_->resetViewFrame({0, 0, size_.width, size_.height});
    page_->uddateImageWithUrl(imgName);
}

void ZoomImgItem::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Turned a quarter back, the content is as wide as the row is high.
    const ui::Rect box = bounds();
    // Bounds and centre are set instead of the frame, which is not dependable under a rotation. A
    // row 480 wide and 320 high gets content 320 by 480.
    contentView()->setBounds({0, 0, box.height(), box.width()});
    contentView()->setCenter({box.midX(), box.midY()});
}
