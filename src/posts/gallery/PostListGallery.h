#pragma once

#include <string>

// The post rows that no tab of the sample community shows: one channel's newest posts in post-bar and
// in channel-home rows, and the recommend tab's post-bar rows, as the pages of a pager. Opened by name
// from the tour.
namespace PostListGallery {

inline constexpr const char* kScreenName = "PostListGallery";
void registerScreens();

} // namespace PostListGallery
