#pragma once

#include "ui/AlertTexts.h"
#include "ui/Button.h"
#include "ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class AlertView;
class Window;

// Button indexes: the cancel button is 0 when there is one, the other buttons follow in order.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, long /*buttonIndex*/) { }
    virtual void willPresentAlertView(AlertView&) { }
    virtual void willDismissWithButtonIndex(AlertView&, long /*buttonIndex*/) { }
    virtual void didDismissWithButtonIndex(AlertView&, long /*buttonIndex*/) { }
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// The old-style alert: a box with a title, a message, optional text fields and a row of buttons, shown
// in a window of alert level over everything else. The window keeps the alert while it is shown.
class AlertView : public View {
public:
    static constexpr double kWidth = 270;

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
        const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles = {});
    static std::shared_ptr<AlertView> make(std::string title, std::string message,
        std::weak_ptr<AlertViewDelegate> delegate, const std::string& cancelButtonTitle,
        const std::vector<std::string>& otherButtonTitles = {})
    {
        return std::make_shared<AlertView>(
            std::move(title), std::move(message), std::move(delegate), cancelButtonTitle, otherButtonTitles);
    }

    const std::string& title() const { return texts_.title().text(); }
    void setTitle(std::string title);
    const std::string& message() const { return texts_.message().text(); }
    void setMessage(std::string message);
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Returns the new button's index.
    long addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(long index) const;
    long numberOfButtons() const { return static_cast<long>(buttons_.size()); }
    // -1 when there is none.
    long cancelButtonIndex() const { return cancelIndex_; }
    long firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // Null for an index the style does not have (0: the text or login field, 1: the password).
    std::shared_ptr<TextField> textFieldAtIndex(long index) const;

    void show();
    // As a tap on the button, without the clicked call.
    void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
    bool isVisible() const { return !window_.expired(); }

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

private:
    void buttonTapped(long index);
    // The texts' room: what the area leaves beside the fields and buttons.
    double textRoom(const Rect& area) const;
    double belowTexts() const;

    AlertTexts texts_;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    long cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::weak_ptr<AlertViewDelegate> delegate_;
    // Weak: the shown window holds the alert; the application holds the window.
    std::weak_ptr<Window> window_;
    std::weak_ptr<Window> previousKey_;
};

} // namespace ui
