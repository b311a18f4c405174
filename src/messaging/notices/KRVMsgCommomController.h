#pragma once

#include "messaging/notices/UnReadMsg.h"

#include "richtext/public/KRCoreTextView.h"
#include "uikit/screens/KRTableViewController.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>

// A comment notice: its time and its text, faces and voice clips drawn, in a light box.
class KRVCommentCell : public ui::TableViewCell, public KRCoreTextViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "KRVCommentCellID";

    KRVCommentCell();

    const std::optional<UnReadMsg>& unreadmsg() const { return unreadmsg_; }
    // Shows a notice: its time, and its text in the one text view the row keeps.
    // kept-uncalled: the row can show a notice; the list shows its rows as laid out, empty
    void setUnreadmsg(const UnReadMsg& notice);

    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::View>& contentV() const { return contentV_; }
    const std::shared_ptr<KRCoreTextView>& contentTextView() const { return contentTextView_; }

    void layoutSubviews() override;

    // The row takes no taps of its own text.
    void coreTextViewShouldRefresh(KRCoreTextView&) override { setNeedsLayout(); }
    void coreTextViewClickedImageView(KRCoreTextView&, ui::ImageView&, const std::string&) override { }
    void coreTextViewClickedDownloadBtn(KRCoreTextView&, ui::Button&, const std::string&) override { }

private:
    std::optional<UnReadMsg> unreadmsg_;
    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> actionLabel_;
    // What the box shows before a notice fills it.
    std::shared_ptr<ui::Label> placeholder_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::View> contentV_;
    std::shared_ptr<KRCoreTextView> contentTextView_;
};

// A message notice of the sample message list: a head, a name, a text and a time.
class KRVMsgListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KRVMsgListCellID";

    KRVMsgListCell();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> message_;
    std::shared_ptr<ui::Label> time_;
};

// A friend message row with four slots, which its maker fills.
class FriendMsgCell : public ui::TableViewCell {
public:
    explicit FriendMsgCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {})
        : ui::TableViewCell(style, std::move(reuseIdentifier))
    {
    }

    std::shared_ptr<ui::ImageView> imgView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> msgLabel;
    std::shared_ptr<ui::Label> timeLabel;
};

// The look of one kind of notice list, by `cellType`: 0 comments, 1 praises, 2 messages; two sections
// of twelve rows, 100 points each, shown as laid out.
class KRVMsgCommomController : public KRTableViewController {
public:
    static constexpr long kSections = 2;
    static constexpr long kRowsPerSection = 12;
    static constexpr double kRowHeight = 100;

    explicit KRVMsgCommomController(long cellType = 0);

    long cellType() const { return cellType_; }

    void viewDidLoad() override;

    long numberOfSectionsInTableView(ui::TableView&) override { return kSections; }
    long numberOfRowsInSection(ui::TableView&, long) override { return kRowsPerSection; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }

private:
    long cellType_ = 0;
};
