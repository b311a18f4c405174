#pragma once

#include "postpage/public/KRActRequest.h"

#include <string>

// Praising a post (kind 1) or a reply (kind 2). No login is needed; the service judges repeats.
class KRPraise {
public:
    // "lbbs/bbs_praise_add" with the member's last known place and coordinates.
    static net::HttpTask praiseWithKindId(const std::string& kindId, const std::string& getPraiseUid,
        const std::string& praisedUid, int praiseKind, KRActCompleted completed = {});
    // Sends `parameters` as they are; a transport failure gives the empty message.
    static net::HttpTask praiseWithParameters(const base::Json& parameters, KRActCompleted completed);
};
