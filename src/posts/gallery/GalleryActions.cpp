/*
 * Builds the request for a sample list and reads its reply; an unusable "list" gives an empty
 * vector, not nullopt.
 */
#include "posts/gallery/GalleryActions.h"

#include "base/JsonValue.h"

namespace gallery {

ActionCall FetchSampleList::call() const
{
    return {action, {{"begin", "0"}, {"plen", "15"}}};
}

std::optional<FetchSampleList::Data> FetchSampleList::read(const base::Json& reply)
{
    Data records;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        records.assign(list->begin(), list->end());
    return records;
}

} // namespace gallery
