#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include <optional>

namespace standin {

// The picture channels' two orders: "lbbs/new_bbs_posts2_img" (newest first) and
// "lbbs/hot_bbs_posts2_img" (the most replied first) of channel "id", paged by "begin" and "plen" like
// the channel's other lists, from the same posts (picture_posts.json of the sample folder holds the
// picture channel's own: tall, wide and square pictures, posts without pictures, and pictures whose
// size "img_wh" leaves out). Nullopt for another route.
std::optional<Reply> pictureChannelAnswer(const Request& request, PostStore& posts, const Viewer& viewer);

} // namespace standin
