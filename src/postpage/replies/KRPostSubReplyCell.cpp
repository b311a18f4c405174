/*
 * Shows one answer to a reply as a single run of rich text with the name in front and the time at
 * the end. configure() keeps the answer and lays the row out at once; layoutSubviews() sets both
 * text and frame, and richTextViewModifyAttributedText() colours the two ends. The text's size is
 * not measured here but taken from the answer's `rect`, which must be filled in beforehand.
 */
#include "postpage/public/KRPostSubReplyCell.h"

#include "base/Utf16.h"
#include "gfx/Font.h"

#include <algorithm>

KRPostSubReplyCell::KRPostSubReplyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<KRPostSubReplyCell> KRPostSubReplyCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<KRPostSubReplyCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // Runs after construction because it hands the row to the text view through
    // shared_from_this(), which needs an existing shared owner.
    cell->initSubViews();
    return cell;
}

void KRPostSubReplyCell::registerIn(ui::TableView& tableView, const std::string& reuseIdentifier)
{
    tableView.registerCell(reuseIdentifier, [](const std::string& id) { return make(id); });
}

float KRPostSubReplyCell::heightFromSubReply(const KRSubReply* subReply)
{
    // Three points above the text and three below: a text 30 high gives 36, no answer gives 6.
    return subReply ? static_cast<float>(subReply->rect.size.height) + 6 : 6;
}

void KRPostSubReplyCell::initSubViews()
{
    bottomLine_ = std::make_shared<ui::View>();
    bottomLine_->setBackgroundColor(ui::Color::white(2.0 / 3.0));
    addSubview(bottomLine_);

    textView_ = std::make_shared<KRRichTextView>();
    textView_->accessibilityIdentifier = "written-text";
    textView_->setBackgroundColor(ui::Color::white(1));
    textView_->setTextColor(ui::Color::rgb(50, 55, 62));
    textView_->setLineSpace(4);
    textView_->setFont(gfx::Font::systemFont(12));
    textView_->setDelegage(std::static_pointer_cast<KRPostSubReplyCell>(shared_from_this()));
    // Touches on the line go to the row, which the page selects.
    textView_->setUserInteractionEnabled(false);
    addSubview(textView_);
}

void KRPostSubReplyCell::configure(const PostSubReplyRow& row)
{
    subReply_ = row.subReply;
    bottomLine_->setHidden(!row.bottomLine);
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Called directly because the text itself is set there; otherwise a reused row would keep the
    // former answer until some later layout.
    layoutSubviews();
}

void KRPostSubReplyCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    bottomLine_->setFrame({0, h - 0.5, w, 0.5});
    // Clears what a reused row showed before.
    if (!subReply_) {
        textView_->setText(std::nullopt);
        textView_->setFrame({62, 3, 0, 0});
        return;
    }
    textView_->setText(subReply_->combinationContent);
    // Only the size of `rect` is used. The left edge of 62 lines the answer up with the text of
    // KRPostReplyCell.
    textView_->setFrame({62, 3, subReply_->rect.size.width, subReply_->rect.size.height});
    textView_->setNeedsDisplay();
}

void KRPostSubReplyCell::richTextViewModifyAttributedText(KRRichTextView&, gfx::AttributedString& text)
{
    if (!subReply_)
        return;
    // Both parts are found by length alone, so the combined text must begin with the name and end
    // with the time. Lengths count UTF-16 units: a common Chinese character is 1, most emoji 2 or
    // more. In a text of 20 with a name of 3 and a time of 4, units 0 to 2 turn blue and 16 to 19
    // grey.
    const size_t length = text.length();
    const size_t name = std::min(base::utf16Length(subReply_->userName.value_or("")), length);
    // Capped at the text's length, since `length - time` is unsigned and would wrap to a huge
    // start.
    const size_t time = std::min(base::utf16Length(subReply_->combinationCreateTime), length);
    text.addForegroundColor(ui::Color::rgb(54, 104, 178), gfx::Range{0, name});
    text.addForegroundColor(ui::Color::rgb(152, 153, 154), gfx::Range{length - time, time});
}

void KRPostSubReplyCell::richTextViewTouchBeginRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    // Sent on with the row in place of the text view, and only when the delegate says it handles
    // this event.
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToTouchBeginRun())
        delegate->postSubReplyCellTouchBeginRun(*this, run);
}

void KRPostSubReplyCell::richTextViewTouchEndRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToTouchEndRun())
        delegate->postSubReplyCellTouchEndRun(*this, run);
}

void KRPostSubReplyCell::richTextViewTouchCanceledRun(
    KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToTouchCanceledRun())
        delegate->postSubReplyCellTouchCanceledRun(*this, run);
}

bool KRPostSubReplyCell::respondsToTouchBeginRun() const
{
    // Gives the delegate's present answer, or false once it is gone.
    auto delegate = delegate_.lock();
    return delegate && delegate->respondsToTouchBeginRun();
}

bool KRPostSubReplyCell::respondsToTouchEndRun() const
{
    auto delegate = delegate_.lock();
    return delegate && delegate->respondsToTouchEndRun();
}

bool KRPostSubReplyCell::respondsToTouchCanceledRun() const
{
    auto delegate = delegate_.lock();
    return delegate && delegate->respondsToTouchCanceledRun();
}
