#pragma once

#include "posts/public/KRActRequest.h"

#include <string>

// Collecting a post (kind 1) or a reply (kind 2); only a logged-in member can collect or cancel.
class KRCollection {
public:
    // "lbbs/bbs_act_add" with "op" "0".
    static net::HttpTask collectionWithKindId(const std::string& kindId, const std::string& getCollectionUid,
        const std::string& collectionUid, int collectionKind, KRActCompleted completed = {});
    // "lbbs/bbs_act_del", also with "op" "0".
    static net::HttpTask cancelCollectionWithKindId(const std::string& kindId,
        const std::string& collectionUid, int collectionKind, KRActCompleted completed = {});
    // Whether the member collected it: "lbbs/get_user_acts", decided by "isCollect"; no login check.
    static net::HttpTask isCollectionWithKindId(const std::string& kindId, const std::string& collectionUid,
        int collectionKind, KRActCompleted completed);

    static net::HttpTask collectionWithParameters(const base::Json& parameters, KRActCompleted completed);
    static net::HttpTask cancelCollectionWithParameters(
        const base::Json& parameters, KRActCompleted completed);
    static net::HttpTask isCollectionWithParameters(const base::Json& parameters, KRActCompleted completed);
};
