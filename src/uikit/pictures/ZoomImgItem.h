#pragma once

#include "ui/TableViewCell.h"
#include "uikit/pictures/DV_ImageZoomView.h"

#include <memory>
#include <string>

// A row of the picture viewer's turned table: its content is turned back upright and holds one
// picture page, reused for the next address.
class ZoomImgItem : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "imgshowCell";

    explicit ZoomImgItem(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    const std::string& imgName() const { return imgName_; }
    // Resets the page to the row's size and loads the address.
    void setImgName(const std::string& imgName);
    ui::Size size() const { return size_; }
    void setSize(ui::Size size) { size_ = size; }
    void rotationAngle(int degrees) { page_->rotationAngle(degrees); }
    void savePicture() { page_->savePicture(); }
    const std::shared_ptr<DV_ImageZoomView>& page() const { return page_; }

    void layoutSubviews() override;

private:
    std::string imgName_;
    ui::Size size_;
    std::shared_ptr<DV_ImageZoomView> page_;
};
