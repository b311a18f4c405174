#pragma once

#include "gfx/Image.h"
#include "ui/LayoutCheck.h"
#include "ui/TextInput.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Drives the screens as a finger and a keyboard would: finds views on the shown windows (by text,
// class, tag or accessibility identifier), taps, long-presses, types, swipes, scrolls, reads frames
// and renders the screen to a PNG. Every action lays out first and runs what it posted.
//
// Gestures that take time (a long press, a swipe) run on the main loop's clock: on a clock that
// advances (a test's virtual one, a headless run's leaping one) they move it and are over when the
// call returns; on the real clock the finger moves on timers and `done` runs once it is lifted, so the
// loop (and a window) keeps turning meanwhile.
class UIDriver {
public:
    using Predicate = std::function<bool(const View&)>;
    using Done = std::function<void()>;

    // Visible views (not hidden, not transparent, in a shown window), topmost window first, each
    // window depth first.
    std::vector<std::shared_ptr<View>> findAll(const Predicate& predicate) const;
    std::shared_ptr<View> find(const Predicate& predicate) const;
    // A label's text, a button's title, a text field's text or placeholder, a text view's text.
    std::shared_ptr<View> findText(const std::string& text) const;
    std::shared_ptr<View> findTag(int tag) const;
    std::shared_ptr<View> findIdentifier(const std::string& identifier) const;
    template <typename T> std::shared_ptr<T> findClass() const
    {
        return std::dynamic_pointer_cast<T>(
            find([](const View& v) { return dynamic_cast<const T*>(&v) != nullptr; }));
    }
    // A view whose own class is named `name`, with or without its namespace ("TextField",
    // "ui::TextField"); base classes do not count.
    std::shared_ptr<View> findClassNamed(const std::string& name) const;
    // Dismisses every alert on screen by its first button, without animation (nothing is settled).
    void dismissAlerts();
    // The text shown by a view as findText reads it; a secure field shows only its placeholder.
    static std::string textOf(const View& view);
    // What a person would see, for a failure message: each shown window, topmost first, with the
    // screens whose views show in it and the first `mostTexts` texts it shows.
    std::string describeScreen(size_t mostTexts = 30) const;
    // The view's own class, namespace included ("ui::TextField").
    static std::string className(const View& view);
    static std::string className(const ViewController& controller);
    // What is wrong with the layout of what shows, laid out first (ui/LayoutCheck.h).
    std::vector<LayoutFinding> checkLayout(const LayoutRules& rules = {}) const;

    // Screen coordinates.
    gfx::Rect frameOf(const View& view) const;
    gfx::Point centerOf(const View& view) const;

    // False when the view (or text) is not on screen.
    bool tap(const std::shared_ptr<View>& view);
    bool tap(const std::string& text);
    void tapAt(gfx::Point point);
    // How long a finger must stay at `point` for the long-press gestures under it to begin (the
    // longest of them; a long press's usual minimum when there is none).
    double longPressDuration(gfx::Point point) const;
    // Holds the finger down for `seconds` of the loop's clock.
    void longPress(gfx::Point point, double seconds, Done done = {});
    bool longPress(const std::shared_ptr<View>& view, double seconds, Done done = {});
    void swipe(gfx::Point from, gfx::Point to, int steps = 6, double seconds = 0.2, Done done = {});
    void scroll(gfx::Point at, double dx, double dy);
    void type(const std::string& text);
    void press(Key key);

    // Runs what is posted (completions, did-appear calls) and what falls due now, and lays out.
    void settle();
    // Every shown window and the keyboard, as the desktop window draws them.
    gfx::Image snapshot() const;
    // Writes the screen to `path` as PNG; false on failure.
    bool snapshot(const std::string& path) const;
};

} // namespace ui
