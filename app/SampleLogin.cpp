/*
 * Turns a member's id or phone into a login: the record is looked up in the bundled JSON file,
 * saved to the session store, and completed with a session id before the login notification goes
 * out. The steps run in that order, and the first failure ends them with a message to done; an
 * empty message means success.
 */
#include "SampleLogin.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/app/NotifyNames.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"

namespace {

// The member's record, or nullopt when the sample has no such member.
std::optional<base::Json> sampleMember(const std::string& member)
{
    // An unreadable file, a parse failure or a missing "members" array all end as nullopt, like an
    // unknown member.
    auto text = base::readFile(base::Bundle::main().folder() + "/" + SampleLogin::kMembersFile);
    auto document = text ? base::parseJson(*text) : std::nullopt;
    const base::Json* members = document ? base::find(*document, "members") : nullptr;
    if (!members || !members->is_array())
        return std::nullopt;
    for (const auto& record : *members) {
        if (record.is_object()
            && (base::stringValue(record, "phone_uid") == member
                || base::stringValue(record, "phone") == member))
        {
            // What the service's login reply holds: never the member's password or permission.
            base::Json stored = record;
            stored.erase("password");
            stored.erase("pm");
            return stored;
        }
    }
    return std::nullopt;
}

} // namespace

void SampleLogin::logIn(const std::string& member, std::function<void(const std::string& error)> done)
{
    auto record = sampleMember(member);
    if (!record) {
        done("no such member in the sample community");
        return;
    }
    if (!SQLDataBase().save(*record)) {
        done("cannot write the session store");
        return;
    }
    // The callback holds the record and done itself, as it may run after logIn() has returned.
    NetRequest::requestUdidSessionCompletion([record = *record, done = std::move(done)](bool ok) {
        if (!ok) {
            done("the service issued no session");
            return;
        }
        base::Json reply = record;
        // Read from the store only once the request has succeeded.
        reply["session_id"] = SQLDataBase().queryWithCondition("session_id").value_or("");
        base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus, {}, reply);
        done({});
    });
}
