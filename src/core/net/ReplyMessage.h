#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// What the member reads when a request failed: the reply's "msg" as text, or the localised
// "请检查网络连接" when it carries none (a transport failure, a refusal without a reason, a reply
// that is not a dictionary). A missing or null "msg" never reads as "(null)".
std::string replyMessage(const base::Json& reply);
// The reply's "msg" as text, or `fallback` (a screen's own failure text) when it carries none.
std::string replyMessageOr(const base::Json& reply, const std::string& fallback);
// `msg`, or the localised network text when it is empty.
std::string orNetworkText(const std::string& msg);

// A reply's "ret", read the one way: a JSON integer or a text that is wholly one ("1", "-2").
// nullopt without "ret" and for anything else in it (true, "1abc", 1.5, null): no rule takes
// such a reply for a success.
std::optional<long long> replyRet(const base::Json& reply);
// replyRet, or 0 when there is none: what each rule ("1 or more", "not 0", "exactly 1") refuses.
long long retOf(const base::Json& reply);
