/*
 * Sets up the share sheet and converts between its services and their numeric types. One table of
 * codes feeds both the list of services and the lookup back to a code, so a service added to or
 * removed from the table changes both together.
 */
#include "web/browser/ShareMenu.h"

#include "core/util/QLLocalizable.h"

#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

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
        // Compares an optional with a plain service, so a code without a service counts as unequal
        // and the search goes on.
        if (kits::Sharing::serviceFromType(code) == service)
            return code;
    }
    return std::nullopt;
}

// Works on whichever of the two buttons exists; an edit screen with only a right button gets just
// that one coloured.
void tintShareEditorButtons(ui::ViewController& editScreen, const ui::Color& color)
{
    auto& item = editScreen.navigationItem();
    // Set again, so that a bar already showing them redraws.
    if (auto left = item.leftBarButtonItem()) {
        // An item built around a custom view has the colour set on that view too.
        left->tintColor = color;
        if (left->customView)
            left->customView->setTintColor(color);
        item.setLeftBarButtonItem(left);
    }
    if (auto right = item.rightBarButtonItem()) {
        right->tintColor = color;
        if (right->customView)
            right->customView->setTintColor(color);
        item.setRightBarButtonItem(right);
    }
}

} // namespace web
