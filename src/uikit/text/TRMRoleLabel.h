#pragma once

#include "ui/Label.h"

// The thread-starter mark beside a post's author.
class TRMRoleLabel : public ui::Label {
public:
    explicit TRMRoleLabel(ui::Rect frame = {});
};
