#pragma once

#include "core/stats/HNPStatisticsCacheTool.h"
#include "core/stats/VLUpInfoTool.h"

#include <filesystem>
#include <system_error>

namespace fuzz {

// Every page that comes and goes queues a page-view event, read and rewritten whole each time. Each
// input starts with no queue (no file is an empty queue, and removing it is one call), so the queue
// stays short and one input's pages do not add up to a statistics upload.
inline void forgetPageViews()
{
    std::error_code ignored;
    std::filesystem::remove(
        HNPStatisticsCacheTool::sharedManagerWithFileName(VLUpInfoTool::kEventData).getSqlPath(), ignored);
}

} // namespace fuzz
