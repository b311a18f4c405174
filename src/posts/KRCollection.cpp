/*
 * Collects a post, cancels that, or asks whether it is collected. The methods taking ids build the
 * parameters and pass them to their counterparts taking parameters, which choose the address,
 * deciding key and texts for KRActRequest. Collecting and cancelling require a login; the question
 * is sent without that check.
 */
#include "posts/public/KRCollection.h"

#include "core/net/ApiUrl.h"

net::HttpTask KRCollection::collectionWithKindId(const std::string& kindId,
    const std::string& getCollectionUid, const std::string& collectionUid, int collectionKind,
    KRActCompleted completed)
{
    // op "0" is what sets collecting apart from reporting, which sends "1" to the same address.
    const base::Json parameters = {{"post_id", kindId}, {"owner_uid", getCollectionUid},
        {"uid", collectionUid}, {"op", "0"}, {"reason", ""}, {"act_kind", std::to_string(collectionKind)}};
    return collectionWithParameters(parameters, std::move(completed));
}

net::HttpTask KRCollection::cancelCollectionWithKindId(
    const std::string& kindId, const std::string& collectionUid, int collectionKind, KRActCompleted completed)
{
    // Unlike collecting, a cancel names neither the post's owner nor a reason.
    const base::Json parameters = {{"post_id", kindId}, {"uid", collectionUid}, {"op", "0"},
        {"act_kind", std::to_string(collectionKind)}};
    return cancelCollectionWithParameters(parameters, std::move(completed));
}

net::HttpTask KRCollection::isCollectionWithKindId(
    const std::string& kindId, const std::string& collectionUid, int collectionKind, KRActCompleted completed)
{
    return isCollectionWithParameters(
        KRActRequest::questionParameters(kindId, collectionUid, collectionKind), std::move(completed));
}

// Callers with parameters of their own must include op, since the address also takes reports.
net::HttpTask KRCollection::collectionWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    return KRActRequest::sendLoggedIn(ApiUrl::collectionAndReportPostUrlStr(), parameters, "ret",
        "收藏失败！", "请登录后再收藏！", std::move(completed));
}

net::HttpTask KRCollection::cancelCollectionWithParameters(
    const base::Json& parameters, KRActCompleted completed)
{
    return KRActRequest::sendLoggedIn(ApiUrl::cancelCollectionUrlStr(), parameters, "ret", "取消收藏失败！",
        "请登录后再取消收藏！", std::move(completed));
}

net::HttpTask KRCollection::isCollectionWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    // Praise and report questions go to the same address, so the key isCollect selects the answer.
    return KRActRequest::ask(parameters, "isCollect", std::move(completed));
}
