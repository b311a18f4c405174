// Any bytes as the certification pages' replies: the reply and every item of its "list" read as an
// application, a certification channel and a pending post. Fields hold only what came as text or number.
#include "channeladmin/public/afficheModel.h"
#include "models/certification/KRVAuthPindaoListModel.h"
#include "models/certification/applyModel.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_certification_models {

namespace {

// Parses the input once and hands the same JSON value to three model readers, trapping when an
// application field breaks its rule. Applications go through readApplication, first for the reply
// itself and then for each item of its list; channels and posts are read from the whole reply.
// Sizes and low bits are added to this volatile sink, so the compiler has to keep the reads.
volatile size_t sink;

void checkScalar(const base::Json& value)
{
    // Booleans, arrays and objects trap here, since is_number() covers integers and floats but not
    // true or false.
    if (!value.is_null() && !value.is_string() && !value.is_number())
        __builtin_trap();
}

void readApplication(const base::Json& dict)
{
    const auto model = applyModel::modelWithdict(dict);
    for (const base::Json* field : {&model->subject, &model->uid, &model->tx_id, &model->post_id,
             &model->content, &model->creat_time, &model->creat_time_i, &model->user_name, &model->user_level,
             &model->verified, &model->reason, &model->auth_status})
        checkScalar(*field);
    // Without the key the time has to stay 0; when the key is present, its value goes unchecked.
    if (!base::has(dict, "auth_time") && model->auth_time != 0)
        __builtin_trap();
    sink = sink + model->reasonText().size() + static_cast<size_t>(model->auth_time & 1)
        + static_cast<size_t>(base::intValue(model->auth_status) & 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const base::Json reply
        = base::Json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (reply.is_discarded())
        return 0;

    readApplication(reply);
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list)
            readApplication(item);

    for (const auto& channel : KRVAuthPindaoListModel::modelsWithReply(reply))
        sink = sink + channel.bbs_kind.size() + channel.etc0.size()
            + static_cast<size_t>(channel.k_status & 1);
    for (const auto& post : afficheModel::modelsWithReply(reply))
        sink = sink + post.post_id.size() + post.subject.size() + post.content.size() + post.user_name.size()
            + post.tx_id.size() + post.verified.size();
    return 0;
}

} // namespace fuzz_certification_models
