#pragma once

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "uikit/screens/KRViewController.h"

#include "base/Json.h"
#include "gfx/Color.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace velmora::test {

// A screen made by a recording route: the name it was opened by and its parameters.
class RoutedScreen : public KRViewController {
public:
    std::string route;
    base::Json parameters;
};

// Every route that links open records what it was asked for; a key window shows the asking screen.
class LinkRouterTest : public ServiceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void logIn();
    // The community site's base, "http://<host>/".
    static std::string site();
    // The screen `asking` presents: the root of its navigation controller when it comes in one.
    std::shared_ptr<ui::ViewController> presented() const;
    // The recorded route of what `asking` presents; nullopt when it presents nothing routed.
    std::shared_ptr<RoutedScreen> routed() const;
    // Lets animations and posted work finish.
    void settle();
    // The edit screen a service shows for the last share, styled with that share's options; the
    // colours of its cancel and send buttons as its bar draws them.
    struct ShareEditorLook {
        std::shared_ptr<ui::ViewController> editor;
        gfx::Color cancel;
        gfx::Color send;
    };
    std::optional<ShareEditorLook> showLastShareEditor();

    UIDriver ui;
    std::shared_ptr<KRViewController> asking;
    std::shared_ptr<ui::Window> window;
};

} // namespace velmora::test
