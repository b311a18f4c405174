#pragma once

#include "posts/public/KRActRequest.h"

#include <string>

// Praising a post (kind 1) or a reply (kind 2). No login is needed; the service judges repeats.
class KRPraise {
public:
    // "lbbs/bbs_praise_add" with the member's last known place and coordinates.
    static net::HttpTask praiseWithKindId(const std::string& kindId, const std::string& getPraiseUid,
        const std::string& praisedUid, int praiseKind, KRActCompleted completed = {});
    // "lbbs/bbs_praise_del".
    static net::HttpTask cancelPraiseWithKindId(const std::string& kindId, const std::string& getPraiseUid,
        const std::string& praisedUid, int praiseKind, KRActCompleted completed = {});
    // Whether the member praised it: "lbbs/get_user_acts", decided by "isSupport".
    static net::HttpTask isPraiseWithKindId(
        const std::string& kindId, const std::string& praisedUid, int praiseKind, KRActCompleted completed);

    // Each sends `parameters` as they are; a transport failure gives the empty message for the praise
    // and its cancel, "查询失败！" for the question.
    static net::HttpTask praiseWithParameters(const base::Json& parameters, KRActCompleted completed);
    static net::HttpTask cancelPraiseWithParameters(const base::Json& parameters, KRActCompleted completed);
    static net::HttpTask isPraiseWithParameters(const base::Json& parameters, KRActCompleted completed);
};
