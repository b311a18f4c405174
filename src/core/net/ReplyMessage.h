#pragma once

#include "base/Json.h"

#include <string>

// What the member reads when a request failed: the reply's "msg" as text, or the localised
// "请检查网络连接" when it carries none (a transport failure, a refusal without a reason, a reply
// that is not a dictionary). A missing or null "msg" never reads as "(null)".
std::string replyMessage(const base::Json& reply);
// `msg`, or the localised network text when it is empty.
std::string orNetworkText(const std::string& msg);
