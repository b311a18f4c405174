#pragma once

#include "DesktopWindow.h"

// Hands the window's mouse, wheel and keys to the UI layer: the mouse is one finger on the screen.
class UiInputSink : public InputSink {
public:
    void touchBegan(gfx::Point point) override;
    void touchMoved(gfx::Point point) override;
    void touchEnded(gfx::Point point) override;
    void touchCancelled() override;
    void scroll(gfx::Point at, double dx, double dy) override;
    void insertText(const std::string& text) override;
    void keyPressed(Key key) override;
    // The media keys are the lock screen's remote control.
    void mediaKeyPressed(MediaKey key) override;
    std::string copySelection(bool cut) override;
    void paste(const std::string& text) override;
};
