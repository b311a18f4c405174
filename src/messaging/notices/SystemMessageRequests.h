#pragma once

#include "uikit/refresh/PagedRows.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

#include <functional>
#include <optional>

// How both lists of system messages page: `pageSize()` a page, a pull-up asking again from the start
// of the last partial page, a message already held (same `key`) never shown twice also when pages
// overlap, and a reply without "ret" showing its "msg". `read` makes a row of one object.
template <class Row, class Key>
typename PagedRows<Row>::Paging systemMessagePaging(const PagedRows<Row>& rows,
    std::function<long()> pageSize, std::function<Row(const base::Json&)> read, Key key)
{
    return {.action = ApiUrl::getSysInfo(),
        .parameters = [pageSize](long begin) -> base::Json {
            return {{"uid", QuilTools::getUidStr()}, {"app_kind", QuilTools::getApp_kind()}, {"index", begin},
                {"size", pageSize()}};
        },
        .cacheKey = "",
        .read = [&rows, read, key](const base::Json& item) -> std::optional<Row> {
            Row message = read(item);
            for (const Row& held : rows.dataList())
                if (key(held) == key(message))
                    return std::nullopt;
            return message;
        },
        .options = {.showsNoMoreData = true,
            .showsPlaceholder = false,
            .takesAnyRet = true,
            .failureCaptionState = kits::RefreshState::WillRefresh,
            .emptyPageEndsList = true,
            .postBase = ApiUrl::v1BaseWithAction(ApiUrl::getSysInfo()),
            .onReply =
                [](const base::Json& reply, bool) {
                    if (!base::has(reply, "ret") && !base::has(reply, "NSUnderlyingError"))
                        BrintUtil::showMsg("", base::stringOr(reply, "msg", ""));
                }},
        .nextBegin =
            [&rows, pageSize] {
                const long held = static_cast<long>(rows.dataList().size());
                return held - held % pageSize();
            }};
}
