#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};
enum class TableViewCellSeparatorStyle { None, SingleLine };

// A row of a table. The client's content goes into contentView; the standard labels and image are
// made on first use. Cells are reused: a dequeued cell keeps what the client left in it, after
// prepareForReuse. setFrame may be overridden (the table places cells through it).
class TableViewCell : public View {
public:
    static constexpr double kAccessoryWidth = 33;

    explicit TableViewCell(
        TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
    TableViewCellStyle style() const { return style_; }

    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel();
    // Null for the default style, which has none.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Default;
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackground_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    // The separator under the row, drawn from the inset's left to the width less its right.
    EdgeInsets separatorInset{0, 15, 0, 0};
    void setSeparator(TableViewCellSeparatorStyle style, const Color& color);

    // The delete button a left swipe reveals at the row's right end; the content moves aside for it.
    static constexpr double kDeleteButtonWidth = 74;
    bool showsDeleteConfirmation() const { return deleteButton_ != nullptr; }
    void setShowingDeleteConfirmation(bool showing, const std::string& title = "Delete");
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
    // Where the detail accessory button takes taps, in bounds coordinates; empty without one.
    Rect accessoryButtonRect() const;

    virtual void prepareForReuse() { }
    // The table showing the cell, or null.
    std::shared_ptr<TableView> tableView() const;

    void layoutSubviews() override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    void updateSelectionViews();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> selectedBackground_;
    std::shared_ptr<Button> deleteButton_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool touchTracking_ = false;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
};

} // namespace ui
