#pragma once

// Whether the community lets members log in with their web-site account: the service's answer,
// archived as "AppAllowLoginWithWeb" for this application version.
class WebLogin {
public:
    // Asks the service and archives the answer.
    static void updateAllowLoginWithWeb();
    // YES when the archived answer allows.
    static bool isAllowLoginWithWeb();
};
