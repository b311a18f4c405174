#pragma once

#include "ui/LayoutCheck.h"
#include "ui/Tour.h"

#include <string>

// How the process starts the client, in one place for main and for the tests that start it the same
// way.
class ClientStart {
public:
    // What every start needs before a screen shows: the keys the log keeps secret, the scroll views'
    // rule for drags that start on a button, and the screens a tour may open by name.
    static void prepare();
    // The client's own start: the application delegate, the launch, then active. A push payload file
    // starts the process as a tapped notification does: it is in the launch options and the push
    // client delivers it once the launch has finished.
    static void startClient(const std::string& pushFile = {});
    // The demo screens of the UI layer, as the client showed them before its own start existed.
    static void startDemo();
    // Opens the chat socket as the application delegate's connect operation does; "" or why not.
    static std::string connectChat();
    // What a tour needs of this client: the steps of a sample member's login on the login page, and
    // the screen router for the screens it opens.
    static ui::TourPlayer::Hooks tourHooks();
    // What the layout check of this client's screens holds to: its bars, and the findings that are
    // the screens' design, each with its reason (ClientLayoutRules.cpp).
    static const ui::LayoutRules& layoutRules();
};
