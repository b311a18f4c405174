#pragma once

#include "standin/PostStore.h"
#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"
#include "standin/UploadStore.h"

#include <optional>

namespace standin {

// "lbbs/new_post_plus", a form POST or, from the picture composer, a GET with the same fields in its query
// and the channel's kind bits "k_status" as the client saw them (ignored: the channel's own kind decides):
// a member's new post in channel "kind_id" with "subject", "content"
// (the post text with its picture, file and voice tags), the place "addr", "nm_post" "yes" to post
// anonymously (shown under the anonymous name, still the member's), and what paid and voice posts add
// ("simple", "pay_value", "img_ids" and "post_num"; "xkind", "xid", "xlen"; a voice post, "xkind" "audio"
// with "xid" empty, names the clip of its text's last "[yy:<id>:<length>]" tag, which a music channel's
// list also shows). In a paid channel readers who have not bought the post see "simple" with the
// "img_ids" pictures; "pay_value" stays the decimal text. The author is the member of the session the
// request carries, never a field of the request. The post goes into `posts` with the channel's name and kind from
// `channels` and the sizes of its pictures (the sample's, or those members uploaded to `uploads`); a
// certification channel's post awaits review. Answers {"ret": 1, "post_id", "point", "exp"}; "ret" 0 with a
// "msg" without a session we issued, without a member's, without a subject, or without a channel the sample
// has. Nullopt for another route.
std::optional<Reply> newPostAnswer(const Request& request, const Viewer& viewer,
    const SampleChannels& channels, PostStore& posts, const UploadStore& uploads);

// "lbbs/edit_post_plus", a form POST: the post "post_id" gets "subject" and "content" (and with them its
// preview, pictures and counts) when the session's member is its author; the author is whom the session
// names, never "uid" or "user_id". Answers {"ret": 1, "msg"}; "ret" 0 with a "msg" without a session we
// issued, without a member's, for a post that is not there, for someone else's post or without a subject.
// Nullopt for another route.
std::optional<Reply> editPostAnswer(const Request& request, const Viewer& viewer, PostStore& posts,
    const UploadStore& uploads);

} // namespace standin
