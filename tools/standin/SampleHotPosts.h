#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include <optional>
#include <string>
#include <vector>

namespace standin {

// "lbbs/hot_posts2": the community's hottest posts, in the order hot_posts.json of the sample folder
// names them ({"hot": [post ids]}), paged by "index" and "size" (15 unless given); an index past the
// end answers "not_have" 1. Nullopt for another route.
// The ids hot_posts.json of the sample folder names, in order.
std::vector<std::string> hotPostIds(const std::string& folder);

std::optional<Reply> hotPostsAnswer(const Request& request, const std::string& folder, PostStore& posts);

} // namespace standin
