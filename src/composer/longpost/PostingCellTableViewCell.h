#pragma once

#include "composer/longpost/PostTextview.h"
#include "composer/public/ComposerViewDelegates.h"
#include "composer/public/PostContentsModel.h"

#include "ui/IndexPath.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// What a text block's row shows: the block, whether its prompt shows (only the first row has one,
// and only over an empty body) and the name its text view is found by.
struct TextBlockRow {
    std::shared_ptr<PostContentsModel> text;
    bool prompts = true;
    std::string accessibilityIdentifier;
};

// The row of a composer text block: a text view that grows with its text and reports every editing
// event to the composer.
class PostingCellTableViewCell : public ui::TableViewCell, public ui::TextViewDelegate {
public:
    // Row 0 has its own identifier, so its placeholder never lands on another row.
    static constexpr const char* kFirstIdentifier = "FirstContentcell";
    // UTF-16 units a block may reach: one less is the most it holds.
    static constexpr size_t kMaxLength = 3000;
    static constexpr double kTextInset = 12;

    explicit PostingCellTableViewCell(std::string reuseIdentifier);
    static std::shared_ptr<PostingCellTableViewCell> make(std::string reuseIdentifier);

    // A free row of the identifier (row 0: "FirstContentcell") or a new one. Row 0 shows the looked-up
    // placeholder, "请输入正文" when none is given; other rows none.
    static std::shared_ptr<PostingCellTableViewCell> CreateCellWithTableview(ui::TableView& tableview,
        std::weak_ptr<PostingCellTableViewCellDelegate> delegate, const ui::IndexPath& indexpath,
        const std::string& Identifier, const std::optional<std::string>& placehoder);
    static std::shared_ptr<PostingCellTableViewCell> CreateCellWithTableview(ui::TableView& tableview,
        std::weak_ptr<PostingCellTableViewCellDelegate> delegate, const ui::IndexPath& indexpath,
        const std::string& Identifier);

    const std::shared_ptr<PostTextview>& contentsVc() const { return contentsVc_; }
    const std::shared_ptr<PostContentsModel>& PostText() const { return PostText_; }
    void setPostText(std::shared_ptr<PostContentsModel> PostText);
    void configure(const TextBlockRow& row);
    std::weak_ptr<PostingCellTableViewCellDelegate> postingdelegate;

    void layoutSubviews() override;
    // The width kept; the height fits the text view's text.
    ui::Size sizeThatFits(ui::Size size) const override;

    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidChangeSelection(ui::TextView& textView) override;
    bool shouldChangeTextInRange(
        ui::TextView& textView, base::Utf16Range range, const std::string& replacement) override;

private:
    void awakeFromNib();

    std::shared_ptr<PostTextview> contentsVc_;
    std::shared_ptr<PostContentsModel> PostText_;
    // The prompt this row shows over an empty block ("" for none).
    std::string prompt_;
};
