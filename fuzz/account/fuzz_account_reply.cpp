// Login and registration replies of any JSON through the account's reply handling: success and the
// refusal's reason, and, for a reply that counts as a success, the whole session store replaced with
// it and read back by every session getter the requests use.
#include "account/AccountFlow.h"
#include "account/AccountRequests.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

#include "FuzzHome.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_account_reply {

namespace {

volatile size_t sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = base::parseJson(text);
    if (!parsed)
        return 0;
    const base::Json& reply = *parsed;
    const auto login = accountrequests::read<accountrequests::LogIn>(reply);
    size_t n = login.isDone() + accountrequests::read<accountrequests::LogInAfterRegistering>(reply).isDone()
        + accountrequests::read<accountrequests::Register>(reply).isDone();
    n += failureText(login).size();
    if (login.isDone()) {
        AccountFlow::storeLogin(login.data());
        const auto session = SQLDataBase::session();
        n += session->size() + QuilTools::getUidStr().size() + BrintUtil::getUdidStr().size();
        n += BrintUtil::getSessionIdStr().size() + BrintUtil::getPhoneStr().size() + BrintUtil::isLogined();
        n += AccountFlow::stored("user_name").size() + base::boolValue(*session, "verified");
    }
    sink = n;
    return 0;
}

} // namespace fuzz_account_reply
