// A short link's sign-on reply, as the router reads it, to the address a browser would load.
#include "FuzzQuiet.h"
#include "web/KRHtmlToApp.h"

#include "richtext/core/KRSuperPV.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_signon_reply {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto reply = base::parseJson(text);
    if (!reply)
        return 0;
    auto answer = KRSuperPV::routerAnswer(*reply, "20001");
    if (!answer)
        return 0;
    const base::Json* pv = base::find(*answer, "pv");
    if (!pv || !pv->is_string())
        __builtin_trap();
    const std::string address = KRHtmlToApp::signedAddress(*answer);
    // Nothing but the reply's own address (and no suffix, none being set) is ever loaded.
    if (address != pv->get<std::string>())
        __builtin_trap();
    return 0;
}

} // namespace fuzz_signon_reply
