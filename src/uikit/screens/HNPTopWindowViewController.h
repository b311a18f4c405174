#pragma once

#include "ui/ViewController.h"
#include "ui/Window.h"

#include <functional>
#include <memory>

// The one controller of the 20-point window over the status bar. Screens set the status bar's look
// through it; a tap on that window scrolls every visible list of the application to its top.
class HNPTopWindowViewController : public ui::ViewController {
public:
    enum StatusBarStyle { StatusBarStyleDefault = 0, StatusBarStyleLightContent = 1 };

    static std::shared_ptr<HNPTopWindowViewController> sharedInstance();

    bool statusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden);
    int statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(int style);
    bool prefersStatusBarHidden() const { return statusBarHidden_; }
    int preferredStatusBarStyle() const { return statusBarStyle_; }
    // Asked whenever the status bar's look changes (the desktop window draws it).
    void observeStatusBarAppearance(std::function<void()> update)
    {
        statusBarAppearanceUpdate_ = std::move(update);
    }

    void loadView() override;

    // The application's status-bar window: created on first use, at the alert level, from x 70 over
    // the screen's width and 20 high, clear, shown.
    static std::shared_ptr<ui::Window> topWindow();
    // Gives the top window its root controller, this shared one.
    static void setUpTopWindow();
    // Every window's visible lists back to their top.
    static void topWindowClick();
    // Depth first: each scroll view inside `view` that shows in its window goes to its top.
    static void searchSubviews(ui::View& view);

private:
    std::function<void()> statusBarAppearanceUpdate_;
    bool statusBarHidden_ = false;
    int statusBarStyle_ = StatusBarStyleDefault;
};
