#pragma once

#include "ui/Label.h"

#include <cstdint>

// The member's authority in a channel: -1 none, 0 creator, 1 super manager, 2 channel manager.
class TRMAuthorityLabel : public ui::Label {
public:
    explicit TRMAuthorityLabel(ui::Rect frame = {});
    int32_t authority() const { return authority_; }
    // Any other value leaves text and colour as they were.
    void setAuthority(int32_t authority);

private:
    int32_t authority_ = -1;
};
