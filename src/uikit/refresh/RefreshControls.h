#pragma once

#include "uikit/refresh/QVRefreshStateHeader.h"
#include "uikit/refresh/TRMCopyrightRefreshHeader.h"

#include "kits/RefreshControl.h"
#include "ui/ScrollView.h"

#include <functional>
#include <memory>

// The client's pull-down headers and pull-up footers, made here only: the page loader's, those a list
// inside a view of its own hands to the loader, and those of a screen that pulls to refresh something
// that is not a paged list (a page of one reply, a conversation that grows upwards) or only shows the
// support line. Each `install` puts the control on the list and returns it.
namespace RefreshControls {

using Pulled = std::function<void()>;

// The kit's own header: an arrow and the kit's Chinese captions.
std::shared_ptr<kits::RefreshHeader> plainHeader(Pulled pulled);
std::shared_ptr<kits::RefreshHeader> installPlainHeader(ui::ScrollView& list, Pulled pulled);
// The standard header: the state's title, the last-updated time and the support line.
std::shared_ptr<QVRefreshStateHeader> stateHeader(Pulled pulled);
std::shared_ptr<QVRefreshStateHeader> installStateHeader(ui::ScrollView& list, Pulled pulled);
// The support line alone, in the family's header slot: a pull shows it and refreshes nothing.
std::shared_ptr<TRMCopyrightRefreshHeader> installCopyrightHeader(ui::ScrollView& list);

// A footer that waits under the content until it is pulled up, with the kit's captions.
std::shared_ptr<kits::RefreshBackFooter> backFooter(Pulled pulled);
std::shared_ptr<kits::RefreshBackFooter> installBackFooter(ui::ScrollView& list, Pulled pulled);
// A footer that loads as the end of the list comes into view, with the kit's captions.
std::shared_ptr<kits::RefreshAutoFooter> autoFooter(Pulled pulled);

} // namespace RefreshControls
