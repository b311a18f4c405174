/*
 * Reports a post with a reason, or asks whether the user has reported it. Parameters built from
 * the ids go on to KRActRequest; reporting requires a login, asking does not check for one.
 */
#include "posts/public/KRReport.h"

#include "core/net/ApiUrl.h"

net::HttpTask KRReport::reportWithKindId(const std::string& kindId, const std::string& getReportUid,
    const std::string& reportUid, int reportKind, const std::string& reason, KRActCompleted completed)
{
    // op "1" marks a report at the address that collecting shares, so it must not be dropped or
    // changed.
    const base::Json parameters = {{"post_id", kindId}, {"owner_uid", getReportUid}, {"uid", reportUid},
        {"op", "1"}, {"reason", reason}, {"act_kind", std::to_string(reportKind)}};
    return reportWithParameters(parameters, std::move(completed));
}

net::HttpTask KRReport::isReportWithKindId(
    const std::string& kindId, const std::string& reportUid, int reportKind, KRActCompleted completed)
{
    return isReportWithParameters(
        KRActRequest::questionParameters(kindId, reportUid, reportKind), std::move(completed));
}

net::HttpTask KRReport::reportWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    return KRActRequest::sendLoggedIn(ApiUrl::collectionAndReportPostUrlStr(), parameters, "ret",
        "举报失败！", "请登录后再举报！", std::move(completed));
}

net::HttpTask KRReport::isReportWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    // True when isReport in the reply is not zero.
    return KRActRequest::ask(parameters, "isReport", std::move(completed));
}
