#pragma once

#include "standin/SampleWallet.h"
#include "standin/StandinServer.h"

#include "base/Json.h"

#include <optional>

namespace standin {

// A post's visitors ("lbbs/post_visitors") and buyers ("lbbs/post_pay_list"), paged by "begin" and
// "plen". From visitors.json: {"visitors": {post id: [record]}, "buyers": {post id: [record]}}, each
// record as the list carries it ("uid", "name", "tx_id", "user_level", "title", "save_time"). The
// buyers who paid through the wallet come first, newest first.
class SampleVisitors {
public:
    void load(const base::Json& sample);
    std::optional<Reply> answer(const Request& request, const SampleWallet& wallet) const;

private:
    base::Json visitors_ = base::Json::object();
    base::Json buyers_ = base::Json::object();
};

} // namespace standin
