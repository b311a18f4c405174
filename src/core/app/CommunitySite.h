#pragma once

#include <string>

// The community's web site.
class CommunitySite {
public:
    // "http://" + the community site's host + "/".
    static std::string communitySiteBase();
    // The channel record prefetch of one tab address (a community-site channel page) into the reply
    // cache.
    static void prefetchChannelOfTabUrl(const std::string& url);
};
