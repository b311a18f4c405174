#pragma once

#include "discover/entries/HNPFindCellModel.h"
#include "discover/public/TRMSearchTopicModel.h"
#include "models/channels/TRMSearchChannelModel.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MusicInfo;

// The discover pages' requests, each reading its own reply.
namespace discoveractions {

// The discover tab's entries, all of them (the page leaves out those it may not show).
struct FetchEntries {
    using Data = std::vector<HNPFindCellModel>;
    ActionCall call() const;
    static std::optional<std::vector<HNPFindCellModel>> read(const base::Json& reply);
};

// The pictures of the hot-post strip ("ret" non-zero): done carries the reply, which the strip archives.
struct FetchHotPictures {
    using Data = base::Json;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

// A post's sound for the player: done only for a post that has one to play.
struct FetchFmInfo {
    using Data = std::shared_ptr<MusicInfo>;
    std::string postId;
    ActionCall call() const;
    static std::optional<std::shared_ptr<MusicInfo>> read(const base::Json& reply);
};

// The news of the followed channels: the "list" of a done reply, an empty array when it holds none.
struct FetchFollowedNews {
    using Data = base::Json;
    std::string uid;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// The navigation's channels: a done reply without a "list" array is damaged.
struct FetchNavigationChannels {
    using Data = base::Json;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// One search's results. The service answers the search whatever its "ret" says; a section whose count
// is 0 has no results, and a count with an empty list clears them too.
struct SearchResults {
    std::vector<std::shared_ptr<TRMSearchChannelModel>> channels;
    // The channel results as the reply wrote them (an empty array when there are none).
    base::Json channelRecords = base::Json::array();
    std::vector<std::shared_ptr<TRMSearchTopicModel>> topics;
};
struct Search {
    using Data = SearchResults;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    std::string title;
    ActionCall call() const;
    static std::optional<SearchResults> read(const base::Json& reply);
};

} // namespace discoveractions
