#pragma once

// What every channel list's test holds: the window and navigation the list shows on, the driver to
// look at it, and the action the list asks for its pages with.

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>

namespace list_screen {

class ListScreenTest : public velmora::test::ServiceTest {
protected:
    explicit ListScreenTest(const char* action)
        : action_(action)
    {
    }

    const char* action() const { return action_; }

    // The offset the last page request asked from.
    std::string lastBegin() { return server().requests(action_).back().param("begin"); }

    velmora::test::UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;

private:
    const char* action_;
};

} // namespace list_screen
