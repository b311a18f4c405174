// The access token must not survive an address leaving the client, whatever the address.
#include "web/site/KRVSuperPVWebVC.h"

#include "base/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_remove_token {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string cut = KRVSuperPVWebVC::stringRemoveToken(url);
    if (url.compare(0, cut.size(), cut) != 0)
        __builtin_trap();
    if (base::utf16Length(url) > 7
        && (cut.find("&vl_uid") != std::string::npos || cut.find("?vl_uid") != std::string::npos))
        __builtin_trap();
    return 0;
}

} // namespace fuzz_remove_token
