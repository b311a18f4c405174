/*
 * Supplies the share menu's options and its services, and maps a service back to its numeric type.
 * Both directions read the same code table, so an entry added there appears in the menu and is
 * found by the reverse lookup.
 */
#include "web/ShareMenu.h"

#include "core/util/QLLocalizable.h"

namespace web {

namespace {

// The menu's services, in the order shown, by the sharing client's numeric types.
constexpr long kShareMenuCodes[] = {22, 23, 24, 6, 1};

} // namespace

kits::ShareOptions shareMenuOptions()
{
    kits::ShareOptions options;
    options.title = QLLocalizable::localizedString("分享话题");
    options.autoAuth = true;
    options.allowCallback = true;
    options.authViewStyle = 2;
    options.qqButtonHidden = true;
    options.wxSessionButtonHidden = true;
    options.wxTimelineButtonHidden = true;
    options.autoEditorKeyboard = false;
    return options;
}

std::vector<kits::Sharing::Service> shareMenuServices()
{
    std::vector<kits::Sharing::Service> services;
    for (long code : kShareMenuCodes)
        services.push_back(*kits::Sharing::serviceFromType(code));
    return services;
}

std::optional<long> shareMenuCode(kits::Sharing::Service service)
{
    for (long code : kShareMenuCodes) {
        if (kits::Sharing::serviceFromType(code) == service)
            return code;
    }
    // No value means the service is not one of the menu's.
    return std::nullopt;
}

} // namespace web
