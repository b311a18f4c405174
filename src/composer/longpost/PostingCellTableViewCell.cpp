/*
 * Makes the row of one text block and passes its text view's editing events on to a weakly held
 * delegate. A row is dequeued or built, given its delegate and prompt, then configured with a
 * block, whose text is copied into the view. Typing is not written back to the block here: the
 * delegate gets the new text. If the delegate is gone, events are dropped and editing goes on.
 */
#include "composer/longpost/PostingCellTableViewCell.h"

#include "core/util/QLLocalizable.h"

#include "base/Utf16.h"
#include "ui/AlertView.h"
#include "uikit/screens/Rows.h"

#include <algorithm>

PostingCellTableViewCell::PostingCellTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

std::shared_ptr<PostingCellTableViewCell> PostingCellTableViewCell::make(std::string reuseIdentifier)
{
    auto cell = std::make_shared<PostingCellTableViewCell>(std::move(reuseIdentifier));
    // Runs after make_shared because the setup needs a shared pointer to the cell, which does not
    // exist yet inside the constructor.
    cell->awakeFromNib();
    return cell;
}

void PostingCellTableViewCell::awakeFromNib()
{
    auto self = sharedAs<PostingCellTableViewCell>();
    contentsVc_ = std::make_shared<PostTextview>();
    contentsVc_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
    contentsVc_->cell = self;
    // The row grows instead; the table scrolls.
    contentsVc_->setScrollEnabled(false);
    contentView()->addSubview(contentsVc_);
}

// A reused row gets its delegate and prompt again but keeps the text of its former block, so
// configure must follow before it is shown.
std::shared_ptr<PostingCellTableViewCell> PostingCellTableViewCell::CreateCellWithTableview(
    ui::TableView& tableview, std::weak_ptr<PostingCellTableViewCellDelegate> delegate,
    const ui::IndexPath& indexpath, const std::string& Identifier,
    const std::optional<std::string>& placehoder)
{
    const bool first = indexpath.row == 0;
    const std::string identifier = first ? kFirstIdentifier : Identifier;
    auto cell = dequeue<PostingCellTableViewCell>(tableview, identifier, [&] { return make(identifier); });
    cell->postingdelegate = std::move(delegate);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->prompt_ = first ? localized(placehoder.value_or(textKey("请输入正文"))) : std::string();
    cell->contentsVc_->setPlaceholder(cell->prompt_);
    return cell;
}

std::shared_ptr<PostingCellTableViewCell> PostingCellTableViewCell::CreateCellWithTableview(
    ui::TableView& tableview, std::weak_ptr<PostingCellTableViewCellDelegate> delegate,
    const ui::IndexPath& indexpath, const std::string& Identifier)
{
    return CreateCellWithTableview(tableview, std::move(delegate), indexpath, Identifier, std::nullopt);
}

// A null block, or one without contents, shows as empty text, so nothing of the former block stays
// in a reused row.
void PostingCellTableViewCell::setPostText(std::shared_ptr<PostContentsModel> PostText)
{
    PostText_ = std::move(PostText);
    contentsVc_->setText(PostText_ ? PostText_->postContents.value_or("") : "");
    setNeedsLayout();
}

// prompt_ stays stored while the prompt is hidden, so a later call with prompts set can bring it
// back.
void PostingCellTableViewCell::configure(const TextBlockRow& row)
{
    contentsVc_->setPlaceholder(row.prompts ? prompt_ : std::string());
    contentsVc_->accessibilityIdentifier = row.accessibilityIdentifier;
    setPostText(row.text);
}

void PostingCellTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    contentsVc_->setFrame({kTextInset, 0, std::max(0.0, content.width() - 2 * kTextInset), content.height()});
}

ui::Size PostingCellTableViewCell::sizeThatFits(ui::Size size) const
{
    const double width = size.width > 0 ? size.width : bounds().width();
    // The same insets as in layoutSubviews, or the measured height would not match the lines
    // shown: a width of 320 leaves 296 for text. The floor of 1 covers widths under 25.
    const double textWidth = std::max(1.0, width - 2 * kTextInset);
    return {width, contentsVc_->sizeThatFits({textWidth, 0}).height};
}

bool PostingCellTableViewCell::textViewShouldBeginEditing(ui::TextView&)
{
    if (auto delegate = postingdelegate.lock())
        delegate->ListeningToEditWithCell(*this, *contentsVc_);
    return true;
}

void PostingCellTableViewCell::textViewDidBeginEditing(ui::TextView&)
{
    if (auto delegate = postingdelegate.lock())
        delegate->BeginEditing(*contentsVc_);
}

void PostingCellTableViewCell::textViewDidEndEditing(ui::TextView&)
{
    if (auto delegate = postingdelegate.lock())
        delegate->TextviewEndEdting(*contentsVc_);
}

void PostingCellTableViewCell::textViewDidChange(ui::TextView&)
{
    // The row's height follows the text: both lay out again before the composer measures.
    contentsVc_->setNeedsLayout();
    setNeedsLayout();
    // Holds the row until the call returns, even if the delegate makes the list let go of it.
    auto keep = sharedView();
    if (auto delegate = postingdelegate.lock())
        delegate->postingCellTableViewCell(*this, contentsVc_->text(), *contentsVc_);
}

void PostingCellTableViewCell::textViewDidChangeSelection(ui::TextView&)
{
    if (auto delegate = postingdelegate.lock())
        delegate->iSChangeSelection(*contentsVc_);
}

bool PostingCellTableViewCell::shouldChangeTextInRange(
    ui::TextView& textView, base::Utf16Range range, const std::string& replacement)
{
    // An empty replacement is a deletion. It skips the length check, so a block already over the
    // limit can still be shortened, and the delegate hears of it before the text changes.
    if (replacement.empty()) {
        // The composer may remove this very row.
        auto keep = sharedView();
        if (auto delegate = postingdelegate.lock())
            delegate->DelegateCellWithContents(*this, replacement);
        return true;
    }
    const size_t length = base::utf16Length(textView.text());
    // The replaced range is taken off first, clamped so the unsigned subtraction cannot wrap. With
    // 2990 units and 5 selected, inserting 14 gives 2999 and passes; inserting 15 gives 3000 and
    // is refused whole, not trimmed.
    const size_t after = length - std::min(range.length, length) + base::utf16Length(replacement);
    if (after < kMaxLength)
        return true;
    ui::AlertView::make(localized("超出最大可输入长度"), "", {}, localized("确定"))->show();
    return false;
}
