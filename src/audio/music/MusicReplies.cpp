/*
 * Requests one page of music posts and merges the reply into the shared list, then reports the
 * reply and the new entry count.
 */
#include "audio/public/MusicManager.h"

#include "base/JsonValue.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"

// A page of the music list, asked for and read beside the request layer into the process's list.
net::HttpTask MusicManager::acquireDataController(
    const base::Json& parameters, const std::string& url, bool isPullDownRefreshing, Complete complete)
{
    kind_ = base::stringOr(parameters, "id", "");
    return NetRequest().urlStr(url, parameters, [isPullDownRefreshing, complete](const base::Json& reply) {
        // The callback reaches the list through shareManager and runs "complete" after the merge,
        // also when the reply changed nothing.
        const long count = shareManager().applyPage(reply, isPullDownRefreshing);
        if (complete)
            complete(reply, count);
    });
}

long MusicManager::applyPage(const base::Json& reply, bool isPullDownRefreshing)
{
    if (retOf(reply) == 0)
        return countOfModels();
    // The old entries go only once a usable reply is here, so a failed refresh keeps them. With 20
    // entries, a page of 10 makes 30, while a refresh with 10 leaves 10.
    if (isPullDownRefreshing)
        models_.clear();
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& record : *list)
            if (auto info = MusicInfo::fromPostRecord(record))
                models_.push_back(std::move(info));
    return countOfModels();
}
