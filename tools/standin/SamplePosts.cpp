#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

namespace standin {

Viewer SampleCommunity::viewerOf(const Request& request) const
{
    Viewer viewer;
    std::lock_guard<std::mutex> lock(mutex_);
    auto session = userBySession_.find(request.param("s_id"));
    if (session == userBySession_.end())
        return viewer;
    viewer.uid = session->second;
    for (const auto& member : members_) {
        if (base::stringValue(member.record, "phone_uid") != viewer.uid)
            continue;
        viewer.member = true;
        viewer.pm = member.pm;
        viewer.name = base::stringValue(member.record, "user_name");
        viewer.txId = base::longLongValue(member.record, "img_id");
    }
    return viewer;
}

std::optional<Reply> SampleCommunity::postAnswer(const Request& request)
{
    return posts_->answer(request, viewerOf(request));
}

} // namespace standin
