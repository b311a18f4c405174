#pragma once

#include "base/Localized.h"
#include "ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

// The navigation controller of every screen: a custom back button and a hidden bottom bar on every
// pushed screen, and the swipe back only while there is a screen to go back to.
// Pushes made through the platform's interface get the same treatment: the controller is its own
// navigation delegate and sets up each screen that arrives on top of another.
class HNPNavigationController : public ui::NavigationController,
                                public ui::GestureRecognizerDelegate,
                                public ui::NavigationControllerDelegate {
public:
    static constexpr const char* kBackImage = wire("3.0-返回.png");

    explicit HNPNavigationController(std::shared_ptr<ui::ViewController> root = nullptr);
    // The process-wide bar background.
    // kept-uncalled: the class's bar background; the app delegate sets the process-wide bar at start
    static void initialize();

    // Closes the keyboard, then pops the top screen.
    void back();

    void viewDidLoad() override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    void willShowViewController(ui::NavigationController&, ui::ViewController& controller, bool) override;

private:
    void preparePushed(ui::ViewController& controller, const std::string& previousTitle);
    std::vector<std::weak_ptr<ui::ViewController>> prepared_;
};
