#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include "base/Json.h"

#include <memory>
#include <string>

// The fans row of the circle channel home: icon, caption, the fans count in parentheses and up to three
// fan avatars, filled from the right. A plain display row. Create with make() (or registerIn).
class HNPPindaoFansCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HNPPindaoFansCell";
    static constexpr double kHeight = 30;
    static constexpr double kBottomGap = 8;
    static constexpr double kAvatarSize = 24;
    // Width asked of the image service for an avatar.
    static constexpr int32_t kAvatarImageWidth = 40;

    explicit HNPPindaoFansCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<HNPPindaoFansCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    // The channel-information record: "user_num" and "fansList" (each fan's "tx_id").
    void updateWithDic(const base::Json& dic);

    // Leaves a gap under the row.
    void setFrame(const ui::Rect& frame) override;

    const std::shared_ptr<ui::Label>& FanceLabel() const { return fanceLabel_; }
    const std::shared_ptr<ui::Label>& FanceCountLabel() const { return fanceCountLabel_; }
    const std::shared_ptr<ui::ImageView>& headimage() const { return headimage_; }
    const std::shared_ptr<ui::ImageView>& fanceLeft() const { return fanceLeft_; }
    const std::shared_ptr<ui::ImageView>& fanceMiddel() const { return fanceMiddel_; }
    const std::shared_ptr<ui::ImageView>& fanceRight() const { return fanceRight_; }

private:
    void initSubviews();

    std::shared_ptr<ui::Label> fanceLabel_;
    std::shared_ptr<ui::Label> fanceCountLabel_;
    std::shared_ptr<ui::ImageView> headimage_;
    std::shared_ptr<ui::ImageView> fanceLeft_;
    std::shared_ptr<ui::ImageView> fanceMiddel_;
    std::shared_ptr<ui::ImageView> fanceRight_;
};
