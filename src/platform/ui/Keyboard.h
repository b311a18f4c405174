#pragma once

#include "base/Json.h"
#include "gfx/Geometry.h"

#include <memory>
#include <string>

namespace ui {

class View;
class Window;

// The on-screen keyboard of our own. It has no keys: it takes space at the bottom of the screen and
// tells the client when it comes and goes, with the notifications and user info the client reads.
class Keyboard {
public:
    static constexpr const char* kWillShow = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShow = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHide = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHide = "UIKeyboardDidHideNotification";
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kCurveKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double kHeight = 216;
    static constexpr double kDuration = 0.25;
    static constexpr int kCurve = 7;

    static Keyboard& shared();

    // While one is alive, a text input that resigns does not hide the keyboard: the next one keeps it.
    class Handover {
    public:
        explicit Handover(bool active);
        ~Handover();
        Handover(const Handover&) = delete;
        Handover& operator=(const Handover&) = delete;

    private:
        bool active_;
    };

    // A text input became first responder, or swapped its input view: the keyboard (or the input
    // view) of `height` points shows. An input view is put on screen where the keys would be, in a
    // window of its own above the application's, so its buttons take taps.
    void show(double height = kHeight, std::shared_ptr<View> inputView = nullptr);
    void hide();

    bool isVisible() const { return visible_; }
    // The input view on screen in place of the keys, if any.
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    // The primary language of the current input mode: "emoji" while the emoji keys are chosen, empty
    // when the mode has none.
    const std::string& primaryLanguage() const { return primaryLanguage_; }
    void setPrimaryLanguage(std::string language) { primaryLanguage_ = std::move(language); }
    // Where the keyboard is (below the screen when hidden), in screen coordinates.
    gfx::Rect frame() const;

    // A frame from a notification's user info; zero when missing or malformed.
    static gfx::Rect frameFromUserInfo(const base::Json& userInfo, const std::string& key);

private:
    void post(const char* will, const char* did, const gfx::Rect& begin, const gfx::Rect& end);

    bool visible_ = false;
    double height_ = kHeight;
    int handovers_ = 0;
    std::string primaryLanguage_ = "zh-Hans";
    void placeInputView(std::shared_ptr<View> inputView);
    std::shared_ptr<View> inputView_;
    std::shared_ptr<Window> inputWindow_;
};

} // namespace ui
