#pragma once

#include <string>

// The community-site link page. For now only its rule that keeps the member's access token inside
// the client.
class KRVSuperPVWebVC {
public:
    // The address without the sign-on parameters, before it is copied, shared or handed to the
    // system browser: cut before the first "&vl_uid", or before the "?" of a query that they start.
    // Texts of 7 characters or fewer stay as they are.
    static std::string stringRemoveToken(const std::string& url);
};
