#pragma once

#include "uikit/controls/KrvUserPm.h"

#include <functional>
#include <memory>

// Fetches the member's permission reply and keeps the last good one for the process; also keeps the
// permission value in the user default "userPm".
class KRVStaticUtil {
public:
    using Complete = std::function<void(const std::shared_ptr<KrvUserPm>& userPm)>;

    // Starts a request and answers at once with the model kept so far (null before any reply).
    // kept-uncalled: the shared permission fetch; the screens send their own request and read its reply
    static std::shared_ptr<KrvUserPm> getUserPm();
    // The block runs with the new model when the reply reports success.
    static void getUserPmWithComplete(Complete complete);

    // The user default "userPm": -1 (none) while never written.
    static long long storedUserPm();
    static void setStoredUserPm(long long pm);
    // Logout: the rights belonged to that member, so a later member starts with none.
    static void logout();
};
