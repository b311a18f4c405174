#pragma once

#include "kits/ShareSheet.h"
#include "kits/Sharing.h"
#include "ui/ViewController.h"

#include <optional>
#include <vector>

namespace web {

// The share menu as the post page and web pages open it: titled "分享话题", the sheet's one-tap
// buttons hidden, no keyboard when an editor shows, and its services in the order shown.
kits::ShareOptions shareMenuOptions();
std::vector<kits::Sharing::Service> shareMenuServices();
// The sharing client's numeric type of a menu service; none for a service the menu does not offer.
std::optional<long> shareMenuCode(kits::Sharing::Service service);
// Colours the cancel and send buttons of a service's edit screen.
void tintShareEditorButtons(ui::ViewController& editScreen, const ui::Color& color);

} // namespace web
