/*
 * Builds, lays out and draws one table row, and turns touches on it into calls to the table that
 * holds it. Labels, image and delete button are created on demand, and setters that change the
 * geometry request a layout, where layoutSubviews() divides the width between content, accessory
 * and delete button. Selection and highlight are separate flags that share one lit look, applied
 * by updateSelectionViews() and drawRect(). The table is looked up through the superviews when
 * needed, so a cell outside a table passes its touches on to View.
 */
#include "ui/TableViewCell.h"

#include "gfx/Path.h"
#include "gfx/TextMeasure.h"
#include "ui/TableView.h"

#include <cmath>

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44))
    , style_(style)
    , reuseIdentifier_(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::white(1));
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<Label> TableViewCell::textLabel()
{
    // Asking for the label creates it, so even a read adds a subview and requests a layout.
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(gfx::Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 18 : 17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (style_ == TableViewCellStyle::Default)
        return nullptr;
    if (!detailLabel_) {
        detailLabel_ = std::make_shared<Label>();
        bool subtitle = style_ == TableViewCellStyle::Subtitle;
        detailLabel_->setFont(gfx::Font::systemFont(subtitle ? 12 : 17));
        detailLabel_->setTextColor(subtitle ? Color::black() : Color::rgb(142, 142, 147));
        if (style_ == TableViewCellStyle::Value1)
            detailLabel_->setTextAlignment(gfx::TextAlignment::Right);
        contentView_->addSubview(detailLabel_);
        setNeedsLayout();
    }
    return detailLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    // The old view is detached before the pointer is replaced, as nothing here could reach it
    // afterwards.
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (selectedBackground_)
        selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(view);
    // A view set while the cell is already lit has to appear at once, not at the next change of
    // state.
    updateSelectionViews();
}

void TableViewCell::updateSelectionViews()
{
    // Either flag is enough, so releasing the highlight on a selected row leaves it lit. Selection
    // style None suppresses the look but not the flags.
    bool lit = (selected_ || highlighted_) && selectionStyle != TableViewCellSelectionStyle::None;
    if (selectedBackground_) {
        // The background is a subview only while lit. Index 0 puts it behind the content view, and
        // the superview check avoids inserting it again when the second flag is set.
        if (lit && !selectedBackground_->superview()) {
            selectedBackground_->setFrame(bounds());
            insertSubview(selectedBackground_, 0);
        } else if (!lit) {
            selectedBackground_->removeFromSuperview();
        }
    }
    for (auto* label : {textLabel_.get(), detailLabel_.get()}) {
        if (label)
            label->highlighted = lit;
    }
    setNeedsDisplay();
}

void TableViewCell::setSelected(bool selected, bool)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    updateSelectionViews();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    updateSelectionViews();
}

void TableViewCell::setEditing(bool editing, bool)
{
    editing_ = editing;
    setNeedsLayout();
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, const Color& color)
{
    // A repeated call with the same values costs no layout.
    if (separatorStyle_ == style && separatorColor_ == color)
        return;
    separatorStyle_ = style;
    separatorColor_ = color;
    // The separator's thickness is taken from the content view's height, so a new style needs a
    // layout.
    setNeedsLayout();
}

void TableViewCell::setShowingDeleteConfirmation(bool showing, const std::string& title)
{
    // The button's existence is the state itself. A call that does not change it returns here, so
    // a new title is ignored while the button shows.
    if (showing == showsDeleteConfirmation())
        return;
    if (!showing) {
        deleteButton_->removeFromSuperview();
        deleteButton_.reset();
        setNeedsLayout();
        return;
    }
    deleteButton_ = Button::make(ButtonType::Custom);
    deleteButton_->setBackgroundColor(Color::rgb(255, 59, 48));
    deleteButton_->setTitle(title);
    deleteButton_->setTitleColor(Color::white(1));
    deleteButton_->addTarget(TouchUpInside, [this](Control& button) {
        // The button is a subview: while it runs, the cell is alive.
        if (button.superviewPointer() != this)
            return;
        // The table is looked up at the tap, not captured, because the cell may have left it since
        // the button was made.
        if (auto table = tableView())
            table->commitDeleteForCell(*this);
    });
    addSubview(deleteButton_);
    setNeedsLayout();
}

Rect TableViewCell::accessoryButtonRect() const
{
    // A custom accessory view replaces the built-in button, so there is no tap area for it here.
    if (accessoryView_
        || (accessoryType_ != TableViewCellAccessoryType::DetailButton
            && accessoryType_ != TableViewCellAccessoryType::DetailDisclosureButton))
        return {};
    Rect b = bounds();
    // In a cell 320 wide, a detail button takes taps from x 283 to 320; with the disclosure arrow
    // beside it the area starts at 263.
    double width = accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton ? kAccessoryWidth + 20
                                                                                        : kAccessoryWidth;
    return {b.maxX() - width - 4, 0, width + 4, b.height()};
}

std::shared_ptr<TableView> TableViewCell::tableView() const
{
    // The walk stops at the nearest enclosing table, which matters when tables are nested.
    for (View* v = superviewPointer(); v; v = v->superviewPointer()) {
        if (auto* table = dynamic_cast<TableView*>(v))
            return std::static_pointer_cast<TableView>(table->sharedView());
    }
    return nullptr;
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    double accessory = 0;
    if (accessoryView_) {
        Rect f = accessoryView_->frame();
        accessory = f.width() + 15;
        accessoryView_->setFrame(
            {b.width() - f.width() - 15, (b.height() - f.height()) / 2, f.width(), f.height()});
    } else if (accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton) {
        accessory = kAccessoryWidth + 20;
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        accessory = kAccessoryWidth;
    }
    double separator = separatorStyle_ == TableViewCellSeparatorStyle::SingleLine ? 0.5 : 0;
    // At 320 by 44 with a detail disclosure button and a single line separator, the content view
    // is 267 by 43.5; editing moves it to x 38 and narrows it to 229. The clamps keep very small
    // cells from getting negative sizes.
    double editingIndent = editing_ ? 38 : 0;
    contentView_->setFrame({editingIndent, 0, std::max(0.0, b.width() - accessory - editingIndent),
        std::max(0.0, b.height() - separator)});
    if (selectedBackground_ && selectedBackground_->superview())
        selectedBackground_->setFrame(b);
    if (deleteButton_) {
        // Everything else slides left by the button's width.
        Rect c = contentView_->frame();
        // The content view is shifted with its width unchanged, so labels keep their layout and do
        // not wrap or shorten.
        contentView_->setFrame(c.offsetBy(-kDeleteButtonWidth, 0));
        deleteButton_->setFrame(
            {b.maxX() - kDeleteButtonWidth, 0, kDeleteButtonWidth, b.height() - separator});
    }

    // Labels and image are placed in the content view's own coordinates, so the indent and the
    // shift above need no correction here.
    Rect c = contentView_->bounds();
    double x = 15;
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->image().size();
        imageView_->setFrame({15, (c.height() - s.height) / 2, s.width, s.height});
        // An image 30 wide moves the text to x 60. An image view without an image takes no space.
        x = 15 + s.width + 15;
    }
    double width = std::max(0.0, c.width() - x - 15);
    if (style_ == TableViewCellStyle::Subtitle && detailLabel_ && !detailLabel_->text().empty()) {
        double th = textLabel_ ? textLabel_->sizeThatFits({width, 0}).height : 0;
        double dh = detailLabel_->sizeThatFits({width, 0}).height;
        // The two lines are centred as one block: heights 21.5 and 14 in 43.5 give a top of 4,
        // with the detail at 25.5. An empty detail skips this branch, so the title gets the full
        // height.
        double top = (c.height() - th - dh) / 2;
        if (textLabel_)
            textLabel_->setFrame({x, top, width, th});
        detailLabel_->setFrame({x, top + th, width, dh});
    } else if (style_ == TableViewCellStyle::Value1 && detailLabel_) {
        if (textLabel_)
            textLabel_->setFrame({x, 0, width, c.height()});
        // Both labels share one frame; the detail is told apart by its right alignment.
        detailLabel_->setFrame({x, 0, width, c.height()});
    } else if (textLabel_) {
        textLabel_->setFrame({x, 0, width, c.height()});
    }
}

void TableViewCell::drawRect(gfx::Painter& painter, const Rect& rect)
{
    bool lit = (selected_ || highlighted_) && selectionStyle != TableViewCellSelectionStyle::None;
    // The plain grey fill stands in only when no selected background view was given.
    if (lit && !selectedBackground_) {
        painter.setFillColor(Color::rgb(217, 217, 217));
        painter.fillRect(rect);
    }
    if (separatorStyle_ == TableViewCellSeparatorStyle::SingleLine) {
        painter.setFillColor(separatorColor_);
        painter.fillRect({separatorInset.left, rect.maxY() - 0.5,
            std::max(0.0, rect.width() - separatorInset.left - separatorInset.right), 0.5});
    }
    if (accessoryView_ || accessoryType_ == TableViewCellAccessoryType::None)
        return;
    double cx = rect.maxX() - kAccessoryWidth / 2 - 4, cy = rect.midY();
    if (accessoryType_ == TableViewCellAccessoryType::DetailButton
        || accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton) {
        // The circle moves 20 left to leave room for the arrow, matching the extra width reserved
        // in layoutSubviews().
        double bx = accessoryType_ == TableViewCellAccessoryType::DetailButton ? cx : cx - 20;
        Rect circle(bx - 11, cy - 11, 22, 22);
        painter.setStrokeColor(tintColor());
        painter.setLineWidth(1);
        painter.strokeEllipse(circle);
        painter.setFillColor(tintColor());
        gfx::Font font = gfx::Font::boldSystemFont(14);
        double w = gfx::textWidth("i", font);
        painter.drawText("i", Point{bx - w / 2, cy - font.lineHeight() / 2}, font);
        // A lone detail button is finished here; the detail disclosure type goes on to draw its
        // arrow.
        if (accessoryType_ == TableViewCellAccessoryType::DetailButton)
            return;
    }
    gfx::Path mark;
    if (accessoryType_ == TableViewCellAccessoryType::Checkmark) {
        painter.setStrokeColor(tintColor());
        mark.moveTo({cx - 6, cy});
        mark.lineTo({cx - 2, cy + 4});
        mark.lineTo({cx + 6, cy - 5});
    } else {
        painter.setStrokeColor(Color::rgb(199, 199, 204));
        mark.moveTo({cx - 3, cy - 6});
        mark.lineTo({cx + 3, cy});
        mark.lineTo({cx - 3, cy + 6});
    }
    painter.setLineWidth(2);
    painter.strokePath(mark);
}

void TableViewCell::touchesBegan(const Touch& touch)
{
    auto table = tableView();
    if (!table) {
        View::touchesBegan(touch);
        return;
    }
    // Remembers who took the touch, so later events follow the same route even if the cell leaves
    // the table midway.
    touchTracking_ = true;
    table->cellTouchBegan(*this);
}

void TableViewCell::touchesMoved(const Touch& touch)
{
    if (!touchTracking_)
        View::touchesMoved(touch);
}

void TableViewCell::touchesEnded(const Touch& touch)
{
    if (!touchTracking_) {
        View::touchesEnded(touch);
        return;
    }
    touchTracking_ = false;
    auto table = tableView();
    if (!table)
        return;
    Point p = touch.locationIn(this);
    Rect detail = accessoryButtonRect();
    // The touch must both start and end on the button. Adding the start's offset from the current
    // location to p gives the start in cell coordinates: with p at (300, 20) and a start 10 to the
    // left, it is (290, 20).
    if (!detail.isEmpty() && detail.contains(p)
        && detail.contains(touch.startLocation - touch.location + p)) {
        // This path skips cellTouchEnded(), so the highlight is cleared here.
        setHighlighted(false);
        table->accessoryButtonTapped(*this);
        return;
    }
    table->cellTouchEnded(*this, bounds().contains(p));
}

void TableViewCell::touchesCancelled(const Touch& touch)
{
    if (!touchTracking_) {
        View::touchesCancelled(touch);
        return;
    }
    // A cancelled touch only loses its highlight; it is not reported as a tap.
    touchTracking_ = false;
    setHighlighted(false);
}

} // namespace ui
