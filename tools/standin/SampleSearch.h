#pragma once

#include "standin/PostStore.h"
#include "standin/SampleChannels.h"
#include "standin/StandinServer.h"

#include <optional>
#include <string>

namespace standin {

// The search of channels and topics by one word ("title", matched exactly as a part of the text):
//   "app/app_search"     the channels whose name holds it as "kind_list" records, the posts whose title
//                        or text holds it as "post_list" records, at most 10 of each, newest posts
//                        first; "kind_size" and "post_size" count every match. An empty title finds
//                        nothing.
//   "lbbs/post_search2"  the same posts paged by "begin" and "plen" (10 when missing, at most 50).
// A topic record carries the post's list fields, its site address as "topicUrl" and its mark as
// "tj_flag": bits 1 (top) and 2 (elite) of the post's flags, unless search.json of the sample folder
// ({"tj_flag": {post id: flag}}) names another.
std::optional<Reply> searchAnswer(
    const Request& request, const SampleChannels& channels, PostStore& posts, const std::string& folder);

} // namespace standin
