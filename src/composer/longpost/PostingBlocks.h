#pragma once

#include "composer/longpost/PostingParts.h"
#include "composer/public/ComposerViewDelegates.h"
#include "composer/public/PostingItem.h"

#include "base/NotificationCenter.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LocationCell;
class PostingCellTableViewCell;
class PostTextview;

namespace ui {
class TapGestureRecognizer;
}

// The long-post composer's title and blocks (text, pictures, attached files) in screen order, and the
// list that edits them in place: its data source and delegate, the text rows' and the title field's
// delegate. The blocks and the title field are made on first use, so a draft can fill them before the
// view loads.
class PostingBlocks : public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public PostingCellTableViewCellDelegate,
                      public ui::TextFieldDelegate,
                      public std::enable_shared_from_this<PostingBlocks> {
public:
    static constexpr double kTitleRowHeight = 44;
    static constexpr double kPlaceRowHeight = 25;
    static constexpr double kFileRowHeight = 45;
    // Two backspaces closer than this remove an empty block with the picture above it.
    static constexpr double kBackspaceWindow = 0.25;

    explicit PostingBlocks(std::shared_ptr<PostingPlace> place);
    void attach(std::weak_ptr<PostingHost> host) { host_ = std::move(host); }
    // The scroller and the list, put in `view`.
    void load(ui::View& view);
    void layout(const ui::Rect& bounds);

    // The blocks in screen order; made on first use, so a composer may have none at all.
    std::vector<PostingItem>& items();
    bool hasItems() const { return items_.has_value(); }
    const std::shared_ptr<ui::TextField>& titlefield();
    std::size_t pictureCount() const;
    // Whether any text block holds text.
    bool holdsText() const;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<ui::TapGestureRecognizer> panRecognizer() const { return panRecognizer_.lock(); }
    std::shared_ptr<LocationCell> locationCell() const { return locationCell_.lock(); }
    long InsertImageAtIndext() const { return InsertImageAtIndext_; }
    std::size_t CursorPosition() const { return CursorPosition_; }
    bool ShouldDele() const { return ShouldDele_; }
    // Where a picture or file goes: after the insert point when it names a text block, else at the end.
    long insertionPoint() const;
    // Puts pictures at the insert point, the caret's text after them; album order is reversed.
    void insertPictures(const std::vector<gfx::Image>& pictures);
    void insertAttachment(std::shared_ptr<localAttachment> attachment);
    void removePicture(const std::shared_ptr<PostingModel>& picture);
    void removeAttachment(const std::shared_ptr<localAttachment>& attachment);
    // Enabled exactly while the list holds one block.
    void refreshTapRecognizer();
    // The list shown again, as when a picture of an edited post has arrived.
    void reload();
    void scrollBlockToTop(long row, bool animated);
    // The text view of the row of block `index`, when that row is built (for tests).
    std::shared_ptr<ui::TextView> textViewOfBlockForTesting(long index) const;
    // The keyboard's room under the list.
    void setBottomInset(double inset);
    void removeFooter();
    // A face word went into a text view: its row grows and keeps its caret in sight.
    void faceInserted(const base::Notification& notification);

    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Dragging the list puts the keyboard away.
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    void postingCellTableViewCell(
        PostingCellTableViewCell& cell, const std::string& didChangeText, PostTextview& contentView) override;
    void ListeningToEditWithCell(PostingCellTableViewCell& cell, PostTextview& Textview) override;
    void BeginEditing(PostTextview& textView) override;
    void TextviewEndEdting(PostTextview& textView) override;
    void DelegateCellWithContents(PostingCellTableViewCell& cell, const std::string& texts) override;
    void iSChangeSelection(PostTextview& textView) override;

    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;

private:
    bool paid() const;
    void endEditing();
    void remeasure();
    void keepCaretVisible(ui::TextView& textView);
    void storeText(const ui::TextView& textView);
    long rowOfCell(const ui::TableViewCell& cell) const;
    // Whether a text block after the first holds text (a template's, an edited post's).
    bool othersHoldText() const;

    std::weak_ptr<PostingHost> host_;
    std::shared_ptr<PostingPlace> place_;
    std::optional<std::vector<PostingItem>> items_;
    std::shared_ptr<ui::TextField> titlefield_;
    std::shared_ptr<ui::ScrollView> scrollerView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::weak_ptr<ui::TapGestureRecognizer> panRecognizer_;
    std::shared_ptr<ui::View> footview_;
    std::weak_ptr<LocationCell> locationCell_;
    // "firsttextview" and, per text row, its index path's text: the rows' text views.
    std::map<std::string, std::weak_ptr<ui::TextView>> TextviewDic_;
    // Measures the text rows, built or not.
    std::shared_ptr<PostingCellTableViewCell> measureCell_;
    long InsertImageAtIndext_ = 0;
    std::size_t CursorPosition_ = 0;
    bool ShouldDele_ = false;
};
