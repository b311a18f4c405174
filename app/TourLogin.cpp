/*
 * Builds the tour steps that log a sample member in through the login page. The account is looked
 * up in the bundled JSON file, the steps are written as JSON and handed to the tour parser, and
 * the typed password is then marked hidden. A failed lookup, check or parse returns nullopt.
 */
#include "TourLogin.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "web/Routes.h"

namespace {

// The phone and password of the member given by id or phone, or nullopt.
std::optional<std::pair<std::string, std::string>> sampleAccount(const std::string& member)
{
    auto text = base::readFile(base::Bundle::main().folder() + "/" + TourLogin::kMembersFile);
    auto document = text ? base::parseJson(*text) : std::nullopt;
    const base::Json* members = document ? base::find(*document, "members") : nullptr;
    if (!members || !members->is_array())
        return std::nullopt;
    for (const auto& record : *members) {
        // The first record whose id or phone equals the given value wins.
        if (record.is_object()
            && (base::stringValue(record, "phone_uid") == member
                || base::stringValue(record, "phone") == member))
            return std::pair{base::stringValue(record, "phone"), base::stringValue(record, "password")};
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<ui::TourStep>> TourLogin::steps(const std::string& member, std::string& error)
{
    auto account = sampleAccount(member);
    if (!account) {
        error = "no such member in the sample community";
        return std::nullopt;
    }
    const auto& [phone, password] = *account;
    // Both values are typed into the page, so a record lacking either cannot make a login.
    if (phone.empty() || password.empty()) {
        error = "the sample member has no phone or password";
        return std::nullopt;
    }
    const auto id = [](const char* identifier) { return base::Json{{"identifier", identifier}}; };
    // The page is opened and its account field awaited before anything is tapped or typed, and
    // each field is tapped before its text is typed.
    const base::Json steps = base::Json::array({
        {{"open", {{"name", routes::kLogin}, {"how", "present"}}}},
        {{"wait", id("login-account")}},
        {{"tap", id("login-account")}},
        {{"type", phone}},
        {{"tap", id("login-password")}},
        {{"type", password}},
        {{"tap", id("login-button")}},
        // The page closes once the service took the login.
        {{"gone", id("login-account")}, {"timeout", 20}},
        {{"idle", true}, {"timeout", 20}},
    });
    // Serialising the steps takes care of escaping characters such as quotes in the phone or
    // password.
    auto tour = ui::Tour::parse(base::toJsonString(base::Json{{"steps", steps}}), error);
    if (!tour)
        return std::nullopt;
    // A failed step is printed: the password's never shows.
    for (ui::TourStep& step : tour->steps)
        if (step.action == ui::TourStep::Action::Type && step.text == password)
            step.hidesText = true;
    return std::move(tour->steps);
}
