/*
 * Shows one channel as a picture with its name to the right. Both subviews are created on first
 * use, so setListmodel() and layoutSubviews() can run in either order.
 */
#include "channeladmin/certification/KRVOpproveManagerCell.h"

#include "core/net/ApiUrl.h"
#include "kits/ImageCache.h"

#include <algorithm>

void KRVOpproveManagerCell::registerIn(ui::TableView& table)
{
    table.registerCell(kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<KRVOpproveManagerCell>(ui::TableViewCellStyle::Default, identifier);
    });
}

const std::shared_ptr<ui::ImageView>& KRVOpproveManagerCell::iconView()
{
    if (!iconView_) {
        iconView_ = std::make_shared<ui::ImageView>();
        iconView_->setCornerRadius(5);
        iconView_->setClipsToBounds(true);
        addSubview(iconView_);
    }
    return iconView_;
}

const std::shared_ptr<ui::Label>& KRVOpproveManagerCell::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<ui::Label>();
        titleLabel_->accessibilityIdentifier = "channel-name";
        addSubview(titleLabel_);
    }
    return titleLabel_;
}

void KRVOpproveManagerCell::setListmodel(const KRVAuthPindaoListModel& listmodel)
{
    // Keeps a copy, so the row does not depend on the list's vector after this call.
    listmodel_ = listmodel;
    // The placeholder stays when the picture fails.
    kits::setImage(*iconView(), ApiUrl::getImageUrlStrFromID(listmodel.img_id),
        gfx::Image::named("default_bg_open.png").value_or(gfx::Image()));
    titleLabel()->setText(listmodel.bbs_kind);
    setNeedsLayout();
}

void KRVOpproveManagerCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    iconView()->setFrame({15, 9, 32, 32});
    const double left = iconView()->frame().maxX() + 10;
    // In a row 320 wide the picture ends at 47, so the name starts at 57 and is 253 wide, leaving
    // 10 at the right. In rows narrower than 67 the width stays at 0 instead of going negative.
    titleLabel()->setFrame({left, 9, std::max(0.0, bounds().width() - iconView()->frame().maxX() - 20), 32});
}
