#pragma once

#include "base/Utf16.h"
#include "gfx/Font.h"
#include "gfx/ParagraphStyle.h"
#include "gfx/TextMeasure.h"
#include "ui/Control.h"
#include "ui/TextEditingBuffer.h"
#include "ui/TextInput.h"
#include "ui/TextInputTraits.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    // `range` counts UTF-16 units of the current text.
    virtual bool shouldChangeCharactersInRange(
        TextField&, base::Utf16Range /*range*/, const std::string& /*replacement*/)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// One line of editable text. Typing goes through the delegate's should-change with the UTF-16 range
// it replaces; accepted changes send EditingChanged and post "UITextFieldTextDidChangeNotification"
// (the field as object). Becoming first responder brings up the keyboard.
class TextField : public Control, public TextInput {
public:
    static constexpr const char* kTextDidChange = "UITextFieldTextDidChangeNotification";
    static constexpr double kClearButtonWidth = 19;

    explicit TextField(Rect frame = {});

    const std::string& text() const { return buffer_.text(); }
    // Sets the text as code does: no delegate call, no event.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    Color placeholderColor = Color::rgb(199, 199, 205);
    // A placeholder wider than the field shrinks down to this share of the font's size before it is
    // cut (0: it does not shrink).
    double placeholderMinimumScale = 0;
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font);
    Color textColor = Color::black();
    gfx::TextAlignment textAlignment = gfx::TextAlignment::Left;
    bool secureTextEntry = false;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    bool clearsOnBeginEditing = false;
    TextBorderStyle borderStyle = TextBorderStyle::None;
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode = TextFieldViewMode::Never;
    // Shown instead of the keyboard while editing (its height is the keyboard's).
    std::shared_ptr<View> inputView;
    std::shared_ptr<View> inputAccessoryView;
    // After changing the input view while editing: the keyboard takes the new height.
    void reloadInputViews();

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isEditing() const { return isFirstResponder(); }
    base::Utf16Range selectedRange() const { return buffer_.selectedRange(); }
    void setSelectedRange(base::Utf16Range range);

    // Typing.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void keyPressed(Key key) override;
    std::string selectedText() const override;
    // The clear button's action.
    void clear();

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    void touchesEnded(const Touch& touch) override;
    void layoutSubviews() override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;
    // The text or the placeholder; what the member types is never cut.
    std::optional<DrawnText> drawnText() const override;
    Size sizeThatFits(Size size) const override;
    Rect textRect() const;
    Rect clearButtonRect() const;
    // Where the caret is drawn while editing: as tall as the letters of the line, centred on it.
    Rect caretRect() const;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool usesKeyboard() const override { return true; }

private:
    bool shows(TextFieldViewMode mode) const;
    // The line the text is drawn in, how, and what shows of it (dots for a secure entry).
    double lineHeight() const;
    Rect lineRect() const;
    // The letters of the shown line (typed text, else the placeholder) within the line, or empty.
    Rect lineInk(const Rect& line) const;
    gfx::TextOptions lineOptions() const;
    gfx::TextOptions placeholderOptions() const;
    gfx::Font placeholderFont() const;
    std::string shownText() const;
    void replace(base::Utf16Range range, const std::string& replacement);

    TextEditingBuffer buffer_;
    std::string placeholder_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

} // namespace ui
