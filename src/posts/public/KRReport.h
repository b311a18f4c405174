#pragma once

#include "posts/public/KRActRequest.h"

#include <string>

// Reporting a post; only a logged-in member can.
class KRReport {
public:
    // "lbbs/bbs_act_add" with "op" "1", the action collecting shares.
    static net::HttpTask reportWithKindId(const std::string& kindId, const std::string& getReportUid,
        const std::string& reportUid, int reportKind, const std::string& reason,
        KRActCompleted completed = {});
    // Whether the member reported it: "lbbs/get_user_acts", decided by "isReport"; no login check.
    static net::HttpTask isReportWithKindId(
        const std::string& kindId, const std::string& reportUid, int reportKind, KRActCompleted completed);

    static net::HttpTask reportWithParameters(const base::Json& parameters, KRActCompleted completed);
    static net::HttpTask isReportWithParameters(const base::Json& parameters, KRActCompleted completed);
};
