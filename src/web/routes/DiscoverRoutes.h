#pragma once

#include "uikit/screens/ScanViewControllerDelegate.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <memory>
#include <string>

namespace discover {

// The QR-code scanner (bare: presented as it is). It tells `delegate` the first code it reads. By
// name it takes nothing.
struct ScannerParams {
    std::weak_ptr<ScanViewControllerDelegate> delegate;
    // Kept for the delegate: how the opener means to treat the result.
    std::string handleCode;
};
inline constexpr Route<ScannerParams> kScannerRoute{routes::kScanner};

} // namespace discover
