#pragma once

#include "base/Json.h"

#include <string>
#include <string_view>

// The JavaScript statements that answer a page's bridge call. Keys, share keys and scanned texts
// come from pages or codes and go in as string literals that cannot end early; JSON texts come
// from the serializer. The value text of a failure is the client's own (a JSON text or empty).
namespace web {

// The inside of a JavaScript string literal of either quote: quotes, backslash, control characters,
// line and paragraph separators and "</" escaped; bytes that are not UTF-8 become U+FFFD.
std::string javaScriptStringBody(std::string_view text);

// The pretty-printed JSON text of an answer object or array; "{}" when it cannot be written as JSON.
std::string answerJson(const base::Json& value);

// "javascript:vl.success('<key>',<json>);"
std::string successStatement(std::string_view key, std::string_view jsonText);
// "javascript:vl.fail('<key>',<value>);"
std::string failStatement(std::string_view key, std::string_view valueText);
// "javascript:vl.success(\"<key>\",'success');"
std::string shareSuccessStatement(std::string_view shareKey);
// "javascript:vl.cancel(\"<key>\",'cancel');"
std::string shareCancelStatement(std::string_view shareKey);
// "javascript:vl.success('scanQRCode',{'resultStr':\"<text>\"});"
std::string scanResultStatement(std::string_view scanned);

} // namespace web
