/*
 * Prepares what the account tests share: a visible window, the server's sample replies, and
 * helpers for alerts, enciphered parameters and the session store. From SetUp on, login
 * notifications pile up in loginNotices.
 */
#include "AccountTestSupport.h"

#include "base/Bundle.h"
#include "core/app/NotifyNames.h"
#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

namespace velmora::test {

void AccountTest::SetUp()
{
    ServiceTest::SetUp();
    // The tests compare Chinese texts, so the language is set before a page is built.
    QLLocalizable::initUserLanguageToChinese();
    server().loadSample(base::Bundle::main().folder() + "/sample");
    root = std::make_shared<ui::ViewController>();
    window = std::make_shared<ui::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    loginObserver = base::NotificationCenter::defaultCenter().addObserver(NotifyNames::kUserLoginStatus,
        [this](const base::Notification& note) { loginNotices.push_back(note.userInfo); });
    ui.settle();
}

// `done` may be empty; then only an alert ends the wait early.
bool AccountTest::waitForAlertOr(const std::function<bool()>& done)
{
    return pumpUntil([&] { return !alertsOnScreen().empty() || (done && done()); });
}

void AccountTest::dismissAlerts()
{
    ui.dismissAlerts();
    ui.settle();
}

// A text that cannot be deciphered or parsed gives an empty Json, so the caller's comparisons fail
// instead.
base::Json AccountTest::decipher(const std::string& key)
{
    auto text = krmsg().decryptUseDES(Base64::decodeString(key));
    auto record = text ? base::parseJson(*text) : std::nullopt;
    return record.value_or(base::Json());
}

void AccountTest::storeSession(const base::Json& record)
{
    ASSERT_TRUE(SQLDataBase().save(record));
}

base::Json AccountTest::storedSession()
{
    // No stored record reads as an empty object, so callers can use value() and contains()
    // directly.
    return SQLDataBase().query().value_or(base::Json::object());
}

} // namespace velmora::test
