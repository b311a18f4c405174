#pragma once

#include "core/stats/HNPStatisticsCacheTool.h"
#include "core/stats/VLUpInfoTool.h"

namespace fuzz {

// Every page that comes and goes queues a page-view event, and with the service never answering the
// queue is never sent: unemptied, it would be read and rewritten whole for every page of every input.
inline void forgetPageViews()
{
    HNPStatisticsCacheTool::sharedManagerWithFileName(VLUpInfoTool::kEventData).deleteData();
}

} // namespace fuzz
