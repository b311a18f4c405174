/*
 * Gathers facts about the app, device and member, and offers small text checks and a title view
 * for the screens. Most getters ask their source anew on each call: the bundle, the kernel, the
 * network interfaces or the stored session. Two things outlast a call: the identifier file in the
 * home folder and the tab bar lookup. That lookup has to be installed before the tab button
 * getters can return anything but null.
 */
#include "core/util/QuilTools.h"

#include "core/crypto/MyMD5.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Log.h"
#include "base/Singleton.h"
#include "base/Utf16.h"
#include "net/Reachability.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// The length of "tolvex_", the part of the app kind that stands before the app id.
constexpr std::size_t kAppKindPrefixLength = 7;

struct AddressResult {
    std::optional<std::array<uint8_t, 6>> address;
    // Set when there is no address, null when there is one; getMacAddress relies on this.
    const char* failure = nullptr;
};

// The interface with the lowest index that is not loopback and has a non-zero 6-byte address.
AddressResult readHardwareAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {std::nullopt, "sysctl mgmtInfoBase failure"};
    // Starts as a failure and is replaced when an interface qualifies.
    AddressResult result{std::nullopt, "if_nametoindex failure"};
    int bestIndex = INT_MAX;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // Entries can come without an address. AF_PACKET entries are the ones that carry a
        // hardware address, which makes the cast to sockaddr_ll valid.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6 || link->sll_ifindex >= bestIndex)
            continue;
        std::array<uint8_t, 6> bytes{};
        bool zero = true;
        for (std::size_t i = 0; i < 6; ++i) {
            bytes[i] = link->sll_addr[i];
            zero = zero && bytes[i] == 0;
        }
        if (zero)
            continue;
        // Raised to the best only after the zero check, so an interface with an all-zero address
        // does not shut out one with a higher index. With indexes 3 and then 2, both usable, the
        // result ends up as 2.
        bestIndex = link->sll_ifindex;
        result = {bytes, nullptr};
    }
    // The list belongs to this function once getifaddrs succeeds; the addresses were copied out,
    // so nothing points into it afterwards.
    freeifaddrs(list);
    return result;
}

std::string vendorIdentifier()
{
    std::string path = base::homeFolder() + "/vendorIdentifier";
    // A UUID text has 36 characters; a file of another length is ignored and replaced by a new
    // identifier.
    if (std::optional<std::string> stored = base::readFile(path); stored && stored->size() == 36)
        return *stored;
    std::random_device random;
    uint8_t bytes[16];
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(random());
    // The fixed bits of a random UUID: the high half of byte 6 becomes 4, the version, and the top
    // two bits of byte 8 become 10, the variant. A byte 6 of AB thus turns into 4B.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    // 32 hex digits, 4 hyphens and the closing null.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
        bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
        bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    base::writeFileAtomically(path, text);
    return text;
}

} // namespace

std::string QuilTools::getAppName()
{
    return base::Bundle::main().infoString("CFBundleName");
}

std::string QuilTools::getApp_kind()
{
    return base::Bundle::main().infoString("app_kind");
}

std::string QuilTools::getApp_kindNoTolvex()
{
    std::string kind = getApp_kind();
    // A kind no longer than the prefix has no app id and gives "".
    return kind.size() > kAppKindPrefixLength ? kind.substr(kAppKindPrefixLength) : std::string();
}

std::string QuilTools::getSecretKeyStr()
{
    return base::Bundle::main().infoString("secret_key");
}

std::string QuilTools::getApp_ClientVer()
{
    return "nqz_wox_79701026";
}

std::string QuilTools::getApp_ClientVerBeta()
{
    return "Vuo3.1.8_beta0";
}

std::string QuilTools::getApp_Imei()
{
    return vendorIdentifier();
}

std::string QuilTools::getUUID()
{
    return vendorIdentifier();
}

std::string QuilTools::getUidStr()
{
    return SQLDataBase().queryWithCondition("phone_uid").value_or("0");
}

std::string QuilTools::getUserNameStr()
{
    return SQLDataBase().queryWithCondition("user_name").value_or("0");
}

QuilTools::Member QuilTools::getMember()
{
    // The shared pointer is held for the whole function, so both values come from the same session
    // even if another one is stored meanwhile.
    const std::shared_ptr<const base::Json> session = SQLDataBase::session();
    auto value = [&session](const char* key) {
        auto it = session->find(key);
        // A missing key and a value that is not text both read as "0".
        return it != session->end() && it->is_string() ? it->get<std::string>() : std::string("0");
    };
    return {value("phone_uid"), value("user_name")};
}

float QuilTools::getIOSVersion()
{
    utsname name{};
    if (uname(&name) != 0)
        return 0;
    // Parses the leading number of the kernel release and stops at the second point: "5.15.0"
    // gives 5.15. A release that starts with no number gives 0.
    return std::strtof(name.release, nullptr);
}

std::string QuilTools::getDeviceOs()
{
    utsname name{};
    return uname(&name) == 0 ? std::string(name.sysname) : std::string();
}

std::string QuilTools::getDeviceModel()
{
    utsname name{};
    return uname(&name) == 0 ? std::string(name.machine) : std::string();
}

std::string QuilTools::getMacAddress()
{
    AddressResult result = readHardwareAddress();
    if (!result.address) {
        base::log(base::LogLevel::Error, "Error: ", result.failure);
        // The caller receives the failure text in place of an address; hardwareAddress tells the
        // two cases apart by nullopt.
        return result.failure;
    }
    const auto& a = *result.address;
    // Six pairs of digits, five colons and the closing null.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
    return text;
}

std::optional<std::array<uint8_t, 6>> QuilTools::hardwareAddress()
{
    return readHardwareAddress().address;
}

std::string QuilTools::getNetWorkStates()
{
    return net::Reachability::shared().isReachable() ? "WIFI" : "";
}

std::vector<std::string> QuilTools::getFlagArrayWithFlag(long flag)
{
    // The service's flag words: compared as they stand, translated where shown.
    static const char* const kNames[] = {wire("置顶"), wire("精华"), wire("热门"), wire("八卦"),
        wire("首页推荐"), wire("关联推荐"), wire("禁止评论"), wire("活动"), wire("团购")};
    std::vector<std::string> names;
    // A name's place in the table is its bit number, so the order of the table must not change. A
    // flag of 5 has bits 0 and 2 set and gives "置顶" and "热门". Bits beyond the table are ignored.
    for (std::size_t bit = 0; bit < std::size(kNames); ++bit) {
        if (flag & (1L << bit))
            names.emplace_back(kNames[bit]);
    }
    return names;
}

bool QuilTools::isNumber(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool QuilTools::isPhoneNumber(const std::string& text)
{
    // isNumber comes first because it rejects empty text, on which front() would be undefined.
    return isNumber(text) && text.size() == 11 && text.front() == '1';
}

// Digits are treated as a phone number and text with an "@" as an e-mail address; other text comes
// back unchanged.
std::string QuilTools::hideSomeMidStr(const std::string& text)
{
    if (text.empty())
        return "";
    if (isNumber(text)) {
        // Too short to keep both ends: hide it all.
        if (text.size() < 4)
            return "****";
        // "10000000009" becomes "100****0009".
        return text.substr(0, 3) + "****" + text.substr(text.size() - 4);
    }
    std::size_t first = text.find('@');
    if (first == std::string::npos)
        return text;
    std::string name = text.substr(0, first);
    std::string domain = text.substr(text.rfind('@') + 1);
    // Counted in UTF-16 units and not bytes, so a Chinese character in the name counts as one and
    // is not cut in the middle.
    std::size_t nameLength = base::utf16Length(name);
    if (nameLength == 1)
        return "*@" + domain;
    if (nameLength == 2)
        return base::utf16Substring(name, 0, 1) + "*@" + domain;
    if (nameLength == 3)
        return base::utf16Substring(name, 0, 1) + "**@" + domain;
    return base::utf16Substring(text, 0, 3) + "***@" + domain;
}

bool QuilTools::isTBLanguage()
{
    return QLLocalizable::userLanguage().value_or(std::string()) == "bo-CN";
}

std::optional<std::string> QuilTools::getFileMD5WithPath(const std::string& path)
{
    return MyMD5::md5OfFile(path);
}

std::string QuilTools::getPixes()
{
    const ui::Screen& screen = ui::Screen::main();
    char text[64];
    // Points times the scale, without decimals: 375 by 667 points at scale 2 gives "750*1334".
    std::snprintf(text, sizeof text, "%0.0f*%0.0f", screen.size().width * screen.scale(),
        screen.size().height * screen.scale());
    return text;
}

namespace {

// A type of its own, so the singleton instance belongs to this lookup alone.
struct TabBarButtonLookupSlot {
    QuilTools::TabBarButtonLookup lookup;
};

QuilTools::TabBarButtonLookup& tabBarButtonLookup()
{
    return base::Singleton<TabBarButtonLookupSlot>::instance().lookup;
}

} // namespace

void QuilTools::setTabBarButtonLookup(TabBarButtonLookup lookup)
{
    tabBarButtonLookup() = std::move(lookup);
}

std::shared_ptr<ui::Button> QuilTools::getTabBarButtonWithTitle(const std::string& title)
{
    const auto& lookup = tabBarButtonLookup();
    // An empty std::function must not be called, as that would throw; it is tested first.
    return lookup ? lookup(title) : nullptr;
}

// The tabs are found by the names the service gives them.
std::shared_ptr<ui::Button> QuilTools::getFirstTabBarButton()
{
    return getTabBarButtonWithTitle(wire("推荐"));
}

std::shared_ptr<ui::Button> QuilTools::getSecondTabBarButton()
{
    return getTabBarButtonWithTitle(wire("频道"));
}

std::shared_ptr<ui::Button> QuilTools::getThirdTabBarButton()
{
    return getTabBarButtonWithTitle(wire("发现"));
}

std::shared_ptr<ui::Button> QuilTools::getFourTabBarButton()
{
    return getTabBarButtonWithTitle(wire("我的"));
}

std::shared_ptr<ui::View> QuilTools::getNavTitleView(
    const std::string& title, double lineHeight, double width)
{
    const double screenWidth = ui::Screen::main().size().width;
    const double height = 44;
    auto label = std::make_shared<ui::Label>();
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setText(title);
    label->setFont(gfx::Font::systemFont(screenWidth > 400 ? 18 : 17));
    label->setTextColor(gfx::Color::rgb(50, 50, 50));
    // Wider than `width` when the words need it, up to what the bar's buttons leave; longer words
    // shrink.
    label->adjustsFontSizeToFitWidth = true;
    label->minimumScaleFactor = 0.7;
    // On a screen 375 wide with a width of 200 the upper limit is 375 - 140 = 235: words needing
    // 220 get 220, and words needing 300 get 235 and shrink. The inner max keeps the upper limit
    // from falling below the lower one, which std::clamp requires.
    width = std::clamp(std::ceil(label->sizeThatFits({0, 0}).width), width, std::max(width, screenWidth - 2 * 70));
    label->setFrame({0, height / 10, width, height * 3 / 4});
    // Uses the widened width, so the view stays centred: at 220 on a screen of 375 it starts at
    // 77.5.
    auto view = std::make_shared<ui::View>(gfx::Rect{screenWidth / 2 - width / 2, 0, width, height});
    view->addSubview(label);

    if (lineHeight <= 0)
        return view;
    // Placed relative to the title view but drawn past its edges: with a view 200 wide on a screen
    // of 375 the line runs from -112.5 to 462.5 on the screen. Clipping the view to its bounds
    // would cut the line.
    auto line
        = std::make_shared<ui::View>(gfx::Rect{-200, height - lineHeight, screenWidth + 200, lineHeight});
    line->setBackgroundColor(gfx::Color::rgb(230, 230, 230));
    view->addSubview(line);
    return view;
}
