#pragma once

#include "gfx/AttributedString.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// What the tall channel row shows: the lists make it from their channel record.
struct FocusChannelRow {
    std::string name;
    std::string imageUrl;
    std::string fans;
    std::string topics;
    std::string desc;
    bool followed = false;
    // Styled text shown in place of `desc` (a nearby channel's distance and address).
    std::optional<gfx::AttributedString> styledDesc;
};

// The tall channel row: picture, name, fans and topic counts, description and a large follow button
// (selected = followed). The list that owns it handles the button's taps.
class KRFocusTableCell : public ui::TableViewCell {
public:
    explicit KRFocusTableCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static double cellHeight() { return 95; }

    void configure(const FocusChannelRow& row);

    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& fansIco() const { return fansIco_; }
    const std::shared_ptr<ui::Label>& fansNum() const { return fansNum_; }
    const std::shared_ptr<ui::ImageView>& topicIco() const { return topicIco_; }
    const std::shared_ptr<ui::Label>& topicNum() const { return topicNum_; }
    const std::shared_ptr<ui::Label>& content() const { return content_; }
    const std::shared_ptr<ui::ImageView>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::ImageView>& line() const { return line_; }
    const std::shared_ptr<ui::Button>& concernBtn() const { return concernBtn_; }

    void layoutSubviews() override;

protected:
    // Builds the subviews; subclasses add theirs after calling it.
    virtual void initSubviews();

private:
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> fansIco_;
    std::shared_ptr<ui::Label> fansNum_;
    std::shared_ptr<ui::ImageView> topicIco_;
    std::shared_ptr<ui::Label> topicNum_;
    std::shared_ptr<ui::Label> content_;
    std::shared_ptr<ui::ImageView> lineView_;
    std::shared_ptr<ui::ImageView> line_;
    std::shared_ptr<ui::Button> concernBtn_;
};

// The nearby and hot channel row: a place mark before the description.
class NearHotPindaoTableCell : public KRFocusTableCell {
public:
    using KRFocusTableCell::KRFocusTableCell;
    static std::shared_ptr<NearHotPindaoTableCell> make(const std::string& reuseIdentifier = {});

    const std::shared_ptr<ui::ImageView>& addrIco() const { return addrIco_; }
    void layoutSubviews() override;

protected:
    void initSubviews() override;

private:
    std::shared_ptr<ui::ImageView> addrIco_;
};

// The community channel lists' row.
class ShequPindaoTableCell : public KRFocusTableCell {
public:
    using KRFocusTableCell::KRFocusTableCell;
    static std::shared_ptr<ShequPindaoTableCell> make(const std::string& reuseIdentifier = {});
};
