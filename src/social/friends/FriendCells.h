#pragma once

#include "social/friends/MemberRecords.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

// What a header row of the friends page shows: the function row (title, subtitle and image) or a
// group ("title" names the group; `news` non-zero marks new members). Shared between the page and
// the row that shows it.
struct FriendHeader {
    std::string title;
    std::string img;
    std::string desc;
    int64_t news = 0;
};

// One row of the friends page.
struct FriendDataItem {
    enum Flag : int { Function = 0, Group = 1, Member = 3 };

    int flag = Function;
    // A function row's or a group's header.
    std::shared_ptr<FriendHeader> header;
    // A member row's member.
    members::FriendMember member;
    // A group: it is expanded; any other row: it is visible.
    bool showFlag = true;
};

// What the function row shows: its header and whether friendship requests wait (the stored count).
struct FriendFuncRow {
    FriendHeader header;
    bool requestsPending = false;
};

// A round red mark, hidden until something is new.
std::shared_ptr<ui::Button> makeNewsTips(ui::Rect frame);

// The function row: image, title, subtitle and the red mark of pending requests.
class FriendFuncItemCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "funcitem";
    static constexpr double kHeight = 53;

    explicit FriendFuncItemCell(std::string reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    void configure(const FriendFuncRow& row);

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
    const std::shared_ptr<ui::Label>& descText() const { return descText_; }
    const std::shared_ptr<ui::Button>& newsTips() const { return newsTips_; }

private:
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> tipsLabel_;
    std::shared_ptr<ui::Label> descText_;
    std::shared_ptr<ui::Button> newsTips_;
};

// A group header: title, arrow and the red mark of new members.
class FriendTabCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "friendTabItem";
    static constexpr double kHeight = 45;

    explicit FriendTabCell(std::string reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    // A group's item: its header and whether it is expanded (`showFlag`).
    void configure(const FriendDataItem& group);

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ImageView>& arrowImg() const { return arrowImg_; }
    const std::shared_ptr<ui::Button>& newsTips() const { return newsTips_; }

private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> arrowImg_;
    std::shared_ptr<ui::Button> newsTips_;
};

// A member of a group: the head in a ring, the name and the member's id.
class FriendItemCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "friendItemCell";
    static constexpr double kHeight = 70;

    explicit FriendItemCell(std::string reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    void configure(const members::FriendMember& member);

    const std::shared_ptr<ui::ImageView>& headBg() const { return headBg_; }
    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }

private:
    void initSubviews();

    std::shared_ptr<ui::ImageView> headBg_;
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> descLabel_;
};
