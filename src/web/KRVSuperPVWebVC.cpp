#include "web/KRVSuperPVWebVC.h"

#include "base/Utf16.h"

std::string KRVSuperPVWebVC::stringRemoveToken(const std::string& url)
{
    if (base::utf16Length(url) <= 7)
        return url;
    size_t cut = url.find("&vl_uid");
    // Signed addresses without a query of their own carry the token right after "?".
    size_t query = url.find("?vl_uid");
    if (query != std::string::npos && (cut == std::string::npos || query < cut))
        cut = query;
    return cut == std::string::npos ? url : url.substr(0, cut);
}
