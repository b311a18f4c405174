#pragma once

#include "kits/ShareSheet.h"
#include "kits/Sharing.h"

#include <vector>

namespace web {

// The share menu as the post page and web pages open it: titled "分享话题", the sheet's one-tap
// buttons hidden, no keyboard when an editor shows, and its services in the order shown.
kits::ShareOptions shareMenuOptions();
std::vector<kits::Sharing::Service> shareMenuServices();

} // namespace web
