#pragma once

#include "support/VelmoraTest.h"
#include "ui/UIDriver.h"
#include "ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
class Window;
} // namespace ui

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

// A frame matches the expected one to within rounding, side by side.
inline void expectFrame(const ui::Rect& frame, const ui::Rect& expected)
{
    EXPECT_NEAR(frame.x(), expected.x(), 1e-9);
    EXPECT_NEAR(frame.y(), expected.y(), 1e-9);
    EXPECT_NEAR(frame.width(), expected.width(), 1e-9);
    EXPECT_NEAR(frame.height(), expected.height(), 1e-9);
}

// A key window showing `root`, laid out.
std::shared_ptr<ui::Window> keyWindow(const std::shared_ptr<ui::ViewController>& root, UIDriver& ui);

} // namespace velmora::test
