#pragma once

#include "support/VelmoraTest.h"
#include "ui/UIDriver.h"

#include <string>
#include <vector>

namespace velmora::test {

using ui::UIDriver;

// A test with the UI state reset around it (windows, first responder, keyboard, screen size,
// pasteboard, bar appearance, factories), and a driver.
class UITest : public VelmoraTest {
protected:
    UIDriver ui;
};

// "title:message" of every alert view on screen, in window order.
std::vector<std::string> alertsOnScreen();

} // namespace velmora::test
