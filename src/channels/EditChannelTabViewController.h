#pragma once

#include "ui/TableViewController.h"

#include <memory>

class Pindao;

// The page every channel home pushes to edit its channel: a table whose header is the channel form,
// so the form scrolls and dragging closes the keyboard.
class EditChannelTabViewController : public ui::TableViewController {
public:
    using ui::TableViewController::TableViewController;

    // 1 from the description entry, 2 from the edit entry, 0 otherwise; handed on to the form.
    long pindaoMode = 0;
    std::shared_ptr<Pindao> pindao;

    void viewDidLoad() override;
    // The form's height: 720 for a certification channel (k_status exactly 128), else the screen
    // height less 64.
    static float formHeight(const Pindao* pindao, float screenHeight);
};
