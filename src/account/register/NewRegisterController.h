#pragma once

#include "account/register/CodeBuiltRegisterPage.h"

// The older code-built registration page with an SMS code: phone (with the code button), code,
// nickname and password.
class NewRegisterController : public CodeBuiltRegisterPage {
public:
    NewRegisterController()
        : CodeBuiltRegisterPage(true)
    {
    }

    // Pushes a new page on `controller`'s navigation controller, hiding its bar. `animated` is not
    // used: both moves are animated.
    // kept-uncalled: the page's own opener; the login page reaches its register pages by route
    static void torRegisterWithVC(const std::shared_ptr<ui::ViewController>& controller, bool animated);
    // The page in a navigation controller without bar, for its route.
    static std::shared_ptr<ui::ViewController> registerFlow();

    bool isOkInput() override;
};
