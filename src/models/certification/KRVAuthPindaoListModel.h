#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

// One channel of a member's certification-channel list.
struct KRVAuthPindaoListModel {
    long long kind_id = 0;
    std::string bbs_kind;
    long long img_id = 0;
    long long create_uid = 0;
    // The creation time in the service's two forms.
    long long create_time = 0;
    long long create_time_i = 0;
    std::string etc0;
    long long k_status = 0;

    // One key per field; a value of the wrong kind, or an item that is not a dictionary, reads empty.
    static KRVAuthPindaoListModel modelWithDict(const base::Json& dict);
    // The object items of the reply's "list", in order; none when it is not a list.
    static std::vector<KRVAuthPindaoListModel> modelsWithReply(const base::Json& reply);
};
