#pragma once

#include "gfx/Image.h"
#include "gfx/Painter.h"
#include "ui/TextInput.h"
#include "ui/TouchDispatcher.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;

// The application object: its windows and key window, the links it was asked to open, the badge,
// and the one entrance for input (touches, wheel, keys) and for drawing the screen.
class Application {
public:
    static Application& shared();
    // Test fixtures: no windows, no first responder, the keyboard hidden, the screen, pasteboard and
    // touch state back to their defaults.
    static void reset();

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);
    // The shown windows from the lowest level up (equal levels in the order shown).
    std::vector<std::shared_ptr<Window>> windows() const;
    void windowShown(const std::shared_ptr<Window>& window);
    void windowHidden(const std::shared_ptr<Window>& window);

    // Links are recorded, not followed; the client's own schemes and web addresses can be opened.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    int applicationIconBadgeNumber = 0;
    bool networkActivityIndicatorVisible = false;

    // Input, in screen points.
    void touchBegan(gfx::Point point) { touches_.began(point); }
    void touchMoved(gfx::Point point) { touches_.moved(point); }
    void touchEnded(gfx::Point point) { touches_.ended(point); }
    void touchCancelled() { touches_.cancelled(); }
    // The wheel: the innermost scroll view under the point that can move takes it.
    void scroll(gfx::Point point, double dx, double dy);
    // Keys go to the first responder when it takes text.
    void insertText(const std::string& text);
    void keyPressed(Key key);
    std::string copySelection(bool cut);
    void paste(const std::string& text);
    TouchDispatcher& touchDispatcher() { return touches_; }

    // Lays out and draws every shown window, then the keyboard.
    void render(gfx::Painter& painter, gfx::Size size);
    // The screen as an image (scale 0: the screen's).
    gfx::Image snapshot(double scale = 0);
    void layoutIfNeeded();

private:
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::string> openedURLs_;
    TouchDispatcher touches_;
};

} // namespace ui
