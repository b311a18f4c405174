/*
 * Keeps the body of a post as one ordered list of text, picture and file blocks and shows it as a
 * table between the title row and the place row. Text rows report edits through delegate calls,
 * which write them into the blocks; inserting or removing a block changes the list and then calls
 * reload(), which rebuilds the rows and the map of text views. The last edited block and caret
 * offset decide where the next picture goes. load() needs an instance held by a shared_ptr and
 * must come before the calls that use the table unchecked.
 */
#include "composer/longpost/PostingBlocks.h"

#include "composer/attachments/AttachmentCell.h"
#include "composer/longpost/LocationCell.h"
#include "composer/longpost/PostimageCell.h"
#include "composer/longpost/PostingCellTableViewCell.h"
#include "composer/tools/EditorCell.h"
#include "composer/tools/NewPostBoxView.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/HNPExtension.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "gfx/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <variant>

namespace {

constexpr const char* kTitleCellIdentifier = "titleCellIdentifier";
constexpr const char* kTextCellIdentifier = "PostingCellTableViewCell";
constexpr const char* kPictureCellIdentifier = "PostCellIdentifier";
constexpr const char* kFileCellIdentifier = "AttachmentCell";
constexpr const char* kFirstTextView = "firsttextview";
constexpr double kTitleInset = 15;
constexpr double kTitleFieldFont = 16;
constexpr double kOtherBlockHeight = 25;
constexpr double kEmptyTextHeight = 44;
// The text view's tall caret needs room below the last line, or the view scrolls its first line away.
constexpr double kCaretRoom = 8;

std::string blockKey(long row)
{
    // Blocks are section 1 of the table, so block 2 has the key "1-2".
    return "1-" + std::to_string(row);
}

std::shared_ptr<PostContentsModel> textBlock(const PostingItem& item)
{
    // Null for a picture or a file, so callers also use this as the test for a text block.
    const auto* text = std::get_if<std::shared_ptr<PostContentsModel>>(&item);
    return text ? *text : nullptr;
}

} // namespace

PostingBlocks::PostingBlocks(std::shared_ptr<PostingPlace> place)
    : place_(std::move(place))
{
}

std::vector<PostingItem>& PostingBlocks::items()
{
    if (!items_)
        items_.emplace();
    return *items_;
}

const std::shared_ptr<ui::TextField>& PostingBlocks::titlefield()
{
    // Made once and kept here, so the typed title outlives the row that shows it when the table
    // reloads.
    if (!titlefield_) {
        titlefield_ = std::make_shared<ui::TextField>();
        titlefield_->setFont(gfx::Font::systemFont(kTitleFieldFont));
        titlefield_->setPlaceholder(localized("请输入标题"));
        titlefield_->accessibilityIdentifier = "composer-title";
    }
    return titlefield_;
}

std::size_t PostingBlocks::pictureCount() const
{
    // A list not made yet counts as empty; this const method leaves it unmade, where items() would
    // create it.
    if (!items_)
        return 0;
    return static_cast<std::size_t>(std::count_if(items_->begin(), items_->end(),
        [](const PostingItem& item) { return std::holds_alternative<std::shared_ptr<PostingModel>>(item); }));
}

bool PostingBlocks::holdsText() const
{
    if (!items_)
        return false;
    return std::any_of(items_->begin(), items_->end(), [](const PostingItem& item) {
        auto text = textBlock(item);
        return text && !text->postContents.value_or("").empty();
    });
}

bool PostingBlocks::paid() const
{
    // The host is held weakly; once it is gone the post counts as unpaid.
    auto host = host_.lock();
    return host && host->postingPaid();
}

void PostingBlocks::endEditing()
{
    if (auto host = host_.lock())
        host->postingScreen().view()->endEditing(true);
}

void PostingBlocks::load(ui::View& view)
{
    const ui::Rect bounds = view.bounds();
    scrollerView_ = std::make_shared<ui::ScrollView>(bounds);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The recognizer ends up owned by this object through the scroll view, so the handler holds it
    // weakly to avoid a cycle.
    std::weak_ptr<PostingBlocks> weak = shared_from_this();
    tap->addTarget([weak](ui::GestureRecognizer&) {
        auto blocks = weak.lock();
        if (!blocks)
            return;
        // The entry exists once row 0 has been made as a text row, and its view may be gone since;
        // in both cases the tap does nothing.
        auto found = blocks->TextviewDic_.find(kFirstTextView);
        if (found == blocks->TextviewDic_.end())
            return;
        if (auto first = found->second.lock())
            first->becomeFirstResponder();
    });
    scrollerView_->addGestureRecognizer(tap);
    panRecognizer_ = tap;
    view.addSubview(scrollerView_);

    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, bounds.width(), bounds.height()});
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    tableView_->setBackgroundColor(ui::Color::white(1));
    HNPExtension::setupWaitView(*tableView_);
    tableView_->estimatedRowHeight = 200;
    tableView_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView_->registerCell(
        kTitleCellIdentifier, [](const std::string& id) { return std::make_shared<EditorCell>(id); });
    scrollerView_->addSubview(tableView_);
    // A footer as large as the screen gives the table room to scroll the last block up while text
    // is edited. It is attached when editing starts and taken off when it ends.
    footview_ = std::make_shared<ui::View>(ui::Screen::main().bounds());
    // A text row that is never put in the table: heightForRowAtIndexPath() fills it with a block
    // to measure it, so it must exist before the table asks for heights.
    measureCell_ = PostingCellTableViewCell::make(kTextCellIdentifier);
}

void PostingBlocks::layout(const ui::Rect& bounds)
{
    scrollerView_->setFrame(bounds);
    tableView_->setFrame({0, 0, bounds.width(), bounds.height()});
}

void PostingBlocks::removeFooter()
{
    // May run before load(), when there is no table yet.
    if (tableView_)
        tableView_->setTableFooterView(nullptr);
}

void PostingBlocks::setBottomInset(double inset)
{
    // Starts from the current insets so that the other three sides keep their values.
    ui::EdgeInsets insets = tableView_->contentInset();
    insets.bottom = inset;
    tableView_->setContentInset(insets);
}

void PostingBlocks::scrollViewWillBeginDragging(ui::ScrollView&)
{
    endEditing();
}

void PostingBlocks::textFieldDidBeginEditing(ui::TextField&)
{
    if (auto host = host_.lock())
        if (auto* box = host->postingBoxView())
            box->setHidden(true);
}

void PostingBlocks::textFieldDidEndEditing(ui::TextField&)
{
    if (auto host = host_.lock())
        if (auto* box = host->postingBoxView())
            box->setHidden(false);
}

long PostingBlocks::numberOfRowsInSection(ui::TableView&, long section)
{
    // Section 1 has one row per block; the title and the place are single rows.
    return section == 1 ? static_cast<long>(items().size()) : 1;
}

std::shared_ptr<ui::TableViewCell> PostingBlocks::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = dequeue<EditorCell>(table, kTitleCellIdentifier, indexPath,
            [&] { return std::make_shared<EditorCell>(kTitleCellIdentifier); });
        // The shared title field is handed to whichever title row is made, so its text and caret
        // do not depend on that row.
        titlefield()->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
        cell->configure({titlefield(), {10, kTitleInset, 0, kTitleInset}, kTitleInset});
        return cell;
    }
    if (indexPath.section == 2) {
        auto cell
            = dequeue<LocationCell>(table, LocationCell::kNibName, [&] { return LocationCell::make(); });
        cell->configure({place_->location(), paid()});
        locationCell_ = cell;
        return cell;
    }

    const auto& item = items().at(static_cast<size_t>(indexPath.row));
    if (auto text = textBlock(item)) {
        auto cell = paid() ? PostingCellTableViewCell::CreateCellWithTableview(table,
                        std::static_pointer_cast<PostingCellTableViewCellDelegate>(shared_from_this()), indexPath,
                        kTextCellIdentifier, std::string(textKey("请输入付费内容")))
                           : PostingCellTableViewCell::CreateCellWithTableview(table,
                               std::static_pointer_cast<PostingCellTableViewCellDelegate>(shared_from_this()), indexPath,
                               kTextCellIdentifier);
        // Row 0 is stored a second time under a fixed name for the tap handler in load().
        // faceInserted() skips this name so that the view is not met twice.
        if (indexPath.row == 0)
            TextviewDic_[kFirstTextView] = cell->contentsVc();
        // The prompt is for an empty body: over a template's text it would only stand in the way.
        cell->configure({text, indexPath.row != 0 || !othersHoldText(),
            "composer-block-" + std::to_string(indexPath.row)});
        TextviewDic_[blockKey(indexPath.row)] = cell->contentsVc();
        return cell;
    }
    if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item)) {
        auto cell = PostimageCell::CreateCellWithTableview(table, kPictureCellIdentifier);
        cell->setModel(*picture);
        std::weak_ptr<PostingBlocks> weak = shared_from_this();
        std::weak_ptr<PostingModel> block = *picture;
        // Set again on each pass, since a reused row still carries the closure of its last
        // picture. It captures the block and not the row number, which changes when blocks are
        // inserted or removed above. Both captures are weak because the table, and so this object,
        // owns the row.
        cell->RemoveImageBlock = [weak, block] {
            auto blocks = weak.lock();
            if (auto model = block.lock(); blocks && model)
                blocks->removePicture(model);
        };
        return cell;
    }
    const auto& file = std::get<std::shared_ptr<localAttachment>>(item);
    auto cell = AttachmentCell::CreateCellWithTableview(table, kFileCellIdentifier);
    cell->setModel(file);
    std::weak_ptr<PostingBlocks> weak = shared_from_this();
    std::weak_ptr<localAttachment> block = file;
    // Like the picture's closure, this finds the file by identity when it is tapped, whatever row
    // it has by then.
    cell->DeleAttachmentBlock = [weak, block] {
        auto blocks = weak.lock();
        if (auto model = block.lock(); blocks && model)
            blocks->removeAttachment(model);
    };
    return cell;
}

bool PostingBlocks::othersHoldText() const
{
    if (!items_)
        return false;
    const auto& items = *items_;
    // Starts at 1 to leave out the first block: with an empty block 0, a picture and a filled
    // block 2 the answer is true, and row 0 then shows no prompt.
    for (size_t i = 1; i < items.size(); ++i)
        if (auto text = textBlock(items[i]); text && !text->postContents.value_or("").empty())
            return true;
    return false;
}

double PostingBlocks::heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return kTitleRowHeight;
    if (indexPath.section == 2)
        return kPlaceRowHeight;
    const auto& item = items().at(static_cast<size_t>(indexPath.row));
    if (auto text = textBlock(item)) {
        measureCell_->setPostText(text);
        // The block's stored text is measured at the table's width, so postContents must be up to
        // date before the heights are asked for. A measured 30 gives a row of 38; a result of 0
        // gives 44.
        const double height = measureCell_->sizeThatFits({table.bounds().width(), 0}).height;
        return height > 0 ? height + kCaretRoom : kEmptyTextHeight;
    }
    if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item))
        return *picture ? (*picture)->cellHeight : kOtherBlockHeight;
    if (std::holds_alternative<std::shared_ptr<localAttachment>>(item))
        return kFileRowHeight;
    return kOtherBlockHeight;
}

std::shared_ptr<ui::TextView> PostingBlocks::textViewOfBlockForTesting(long index) const
{
    auto found = TextviewDic_.find(blockKey(index));
    return found == TextviewDic_.end() ? nullptr : found->second.lock();
}

void PostingBlocks::reload()
{
    if (!tableView_)
        return;
    // Reloading can give the text views to other rows, so the old keys are dropped first and
    // cellForRowAtIndexPath() fills the map again.
    TextviewDic_.clear();
    tableView_->reloadData();
    refreshTapRecognizer();
}

void PostingBlocks::refreshTapRecognizer()
{
    if (auto tap = panRecognizer_.lock())
        tap->enabled = items().size() == 1;
}

void PostingBlocks::remeasure()
{
    // An empty update pair makes the table ask for row heights again without reloading the rows,
    // so the text view being typed in keeps its focus.
    tableView_->beginUpdates();
    tableView_->endUpdates();
}

long PostingBlocks::rowOfCell(const ui::TableViewCell& cell) const
{
    const auto* row = dynamic_cast<const PostingCellTableViewCell*>(&cell);
    // A cell without a block must stop here: textBlock() gives null for pictures and files, so a
    // null PostText() would match the first of those.
    if (!row || !row->PostText() || !items_)
        return -1;
    for (size_t i = 0; i < items_->size(); ++i) {
        // Compares the block itself, so the answer stays right after rows have shifted, and is -1
        // once the block has left the list.
        if (textBlock((*items_)[i]) == row->PostText())
            return static_cast<long>(i);
    }
    return -1;
}

long PostingBlocks::insertionPoint() const
{
    const long size = items_ ? static_cast<long>(items_->size()) : 0;
    // A point that no longer names a text block (blocks went since it was set) inserts at the end.
    if (InsertImageAtIndext_ >= 0 && InsertImageAtIndext_ < size
        && textBlock((*items_)[static_cast<size_t>(InsertImageAtIndext_)]))
        return InsertImageAtIndext_;
    // For an empty list this is -1, and the callers' insert at k + 1 then lands at 0.
    return size - 1;
}

void PostingBlocks::insertPictures(const std::vector<gfx::Image>& pictures)
{
    if (pictures.empty())
        return;
    auto& items = this->items();
    // Stays the same for the whole batch, so the split below concerns the first picture alone, and
    // the text cut off stays behind all the new pictures.
    const long k = insertionPoint();
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto picture = std::make_shared<PostingModel>();
        picture->setPostImage(pictures[i]);
        auto after = std::make_shared<PostContentsModel>();
        // The caret splits only the block it stands in, never the fallback one at the end.
        auto current = i == 0 && k >= 0 && k == InsertImageAtIndext_
            ? textBlock(items[static_cast<size_t>(k)])
            : nullptr;
        if (current) {
            const std::string text = current->postContents.value_or("");
            // CursorPosition_ counts UTF-16 units while the string is UTF-8, so it is converted
            // before cutting. "hello world" with the caret at 5 leaves "hello" before the picture
            // and " world" after it. A caret at the end cuts nothing, and the block after the
            // picture starts empty.
            if (!text.empty() && CursorPosition_ < base::utf16Length(text)) {
                const size_t cut = base::utf8OffsetForUtf16(text, CursorPosition_);
                after->postContents = text.substr(cut);
                current->postContents = text.substr(0, cut);
            }
        }
        items.insert(items.begin() + (k + 1), picture);
        // Each picture brings a text block after it, so there is a place to type below it.
        items.insert(items.begin() + (k + 2), after);
    }
    reload();
}

void PostingBlocks::insertAttachment(std::shared_ptr<localAttachment> attachment)
{
    auto& items = this->items();
    const long k = insertionPoint();
    // A file does not split the text: it goes after the whole block, followed by an empty one, so
    // [text] becomes [text, file, empty text].
    items.insert(items.begin() + (k + 1), std::move(attachment));
    items.insert(items.begin() + (k + 2), std::make_shared<PostContentsModel>());
    reload();
}

void PostingBlocks::removePicture(const std::shared_ptr<PostingModel>& picture)
{
    endEditing();
    auto& items = this->items();
    auto at = std::find_if(items.begin(), items.end(), [&](const PostingItem& item) {
        const auto* block = std::get_if<std::shared_ptr<PostingModel>>(&item);
        return block && *block == picture;
    });
    if (at == items.end())
        return;
    if (auto next = at + 1; next != items.end()) {
        // The text block that came with the picture goes too if nothing was typed in it; one with
        // text stays. It is erased first because erasing the picture first would invalidate the
        // iterator to it.
        if (auto text = textBlock(*next); text && text->postContents.value_or("").empty())
            items.erase(next);
    }
    items.erase(at);
    reload();
}

void PostingBlocks::removeAttachment(const std::shared_ptr<localAttachment>& attachment)
{
    endEditing();
    auto& items = this->items();
    auto at = std::find_if(items.begin(), items.end(), [&](const PostingItem& item) {
        const auto* block = std::get_if<std::shared_ptr<localAttachment>>(&item);
        return block && *block == attachment;
    });
    if (at == items.end())
        return;
    // The text block after the file stays, even when it is empty.
    items.erase(at);
    reload();
}

void PostingBlocks::scrollBlockToTop(long row, bool animated)
{
    if (rowAt(items(), row))
        tableView_->scrollToRow({1, row}, ui::TableViewScrollPosition::Top, animated);
}

void PostingBlocks::keepCaretVisible(ui::TextView& textView)
{
    // Off screen there is no position to convert into the table's coordinates.
    if (!tableView_ || !textView.window())
        return;
    const ui::Rect caret = textView.caretRectForPosition(textView.selectedRange().location);
    ui::Rect rect = textView.convertRectTo(caret, tableView_.get());
    const ui::EdgeInsets inset = tableView_->contentInset();
    const ui::Point offset = tableView_->contentOffset();
    // The part of the content not covered by the insets: an offset of 100, a height of 568 and a
    // bottom inset of 216 show 100 to 452. A caret reaching beyond that makes the table scroll.
    const ui::Rect visible{offset.x, offset.y + inset.top, tableView_->bounds().width(),
        tableView_->bounds().height() - inset.top - inset.bottom};
    if (visible.contains(rect))
        return;
    // Leaves a little space below the caret after the scroll.
    rect.size.height += 8;
    tableView_->scrollRectToVisible(rect, false);
}

void PostingBlocks::storeText(const ui::TextView& textView)
{
    const auto* view = dynamic_cast<const PostTextview*>(&textView);
    auto cell = view ? view->cell.lock() : nullptr;
    // A row whose block has left the list has nothing to write to; a result of 0 or more also
    // means that PostText() is not null.
    if (!cell || rowOfCell(*cell) < 0)
        return;
    cell->PostText()->postContents = textView.text();
}

// What the text rows tell

void PostingBlocks::ListeningToEditWithCell(PostingCellTableViewCell& cell, PostTextview& Textview)
{
    // Resets the backspace count, so the first backspace in a newly entered block cannot take a
    // picture.
    ShouldDele_ = true;
    CursorPosition_ = Textview.selectedRange().location;
    // This is -1 when the row's block is no longer listed, and insertionPoint() then falls back to
    // the end.
    InsertImageAtIndext_ = rowOfCell(cell);
    tableView_->setTableFooterView(footview_);
    if (auto host = host_.lock())
        if (auto* box = host->postingBoxView())
            box->contentTV = std::static_pointer_cast<ui::TextView>(Textview.sharedView());
    keepCaretVisible(Textview);
}

void PostingBlocks::BeginEditing(PostTextview& textView)
{
    keepCaretVisible(textView);
}

void PostingBlocks::TextviewEndEdting(PostTextview&)
{
    if (tableView_)
        tableView_->setTableFooterView(nullptr);
}

void PostingBlocks::iSChangeSelection(PostTextview& textView)
{
    // Follows the caret as it moves within the block, so a picture splits the text at its latest
    // position.
    CursorPosition_ = textView.selectedRange().location;
}

void PostingBlocks::postingCellTableViewCell(
    PostingCellTableViewCell& cell, const std::string& didChangeText, PostTextview& contentView)
{
    // Stored before remeasure(), which takes the row's height from the block and not from the
    // view; the caret is checked last, against the new heights.
    if (rowOfCell(cell) >= 0)
        cell.PostText()->postContents = didChangeText;
    remeasure();
    keepCaretVisible(contentView);
}

void PostingBlocks::DelegateCellWithContents(PostingCellTableViewCell& cell, const std::string& texts)
{
    const long row = rowOfCell(cell);
    // The first block is never removed, so row 0 stops here along with -1 for an unknown row. The
    // block's stored text must be empty as well as the text passed in.
    if (row <= 0 || !texts.empty() || !cell.PostText()->postContents.value_or("").empty())
        return;
    auto& items = this->items();
    const PostingItem& before = items[static_cast<size_t>(row - 1)];
    if (std::holds_alternative<std::shared_ptr<PostingModel>>(before)) {
        // One backspace arms; a second one inside the window takes the empty block and the picture.
        ShouldDele_ = !ShouldDele_;
        // The flag rests at true: the first backspace turns it false and removes nothing, the
        // second turns it back to true and removes.
        if (ShouldDele_) {
            endEditing();
            // The end of the range is exclusive: with the picture at 1 and the empty block at 2 it
            // erases from 1 up to 3, which is both.
            items.erase(items.begin() + (row - 1), items.begin() + (row + 1));
            reload();
        }
        std::weak_ptr<PostingBlocks> weak = shared_from_this();
        // When the window ends the flag returns to true, so a late second backspace counts as a
        // first one again.
        base::after(kBackspaceWindow, [weak] {
            if (auto blocks = weak.lock())
                blocks->ShouldDele_ = true;
        });
        return;
    }
    endEditing();
    // Behind text or a file a single backspace is enough, and it takes the empty block alone.
    items.erase(items.begin() + row);
    reload();
}

void PostingBlocks::faceInserted(const base::Notification& notification)
{
    const std::string key = base::stringValue(notification.userInfo, "textView");
    for (const auto& [name, weak] : TextviewDic_) {
        auto textView = weak.lock();
        if (!textView || name == kFirstTextView || NewPostBoxView::textViewKey(*textView) != key)
            continue;
        // A tiny growth makes the text view lay its new text out again.
        ui::Rect frame = textView->frame();
        frame.size.height += 0.01;
        textView->setFrame(frame);
        // The block gets the new text before the rows are measured from it.
        storeText(*textView);
        remeasure();
        keepCaretVisible(*textView);
        // Leaving here also ends the walk over TextviewDic_, which the table may have changed by
        // asking for rows during remeasure().
        return;
    }
}
