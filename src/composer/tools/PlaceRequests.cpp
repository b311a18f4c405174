/*
 * Sends the place search and boils each reply down to one JSON value: an array of places, or a
 * string that tells the failure. The type of that value alone tells the two apart.
 */
#include "composer/tools/PlaceRequests.h"

#include "base/JsonValue.h"
#include "core/net/NetRequest.h"
#include "core/util/QLLocalizable.h"

namespace placerequests {

namespace {

bool isPlace(const base::Json& item)
{
    // The type test has to come before get_ref, which is only valid on a text.
    const base::Json* name = base::find(item, "name");
    return name && name->is_string() && !name->get_ref<const std::string&>().empty();
}

} // namespace

base::Json pageOf(const net::HttpResponse& response)
{
    if (response.error)
        return base::stringOr(response.error->userInfo, "NSLocalizedDescription", response.error->message);
    const base::Json* results = response.json ? base::find(*response.json, "results") : nullptr;
    if (!response.json || base::stringValue(*response.json, "message") != "ok" || !results
        || !results->is_array())
        return QLLocalizable::localizedString("请求超时...");
    // Records without a usable name are left out, so a page may hold fewer places than were sent;
    // an empty array is still a success.
    base::Json places = base::Json::array();
    for (const auto& item : *results)
        if (isPlace(item))
            places.push_back(item);
    return places;
}

net::HttpTask search(
    const char* path, const base::Json& query, std::function<void(const base::Json& page)> answer)
{
    return NetRequest::requestPlaces(path, query,
        [answer = std::move(answer)](const net::HttpResponse& response) { answer(pageOf(response)); });
}

} // namespace placerequests
