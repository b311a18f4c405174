#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// One card of the card package: the card picture with the currency's icon, name and balance on it.
class MyCardPkgTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyCardPkgTableViewCell";

    MyCardPkgTableViewCell();

    // Pictures by resource name.
    void initMyCardPkgTableViewCellWithBGImage(const std::string& background, const std::string& icon,
        const std::string& title, const std::string& content);
    // Leaves the card picture as it is.
    void initMyCardPkgTableViewCellWithIconImage(
        const std::string& icon, const std::string& title, const std::string& content);

    const std::shared_ptr<ui::ImageView>& backImageView() const { return backImageView_; }
    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    // The pictures' resource names on show.
    const std::string& backName() const { return backName_; }
    const std::string& iconName() const { return iconName_; }

    void layoutSubviews() override;

private:
    void initUI();
    void setPicture(ui::ImageView& view, std::string& held, const std::string& name);

    std::shared_ptr<ui::ImageView> backImageView_;
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::string backName_;
    std::string iconName_;
};
