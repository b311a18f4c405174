#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include <functional>
#include <optional>
#include <string>

namespace standin {

// The recommend and discover tabs of the sample community, over the post store:
//   "lbbs/get_new_hots2"     the recommended posts (hot_posts.json's order), paged by "index" and
//                            "size"; a few are link posts or voice-channel posts; an index past the
//                            end answers "not_have" 1
//   "app/app_main_img_post"  the carousel: four items, three opening a post, one a site page
//   "app/app_link_list"      the discover entries: the activity list, the square, an entry not yet
//                            open, site links (the at-me feeds, a channel, a site page) and two
//                            entries of the post-trading kind (ids 5 and 7)
//   "lbbs/get_acts"          about 20 activity posts in "plist", paged like the recommended ones
// `fill` puts the stand-in's address for "{{host}}". Nullopt for another route.
std::optional<Reply> discoverAnswer(const Request& request, const std::string& folder, PostStore& posts,
    const std::function<void(std::string&)>& fill);

} // namespace standin
