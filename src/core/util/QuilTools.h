#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class View;
} // namespace ui

// App, device and member facts, post-flag names, number and phone checks, masking.
class QuilTools {
public:
    static std::string getAppName();
    // The bundle's `app_kind` ("tolvex_" + app id), and the app id alone.
    static std::string getApp_kind();
    static std::string getApp_kindNoTolvex();
    static std::string getSecretKeyStr();
    // The client version sent as "s_client".
    static std::string getApp_ClientVer();
    static std::string getApp_ClientVerBeta();
    // The vendor identifier: a UUID made once and kept in the home folder.
    static std::string getApp_Imei();
    // kept-uncalled: the identifier's second name; every caller asks for getApp_Imei
    static std::string getUUID();

    // Member (or device) id, "0" when none; member name, "0" when none.
    static std::string getUidStr();
    static std::string getUserNameStr();
    // Both from one read of the session, for callers that want the two together.
    struct Member {
        std::string uid;
        std::string name;
    };
    static Member getMember();

    static float getIOSVersion();
    static std::string getDeviceOs();
    // kept-uncalled: one of the device queries; no record of ours names the model
    static std::string getDeviceModel();

    // The first non-loopback interface's hardware address as "%02x:…"; else the failure text.
    static std::string getMacAddress();
    // That address's 6 bytes, if there is one.
    static std::optional<std::array<uint8_t, 6>> hardwareAddress();
    // "WIFI" when the network can be reached, else "".
    static std::string getNetWorkStates();

    // The names of the set post-flag bits, in bit order.
    static std::vector<std::string> getFlagArrayWithFlag(long flag);

    // Non-empty and only the digits 0-9.
    static bool isNumber(const std::string& text);
    // 11 digits beginning with "1".
    static bool isPhoneNumber(const std::string& text);
    // A phone number or e-mail address with its middle hidden.
    static std::string hideSomeMidStr(const std::string& text);

    // "<width>*<height>" of the screen in pixels.
    static std::string getPixes();
    // The navigation bar's title view, `width` wide (wider for longer words) and centred: a centred
    // title over a line `lineHeight` thick that spans the screen; no line when it is 0.
    static std::shared_ptr<ui::View> getNavTitleView(
        const std::string& title, double lineHeight = 0.5, double width = 200);

    // The root tab bar's button whose current title is `title`, or null when the root is not the
    // tab bar or no button has that title. The bar lives in the shell, above this library, so the
    // shell installs the lookup; without one there is no root tab bar to ask.
    using TabBarButtonLookup = std::function<std::shared_ptr<ui::Button>(const std::string& title)>;
    static void setTabBarButtonLookup(TabBarButtonLookup lookup);
    static std::shared_ptr<ui::Button> getTabBarButtonWithTitle(const std::string& title);
    // "推荐", "频道", "发现" and "我的".
    // kept-uncalled: a tab by its name, for a badge on it; no screen badges a tab yet
    static std::shared_ptr<ui::Button> getFirstTabBarButton();
    // kept-uncalled: a tab by its name, for a badge on it; no screen badges a tab yet
    static std::shared_ptr<ui::Button> getSecondTabBarButton();
    // kept-uncalled: a tab by its name, for a badge on it; no screen badges a tab yet
    static std::shared_ptr<ui::Button> getThirdTabBarButton();
    // kept-uncalled: a tab by its name, for a badge on it; no screen badges a tab yet
    static std::shared_ptr<ui::Button> getFourTabBarButton();

    // Whether the chosen language is Tibetan ("bo-CN").
    static bool isTBLanguage();
    // MD5 of the file's bytes as 32 lower-case hex digits; nullopt when it cannot be read.
    static std::optional<std::string> getFileMD5WithPath(const std::string& path);
};
