#pragma once

#include "models/replies/KRReply.h"

#include "richtext/public/KRCoreTextView.h"
#include "richtext/public/KRRichTextRun.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

class KRPostReplyCell;
class TRMGradeLabel;
class TRMRoleLabel;
class TRMAuthorityLabel;

// The page behind the reply rows. The run events are optional: a row sends only those the delegate
// says it answers.
class KRPostReplyCellDelegate {
public:
    virtual ~KRPostReplyCellDelegate() = default;
    // The reply's text changed its height (a link card loaded).
    virtual void postReplyCellShouldRefresh(KRPostReplyCell& cell) = 0;
    virtual void postReplyCellClickedImageView(
        KRPostReplyCell& cell, ui::ImageView& imageView, const std::string& imageID)
        = 0;
    // Declared for the manage button, which no row shows.
    virtual void postReplyCellClickedReplyManagerButton(KRPostReplyCell&, ui::Button&, int /*row*/) { }
    virtual void postReplyCellClickedPraiseButton(KRPostReplyCell& cell, ui::Button& button, int row) = 0;
    // The author's uid and head picture id, cut to 32 bits as the service's ids are.
    virtual void postReplyCellClickedHeadPortrait(KRPostReplyCell& cell, long uid, long imageID) = 0;
    virtual void postReplyCellTextTouchBeginRun(KRPostReplyCell&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void postReplyCellTextTouchEndRun(KRPostReplyCell&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void postReplyCellTextTouchCanceledRun(KRPostReplyCell&, const std::shared_ptr<KRRichTextRun>&) {
    }
    virtual bool respondsToTextTouchBeginRun() const { return false; }
    virtual bool respondsToTextTouchEndRun() const { return false; }
    virtual bool respondsToTextTouchCanceledRun() const { return false; }
};

// What a reply row shows: the reply at `indexPath` (its row goes back to the delegate), whether its
// author started the thread (the starter mark) and which of its lines show.
struct PostReplyRow {
    std::shared_ptr<KRReply> reply;
    ui::IndexPath indexPath;
    bool byStarter = false;
    bool topLine = false;
    bool bottomLine = false;
};

// One reply of the post page: head, name with its badges, floor and time, praise button and the reply
// text as an element stack. The page sets its delegate and configures it. Create with make().
class KRPostReplyCell : public ui::TableViewCell, public KRCoreTextViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "KRPostReplyCell";

    explicit KRPostReplyCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    static std::shared_ptr<KRPostReplyCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& tableView, const std::string& reuseIdentifier = kReuseIdentifier);

    // The text's height as the stack lays it out, and the room of the head, name and time above it.
    static float heightFromReply(const KRReply& reply);

    const std::shared_ptr<KRReply>& reply() const { return reply_; }
    const ui::IndexPath& indexPath() const { return indexPath_; }
    std::shared_ptr<KRPostReplyCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KRPostReplyCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void configure(const PostReplyRow& row);
    void layoutSubviews() override;

    const std::shared_ptr<ui::Button>& praiseBtn() const { return praiseBtn_; }
    const std::shared_ptr<ui::ImageView>& replyImageV() const { return replyImageV_; }
    const std::shared_ptr<ui::ImageView>& txViewBg() const { return txViewBg_; }
    const std::shared_ptr<ui::Button>& txView() const { return txView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<TRMGradeLabel>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<TRMRoleLabel>& roleLabel() const { return roleLabel_; }
    const std::shared_ptr<TRMAuthorityLabel>& authorLabel() const { return authorLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<KRCoreTextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<ui::View>& topLine() const { return topLine_; }
    const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }

    void coreTextViewShouldRefresh(KRCoreTextView& view) override;
    void coreTextViewClickedImageView(
        KRCoreTextView& view, ui::ImageView& imageView, const std::string& imageID) override;
    // The reply rows report no file taps to the page.
    void coreTextViewClickedDownloadBtn(KRCoreTextView&, ui::Button&, const std::string&) override { }
    void coreTextViewTextTouchBeginRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void coreTextViewTextTouchEndRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void coreTextViewTextTouchCanceledRun(
        KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTextTouchBeginRun() const override;
    bool respondsToTextTouchEndRun() const override;
    bool respondsToTextTouchCanceledRun() const override;

private:
    void initUI();
    void showReply();
    void clickedPraiseBtn();
    void clickedHeadPortrait();

    std::shared_ptr<KRReply> reply_;
    ui::IndexPath indexPath_;
    std::weak_ptr<KRPostReplyCellDelegate> delegate_;

    std::shared_ptr<ui::Button> praiseBtn_;
    std::shared_ptr<ui::ImageView> replyImageV_;
    std::shared_ptr<ui::ImageView> txViewBg_;
    std::shared_ptr<ui::Button> txView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<TRMGradeLabel> gradeLabel_;
    std::shared_ptr<TRMRoleLabel> roleLabel_;
    std::shared_ptr<TRMAuthorityLabel> authorLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<KRCoreTextView> contentTextView_;
    std::shared_ptr<ui::View> topLine_;
    std::shared_ptr<ui::View> bottomLine_;
};
