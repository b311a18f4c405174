#pragma once

#include "ui/ViewController.h"

// The first screen of channel creation: the kinds a channel can be created as. A first version: a
// titled page.
class CreatChannelViewController : public ui::ViewController {
public:
    CreatChannelViewController();
    void viewDidLoad() override;
};
