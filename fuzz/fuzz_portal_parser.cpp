// Any text through the portal-reference reader: an id is 1 to 10 digits that follow "drunmel." in the text.
#include "richtext/core/PVPortalParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_portal_parser {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto id = PVPortalParser::getPostIdFromPVStr(text);
    if (!id)
        return 0;
    if (id->empty() || id->size() > 10 || id->find_first_not_of("0123456789") != std::string::npos
        || text.find("drunmel." + *id) == std::string::npos)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_portal_parser
