#pragma once

#include "messaging/conversations/ConversationRow.h"

#include "uikit/feedback/TRMTipNewLabel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

// A fixed row of the message centre: its icon, its title as wide as the text, the arrow and the red
// count badge, with a thin line under the title.
class TRMSenseNewsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "newsCell";
    static double cellHeight() { return 42; }

    explicit TRMSenseNewsCell(std::string reuseIdentifier = kReuseIdentifier);

    void setIcon(const std::string& imageName);
    void setTitle(const std::string& title);
    int32_t unreadCount() const { return unreadCount_; }
    void setUnreadCount(int32_t count);
    void setSeparatorHidden(bool hidden) { separator_->setHidden(hidden); }

    const std::shared_ptr<ui::ImageView>& iconView() const { return icon_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<TRMTipNewLabel>& badge() const { return badge_; }
    const std::shared_ptr<ui::View>& separator() const { return separator_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<TRMTipNewLabel> badge_;
    std::shared_ptr<ui::View> separator_;
    int32_t unreadCount_ = 0;
};

// The system-message row: as the fixed rows, always 42 high, so a band of the table shows under it
// before the conversations. It also carries a conversation row's views, which the centre leaves empty.
class TRMSenseNewsCell2 : public TRMSenseNewsCell {
public:
    static constexpr const char* kReuseIdentifier = "TRMSenseNewsCell2";
    static double cellHeight() { return 51; }

    TRMSenseNewsCell2();

    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatar_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return name_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msg_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return time_; }

    void setFrame(const ui::Rect& frame) override;

private:
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> msg_;
    std::shared_ptr<ui::Label> time_;
};

// A conversation of the message centre: the round head (a button), the name, the last message with
// its faces, its time at the right and the unread badge.
class TRMChatMsgCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "msgCell";
    static double cellHeight() { return 60; }

    TRMChatMsgCell();

    // Fills the texts and the badge; the head's picture is loaded too.
    void show(const ConversationRow& row);
    void setSeparatorHidden(bool hidden) { separator_->setHidden(hidden); }

    const std::shared_ptr<ui::Button>& avatarButton() const { return avatar_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return name_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msg_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return time_; }
    const std::shared_ptr<TRMTipNewLabel>& badge() const { return badge_; }
    const std::shared_ptr<ui::View>& separator() const { return separator_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> avatar_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> msg_;
    std::shared_ptr<ui::Label> time_;
    std::shared_ptr<TRMTipNewLabel> badge_;
    std::shared_ptr<ui::View> separator_;
};
