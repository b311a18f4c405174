#pragma once

#include "models/channels/Pindao.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the recommended channels: the picture on the left, the name with the "recommended" badge at
// the screen's right edge, the fans and today's posts, and the description. The post count follows
// the fans text, whose width goes with its digits.
class RecommendPindaoTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "RecommendPindaoTableCell";
    static constexpr double kBadgeWidth = 34;
    // The fans text never grows wider, however large the count.
    static constexpr double kWidestFansText = 100;

    explicit RecommendPindaoTableCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    void configure(const Pindao& channel);

    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& recommendIco() const { return recommendIco_; }
    const std::shared_ptr<ui::ImageView>& fansIco() const { return fansIco_; }
    const std::shared_ptr<ui::Label>& fansNum() const { return fansNum_; }
    const std::shared_ptr<ui::ImageView>& topicIco() const { return topicIco_; }
    const std::shared_ptr<ui::Label>& topicNum() const { return topicNum_; }
    const std::shared_ptr<ui::Label>& content() const { return content_; }

private:
    void initSubviews();

    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> recommendIco_;
    std::shared_ptr<ui::ImageView> fansIco_;
    std::shared_ptr<ui::Label> fansNum_;
    std::shared_ptr<ui::ImageView> topicIco_;
    std::shared_ptr<ui::Label> topicNum_;
    std::shared_ptr<ui::Label> content_;
};
