#pragma once

#include "kits/ProgressHUD.h"

#include <memory>

// One progress HUD for the whole process, attached to no view until a caller adds it.
// kept-uncalled: the process-wide HUD, built whole for screens to come; none shows it yet
class KRVProgressHUD : public kits::ProgressHUD {
public:
    using kits::ProgressHUD::ProgressHUD;

    static std::shared_ptr<KRVProgressHUD> shareInstance();
};
