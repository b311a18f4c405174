#pragma once

#include "base/Utf16.h"
#include "gfx/Font.h"
#include "gfx/ParagraphStyle.h"
#include "gfx/TextLayout.h"
#include "ui/ScrollView.h"
#include "ui/TextEditingBuffer.h"
#include "ui/TextInput.h"
#include "ui/TextInputTraits.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) { }
    // `range` counts UTF-16 units of the current text.
    virtual bool shouldChangeTextInRange(
        TextView&, base::Utf16Range /*range*/, const std::string& /*replacement*/)
    {
        return true;
    }
    virtual void textViewDidChange(TextView&) { }
    virtual void textViewDidChangeSelection(TextView&) { }
};

// Editable text of many lines that scrolls when it outgrows its bounds. Typing replaces the selection
// after the delegate's should-change; an accepted change moves the caret (selection-changed), then
// did-change is called and "UITextViewTextDidChangeNotification" posted (the view as object). Changes
// made by code (setText) call nobody.
class TextView : public ScrollView, public TextInput {
public:
    static constexpr const char* kTextDidChange = "UITextViewTextDidChangeNotification";
    // Space on either side of each line, inside the container inset.
    static constexpr double kLineFragmentPadding = 5;

    explicit TextView(Rect frame = {});

    const std::string& text() const { return buffer_.text(); }
    void setText(std::string text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(const EdgeInsets& inset);
    bool editable = true;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    bool isEditing() const { return isFirstResponder(); }
    base::Utf16Range selectedRange() const { return buffer_.selectedRange(); }
    // Clamped to the text; tells the delegate when it moves.
    void setSelectedRange(base::Utf16Range range);
    // Scrolls so that the range's caret is inside the bounds.
    void scrollRangeToVisible(base::Utf16Range range);
    // The caret before the UTF-16 index, in content coordinates; what is drawn and scrolled to.
    virtual Rect caretRectForPosition(size_t index) const;

    // Shown instead of the keyboard while editing; after changing it, reloadInputViews tells the
    // keyboard (its frame changes to the new height).
    std::shared_ptr<View> inputView;
    std::shared_ptr<View> inputAccessoryView;
    void reloadInputViews();

    // Typing.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void keyPressed(Key key) override;
    std::string selectedText() const override;

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    void touchesEnded(const Touch& touch) override;
    // The width is kept; the height fits every line (at least one) and the container inset.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;
    // The lines within the bounds; the text scrolls, so none is cut.
    std::optional<DrawnText> drawnText() const override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool usesKeyboard() const override { return true; }
    void boundsSizeChanged(Size oldSize) override;

private:
    void replace(base::Utf16Range range, const std::string& replacement);
    // Redraws and tells the delegate when the selection is no longer `before`.
    void selectionMoved(base::Utf16Range before);
    double layoutWidth(double width) const;
    const gfx::TextLayout& layout() const;
    void textChanged();
    double keyboardHeight() const;

    TextEditingBuffer buffer_;
    gfx::Font font_ = gfx::Font::systemFont(12);
    Color textColor_ = Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    EdgeInsets containerInset_{8, 0, 8, 0};
    std::weak_ptr<TextViewDelegate> delegate_;
    // Laid out for the current text, attributes and width; rebuilt on demand.
    mutable std::optional<gfx::TextLayout> layout_;
};

} // namespace ui
