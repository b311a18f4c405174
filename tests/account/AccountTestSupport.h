#pragma once

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora::test {

// A window with a plain root screen, the stand-in answering as the sample community, and a record of
// the login-status notifications.
class AccountTest : public ServiceTest {
protected:
    void SetUp() override;

    // The pages' fields as a person fills them.
    static void fill(const std::shared_ptr<ui::TextField>& field, const std::string& text)
    {
        field->setText(text);
    }
    // Turns the loop until an alert shows or `done` holds.
    bool waitForAlertOr(const std::function<bool()>& done);
    // Taps the first button of every alert on screen.
    void dismissAlerts();
    std::vector<standin::Request> sent(const std::string& route) { return server().requests(route); }
    // The record an enciphered "key" parameter carries.
    static base::Json decipher(const std::string& key);
    // Fills the session store as a login would have.
    static void storeSession(const base::Json& record);
    static base::Json storedSession();

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
    std::vector<base::Json> loginNotices;
    base::ObserverToken loginObserver;
};

} // namespace velmora::test
