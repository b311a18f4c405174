// The praisers text of a post reply becomes records: any bytes, and each record is one
// "uid:name:head" piece of the text, whole.
#include "FuzzQuiet.h"
#include "postpage/public/PostVisitorsCell.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_praisers_text {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto list = PostVisitorsCell::getListByDataStr(text);
    if (!list || !list->is_array())
        std::abort();
    const std::string framed = ";" + text + ";";
    for (const auto& record : *list) {
        std::string piece;
        for (const char* key : {"uid", "name", "tx_id"}) {
            const std::string part = base::stringOr(record, key, "");
            if (part.find_first_of(":;") != std::string::npos)
                std::abort();
            piece += (key[0] == 'u' ? "" : ":") + part;
        }
        if (framed.find(";" + piece + ";") == std::string::npos)
            std::abort();
    }
    return 0;
}

} // namespace fuzz_praisers_text
