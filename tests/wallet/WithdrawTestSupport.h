#pragma once

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace velmora::test {

inline constexpr const char* kCodeRoute = "/sms/code/drawal_sms.jsp";
inline constexpr const char* kWithdrawRoute = "/wallet/carry/user_withdraw";
inline constexpr const char* kListRoute = "/wallet/carry/user_withdraw_list";
inline constexpr const char* kDetailRoute = "/wallet/carry/get_withdraw";
inline constexpr const char* kBindPhoneRoute = "/wallet/bound/bound_phone";
inline constexpr const char* kBindAlipayRoute = "/wallet/bound/bound_alipay";

// The JSON text a request carries enciphered in `field`, as the service deciphers it ("" when it
// does not).
inline std::string decipheredText(const standin::Request& request, const std::string& field = "data")
{
    auto text = krmsg().decryptUseDES(Base64::decodeString(request.param(field)));
    return text.value_or("");
}

// A member signed in, a navigation stack in the key window, and the stand-in to script.
class WithdrawTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ASSERT_TRUE(SQLDataBase().save(
            {{"phone_uid", "20009"}, {"phone", "13500000009"}, {"session_id", "s9"}, {"verified", "0"}}));
    }
    void TearDown() override
    {
        kits::ProgressHUD::dismiss();
        ServiceTest::TearDown();
    }

    // `first` at the bottom of the stack, shown.
    void show(const std::shared_ptr<ui::ViewController>& first)
    {
        navigation = std::make_shared<ui::NavigationController>(first);
        window = keyWindow(navigation, ui);
        ui.settle();
    }
    void push(const std::shared_ptr<ui::ViewController>& screen)
    {
        navigation->pushViewController(screen, false);
        ui.settle();
    }
    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }
    bool shows(const std::string& text) { return ui.findText(text) != nullptr; }
    std::vector<standin::Request> requests(const std::string& route) { return server().requests(route); }
    // Lets the clock run `seconds`; replies on their way are waited for with pumpUntil.
    void run(double seconds)
    {
        advance(seconds);
        ui.settle();
    }

    UIDriver ui;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

} // namespace velmora::test
