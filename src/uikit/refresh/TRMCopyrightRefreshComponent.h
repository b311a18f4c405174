#pragma once

#include "kits/RefreshControl.h"

// The client's refresh family sits on the pull-to-refresh kit's component: attaching, following the
// list's drags, the states (same numbers), the pull percentage and the refresh call-back.
using TRMCopyrightRefreshComponent = kits::RefreshComponent;
using TRMCopyrightRefreshState = kits::RefreshState;
