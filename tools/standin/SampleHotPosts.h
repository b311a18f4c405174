#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include <optional>
#include <string>

namespace standin {

// "lbbs/hot_posts2": the community's hottest posts, in the order hot_posts.json of the sample folder
// names them ({"hot": [post ids]}), paged by "index" and "size" (15 unless given); an index past the
// end answers "not_have" 1. Nullopt for another route.
std::optional<Reply> hotPostsAnswer(const Request& request, const std::string& folder, PostStore& posts);

} // namespace standin
