#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include <optional>

namespace standin {

// "lbbs/new_posts_imgs": the newest posts of every channel whose "img_list" names a picture, paged by
// "begin" and "plen" (10 unless given); a begin past the end answers "not_have" 1. Nullopt for
// another route.
std::optional<Reply> picturePostsAnswer(const Request& request, PostStore& posts);

} // namespace standin
