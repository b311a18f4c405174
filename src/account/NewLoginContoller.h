#pragma once

#include "ui/ViewController.h"

#include <memory>

// The login page. Every feature that needs a member asks for it through tologinWithVC.
class NewLoginContoller : public ui::ViewController {
public:
    // Presents a new login page over `controller`, animated, in its own navigation controller with a
    // hidden bar, and returns at once.
    static void tologinWithVC(const std::shared_ptr<ui::ViewController>& controller);

    void viewDidLoad() override;
};
