#pragma once

#include "uikit/controls/RWTableViewCell.h"

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>
#include <string>
#include <vector>

// A followed row of the older channels tab: an item of the followed record (held by the tab), with the
// numbers of its counts entry when one matched.
struct PlateRow {
    const base::Json* item = nullptr;
    bool counted = false;
    std::string post_num;
    std::string cur_post_num;
    std::string user_num;
};

// A followed channel of the older channels tab: picture, name, today's topics badge, description,
// fans and topic counts; swiped left it shows its buttons (the tab gives it "Delete").
class PlateCell : public RWTableViewCell {
public:
    using RWTableViewCell::RWTableViewCell;
    static std::shared_ptr<PlateCell> make(const std::string& reuseIdentifier,
        std::weak_ptr<RWTableViewCellDelegate> delegate, const std::shared_ptr<ui::TableView>& tableView,
        std::vector<std::string> rightButtonTitles);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& comment() const { return comment_; }
    const std::shared_ptr<ui::Label>& content() const { return content_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::ImageView>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::ImageView>& line() const { return line_; }
    const std::shared_ptr<ui::ImageView>& fansIco() const { return fansIco_; }
    const std::shared_ptr<ui::Label>& fansNum() const { return fansNum_; }
    const std::shared_ptr<ui::ImageView>& topicIco() const { return topicIco_; }
    const std::shared_ptr<ui::Label>& topicNum() const { return topicNum_; }
    const std::string& commentStr() const { return commentStr_; }
    // The badge's text; the badge shows only for a text longer than one character.
    void setCommentStr(const std::string& text);

    void configure(const PlateRow& row);

    void layoutSubviews() override;

private:
    void initSubviews();

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> comment_;
    std::shared_ptr<ui::Label> content_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::ImageView> lineView_;
    std::shared_ptr<ui::ImageView> line_;
    std::shared_ptr<ui::ImageView> fansIco_;
    std::shared_ptr<ui::Label> fansNum_;
    std::shared_ptr<ui::ImageView> topicIco_;
    std::shared_ptr<ui::Label> topicNum_;
    std::string commentStr_;
};
