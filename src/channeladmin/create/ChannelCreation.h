#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"
#include "base/Localized.h"

#include <optional>
#include <string>

// What creating and editing a channel share: the one dictionary the wizard's pages fill, the rules
// of names and shares, and the requests with the reading of their replies.
namespace channelCreationParams {

// The creation parameters of the wizard on show: text keys to texts or numbers, sent whole.
base::Json& current();
// A new, empty dictionary: every wizard starts from nothing.
void startNew();

} // namespace channelCreationParams

namespace channelcreation {

inline constexpr long kCertificationKind = 128;
inline constexpr long kPaidMoneyKind = 32;
inline constexpr long kPaidPointsKind = 64;
// Part of the name the service keeps, in every language.
inline constexpr const char* kCertificationWord = wire("认证");

// A certification channel's name: "认证" before the identity unless it holds "认证" already.
std::string certificationName(const std::string& identity);

// The name page's verdict on a name (lengths in UTF-16 units): the toast to show, or nullopt to go on.
std::optional<std::string> nameRefusal(const std::string& name, bool certification);
// The label page's verdict on a label name and whether a swatch is chosen.
std::optional<std::string> labelRefusal(const std::string& label, bool swatchChosen);
inline constexpr size_t kShortestDescription = 10;

// A revenue share off a slider: the whole number nearest `value` inside 0…total (NaN reads as 0),
// and what is left for the users.
struct Division {
    int app = 0;
    int user = 0;
};
Division division(double value, int total);
// "35%".
std::string rates(int share);

// "#" and the six hex digits of a swatch.
std::string labelColor(const std::string& colorStr);

// The create request's reply as the wizard shows it: created, or the alert's message and title.
struct CreateVerdict {
    bool created = false;
    std::string message;
    std::string title;
};
CreateVerdict createVerdict(const ActionResult<ActionNone>& result);

// May the member create channels of kind `kStatus`.
struct FetchCreateKindLimit {
    using Data = ActionNone;
    long kStatus = 0;
    ActionCall call() const;
};

// The wizard's create request: every entry of `fields` as a form POST to the action's address.
struct CreateChannel {
    using Data = ActionNone;
    base::Json fields = base::Json::object();
    ActionCall call() const;
};

// The one-form application ("pindao/new_create_drunmel_pd" as a GET) and the edit request
// ("pindao/edit_drunmel_pd"): `fields` as the query.
struct ApplyForChannel {
    using Data = ActionNone;
    base::Json fields = base::Json::object();
    ActionCall call() const;
};
struct EditChannel {
    using Data = ActionNone;
    base::Json fields = base::Json::object();
    ActionCall call() const;
};

// The service's text of a failed request for a "%@：%@" toast: its "msg", else nothing.
std::string replyText(const ActionResult<ActionNone>& result);

} // namespace channelcreation
