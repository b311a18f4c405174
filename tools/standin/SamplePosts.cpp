/*
 * Finds out who is asking, lets the post store answer, and turns a successful reply or praise into
 * a record in the author's message centre. Identity comes from the session id in "s_id", not from
 * a uid the request names. The store has to answer first, because its "ret" tells whether the act
 * took effect.
 */
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

#include <chrono>

namespace standin {

Viewer SampleCommunity::viewerOf(const Request& request) const
{
    Viewer viewer;
    // Guards the sessions and members and is released on return, before postAnswer calls the post
    // store.
    std::lock_guard<std::mutex> lock(mutex_);
    auto session = userBySession_.find(request.param("s_id"));
    if (session == userBySession_.end())
        return viewer;
    viewer.uid = session->second;
    for (const auto& member : members_) {
        if (base::stringValue(member.record, "phone_uid") != viewer.uid)
            continue;
        // Reached only when a member record has the session's uid; otherwise just the uid is
        // filled in, and tellAuthor records nothing for such a viewer.
        viewer.member = true;
        viewer.pm = member.pm;
        viewer.name = base::stringValue(member.record, "user_name");
        viewer.txId = base::longLongValue(member.record, "img_id");
    }
    return viewer;
}

std::optional<Reply> SampleCommunity::postAnswer(const Request& request)
{
    const Viewer viewer = viewerOf(request);
    auto reply = posts_->answer(request, viewer);
    if (reply)
        tellAuthor(request, viewer, *reply);
    return reply;
}

void SampleCommunity::tellAuthor(const Request& request, const Viewer& viewer, const Reply& reply)
{
    const std::string action = request.route();
    const bool replied = action == "lbbs/new_reply_plus";
    // A praise of a reply is not one of the post.
    const bool praised = action == "lbbs/bbs_praise_add" && request.param("praise_kind") != "2";
    if ((!replied && !praised) || !viewer.member)
        return;
    const auto body = base::parseJson(reply.body);
    if (!body || base::intValue(*body, "ret") != 1)
        return;
    // A reply names its post in "post_id", a praise in "support_id".
    const std::string postId = request.param(replied ? "post_id" : "support_id");
    std::string author;
    std::string subject;
    // The callback only copies out what is needed, and the record is added after it has returned.
    // If it finds no author, the empty name ends the work below.
    posts_->withPost(postId, [&](base::Json& record, base::Json&) {
        author = base::stringValue(record, "uid");
        subject = base::stringOr(record, "subject", base::stringOr(record, "title", ""));
    });
    // Nobody is told of their own acts.
    if (author.empty() || author == viewer.uid)
        return;
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                              .count();
    base::Json record = {{"user_name", viewer.name}, {"tx_id", viewer.txId}, {"save_time", now},
        {"title", std::string(replied ? "回复了你的帖子《" : "赞了你的帖子《") + subject + "》"},
        {"msg", replied ? request.param("content") : std::string()},
        {"pv", "http://{{host}}/site/drunmel." + postId + ".html"}, {"content", ""}, {"readed", false}};
    received_.add(
        author, replied ? SampleReceived::Kind::Comment : SampleReceived::Kind::Praise, std::move(record));
}

} // namespace standin
