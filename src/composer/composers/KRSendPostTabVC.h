#pragma once

#include "ui/ViewController.h"

// The send-post tab's screen; it has no views or behaviour of its own.
class KRSendPostTabVC : public ui::ViewController {
public:
    void viewDidLoad() override;
};
