/*
 * Turns JSON dictionaries into HTTP parameters and sorts each finished request into one of two
 * callbacks. The reply's "ret" plays no part in the sorting: a parsed reply reaches the success
 * callback even when the service refused, so a caller who cares has to ask succeeded() itself.
 */
#include "core/net/NetRequestCommon.h"

#include "core/net/ReplyMessage.h"
#include "core/store/SQLDataBase.h"

#include "base/JsonValue.h"
#include "net/HttpClient.h"

namespace NetRequestCommon {

net::HttpParams toParams(const base::Json& dictionary)
{
    net::HttpParams params;
    params.reserve(dictionary.size());
    for (const auto& [key, value] : dictionary.items())
        params.emplace_back(key, base::stringValue(value));
    return params;
}

void merge(base::Json& into, const base::Json& parameters)
{
    if (!parameters.is_object())
        return;
    for (const auto& [key, value] : parameters.items())
        into[key] = value;
}

SessionFields sessionFields()
{
    // Holding the pointer keeps one session object alive for both reads, so the two fields belong
    // together.
    std::shared_ptr<const base::Json> session = SQLDataBase::session();
    return {base::stringOr(*session, "session_id", ""), base::stringOr(*session, "phone_uid", "0")};
}

net::HttpTask send(net::HttpRequest request, Success success, Failure failure,
    std::function<void(const base::Json& reply)> check)
{
    request.parseJson = true;
    return net::HttpClient::shared().send(std::move(request),
        [check = std::move(check), success = std::move(success), failure = std::move(failure)](
            const net::HttpResponse& response) {
            if (response.ok() && response.json) {
                // The check runs first, so its work on the reply is done before the success block
                // sees it.
                if (check)
                    check(*response.json);
                if (success)
                    success(*response.json);
                return;
            }
            if (failure)
                failure(response.error.value_or(net::HttpError{net::HttpErrorCode::NotJson}));
        });
}

bool succeeded(const base::Json& reply)
{
    return retOf(reply) >= 1;
}

} // namespace NetRequestCommon
