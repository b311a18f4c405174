#pragma once

#include "gfx/Image.h"
#include "support/VelmoraTest.h"
#include "ui/TextInput.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::test {

// Drives the screens as a finger and a keyboard would: finds views on the shown windows (by text,
// class, tag or accessibility identifier), taps, long-presses, types, swipes, scrolls, reads frames
// and renders the screen to a PNG. Every action lays out first and runs what it posted.
class UIDriver {
public:
    using Predicate = std::function<bool(const ui::View&)>;

    // Visible views (not hidden, not transparent, in a shown window), topmost window first, each
    // window depth first.
    std::vector<std::shared_ptr<ui::View>> findAll(const Predicate& predicate) const;
    std::shared_ptr<ui::View> find(const Predicate& predicate) const;
    // A label's text, a button's title, a text field's text or placeholder, a text view's text.
    std::shared_ptr<ui::View> findText(const std::string& text) const;
    std::shared_ptr<ui::View> findTag(int tag) const;
    std::shared_ptr<ui::View> findIdentifier(const std::string& identifier) const;
    template <typename T> std::shared_ptr<T> findClass() const
    {
        return std::dynamic_pointer_cast<T>(
            find([](const ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; }));
    }
    // The text shown by a view as findText reads it.
    static std::string textOf(const ui::View& view);

    // Screen coordinates.
    gfx::Rect frameOf(const ui::View& view) const;
    gfx::Point centerOf(const ui::View& view) const;

    // False when the view (or text) is not on screen.
    bool tap(const std::shared_ptr<ui::View>& view);
    bool tap(const std::string& text);
    void tapAt(gfx::Point point);
    // Holds the finger down for `seconds` of the virtual clock.
    void longPress(gfx::Point point, double seconds);
    bool longPress(const std::shared_ptr<ui::View>& view, double seconds);
    void swipe(gfx::Point from, gfx::Point to, int steps = 6, double seconds = 0.2);
    void scroll(gfx::Point at, double dx, double dy);
    void type(const std::string& text);
    void press(ui::Key key);

    // Runs what is posted (completions, did-appear calls) and lays out.
    void settle();
    gfx::Image snapshot() const;
    // Writes the screen to `path`; false on failure.
    bool snapshot(const std::string& path) const;
};

// A test with the UI state reset around it (windows, first responder, keyboard, screen size,
// pasteboard, bar appearance, factories), and a driver.
class UITest : public VelmoraTest {
protected:
    UIDriver ui;
};

// "title:message" of every alert view on screen, in window order.
std::vector<std::string> alertsOnScreen();

} // namespace velmora::test
