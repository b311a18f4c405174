#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

// A post of a certification channel waiting for approval. Every field is text, as the pending list
// sends it (numbers in decimal).
struct afficheModel {
    std::string post_id;
    std::string subject;
    std::string content;
    std::string bbs_kind;
    std::string kind_img_id;
    std::string user_name;
    std::string tx_id;
    std::string user_level;
    std::string verified;

    // One key per field; a value that is not text or a number reads empty.
    static afficheModel modelWithDict(const base::Json& dict);
    // The object items of the reply's "list", in order; none when it is not a list.
    static std::vector<afficheModel> modelsWithReply(const base::Json& reply);
};
