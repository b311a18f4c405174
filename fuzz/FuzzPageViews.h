#pragma once

#include "core/stats/HNPStatisticsCacheTool.h"
#include "core/stats/VLUpInfoTool.h"

namespace fuzz {

// Every page that comes and goes queues a page-view event, and with the service never answering the
// queue is never sent: unemptied, it would be read and rewritten whole for every page of every input.
// Emptied every few inputs, as writing it costs a disk flush.
inline void forgetPageViews()
{
    static unsigned inputs = 0;
    if (++inputs % 8 == 0)
        HNPStatisticsCacheTool::sharedManagerWithFileName(VLUpInfoTool::kEventData).deleteData();
}

} // namespace fuzz
