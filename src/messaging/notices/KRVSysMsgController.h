#pragma once

#include "messaging/notices/SysMsgText.h"
#include "messaging/notices/UnReadMsg.h"

#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"
#include "uikit/text/HFLabel.h"

#include "gfx/AttributedString.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>

// A system message as a rounded card: its friendly time over the rewritten text, whose post title,
// member name and amount are links.
class KRVSysMsgCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KRVSysMsgCell";

    KRVSysMsgCell();

    // The row height of a message: its raw content in the 15-point font at the screen's width less 60,
    // plus 60.
    static double cellHight(const UnReadMsg_3& message);

    const std::optional<UnReadMsg_3>& unReadMsg() const { return unReadMsg_; }
    // Shows `message`: the text rewritten, the links of the message shown before dropped.
    void setUnReadMsg(const UnReadMsg_3& message);
    const SysMsgText& rewritten() const { return rewritten_; }

    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<HFLabel>& contentLabel() const { return contentLabel_; }
    const gfx::AttributedString& labelTitle() const { return labelTitle_; }
    // The list screen, which the links open their screens from.
    std::weak_ptr<ui::ViewController> delegate;

    // Inset 15 points at either side and 10 shorter than the row.
    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

private:
    void openLink(const SysMsgLink& link) const;

    std::optional<UnReadMsg_3> unReadMsg_;
    SysMsgText rewritten_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<HFLabel> contentLabel_;
    gfx::AttributedString labelTitle_;
};

// The member's system messages, 20 a page, newest first as the service sends them; opening it clears
// the unread count of wallet and system messages.
class KRVSysMsgController : public KRTableViewController, public PagedRows<UnReadMsg_3> {
public:
    static constexpr long kPageSize = 20;

    KRVSysMsgController();

    long page() const { return page_; }

    void viewDidLoad() override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    Paging paging() override;

private:
    long page_ = kPageSize;
};
