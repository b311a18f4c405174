#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The conversation list, the first page of the chat slide container. A first version: a titled page with what
// its openers set.
class MyMsgTableVC : public KRViewController {
public:
    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();
};
