#pragma once

#include "models/replies/KRSubReply.h"

#include "richtext/public/KRRichTextView.h"

#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

class KRPostSubReplyCell;

// The page behind the sub-reply rows; every event is optional.
class KRPostSubReplyCellDelegate {
public:
    virtual ~KRPostSubReplyCellDelegate() = default;
    virtual void postSubReplyCellTouchBeginRun(KRPostSubReplyCell&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void postSubReplyCellTouchCanceledRun(KRPostSubReplyCell&, const std::shared_ptr<KRRichTextRun>&)
    {
    }
    virtual void postSubReplyCellTouchEndRun(KRPostSubReplyCell&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual bool respondsToTouchBeginRun() const { return false; }
    virtual bool respondsToTouchCanceledRun() const { return false; }
    virtual bool respondsToTouchEndRun() const { return false; }
};

// What a sub-reply row shows: the sub-reply and whether the line under it shows (under the last row).
struct PostSubReplyRow {
    std::shared_ptr<KRSubReply> subReply;
    bool bottomLine = false;
};

// One sub-reply under its reply: name, content and time on one rich-text line, the name blue and the
// time grey. The page sets its delegate and configures it. Create with make().
class KRPostSubReplyCell : public ui::TableViewCell, public KRRichTextViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "KRPostSubReplyCell";

    explicit KRPostSubReplyCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    static std::shared_ptr<KRPostSubReplyCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& tableView, const std::string& reuseIdentifier = kReuseIdentifier);

    // The laid-out line's height and a small margin; the margin alone without a sub-reply.
    static float heightFromSubReply(const KRSubReply* subReply);

    const std::shared_ptr<KRSubReply>& subReply() const { return subReply_; }
    void configure(const PostSubReplyRow& row);
    std::shared_ptr<KRPostSubReplyCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KRPostSubReplyCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<KRRichTextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }

    void layoutSubviews() override;

    void richTextViewTouchBeginRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void richTextViewTouchEndRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void richTextViewTouchCanceledRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void richTextViewModifyAttributedText(KRRichTextView&, gfx::AttributedString& text) override;
    bool respondsToTouchBeginRun() const override;
    bool respondsToTouchEndRun() const override;
    bool respondsToTouchCanceledRun() const override;
    bool respondsToModifyAttributedText() const override { return true; }

private:
    void initSubViews();

    std::shared_ptr<KRSubReply> subReply_;
    std::weak_ptr<KRPostSubReplyCellDelegate> delegate_;
    std::shared_ptr<KRRichTextView> textView_;
    std::shared_ptr<ui::View> bottomLine_;
};
