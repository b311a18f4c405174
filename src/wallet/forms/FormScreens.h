#pragma once

class ScreenRouter;

namespace walletforms {

// The form pages under their class names; each takes the properties its opener sets as parameters.
void registerScreens(ScreenRouter& router);

} // namespace walletforms
