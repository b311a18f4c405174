/*
 * Builds the discover pages' requests and reads their replies. Each call() fills an ActionCall
 * from the struct's fields and from shared settings, and the matching static read() turns the
 * reply into the struct's Data. The readers differ in what they refuse: where the expected part is
 * missing, some return no value at all and others an empty list.
 */
#include "discover/DiscoverActions.h"

#include "audio/public/MusicManager.h"
#include "models/MapperValues.h"

#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

namespace discoveractions {

ActionCall FetchHotPictures::call() const
{
    return {ApiUrl::imagePost(), {{"s_tvx_kind", base::Bundle::main().infoString("app_kind")}}};
}

namespace {

// A section's results: the mapped list when the reply counts some, else none.
template <typename Model>
std::vector<std::shared_ptr<Model>> resultsOf(
    const base::Json& reply, const char* sizeKey, const char* listKey)
{
    std::vector<std::shared_ptr<Model>> results;
    // The count decides before the list is looked at: with a count of 0 the records in the list
    // are ignored, and a non-zero count without an array also gives none.
    if (base::longLongValue(reply, sizeKey) == 0)
        return results;
    if (const base::Json* list = base::find(reply, listKey); list && list->is_array())
        for (const auto& record : *list)
            results.push_back(Model::modelWithDic(record));
    return results;
}

} // namespace

ActionCall FetchEntries::call() const
{
    return {"", base::Json{{"app_kind", QuilTools::getApp_kind()}},
        ApiUrl::v1BaseWithAction(ApiUrl::getLinkListStr())};
}

std::optional<std::vector<HNPFindCellModel>> FetchEntries::read(const base::Json& reply)
{
    return mapper::listOf<HNPFindCellModel>(reply);
}

ActionCall FetchFmInfo::call() const
{
    const LastPosition& setting = LastPosition::shared();
    return {ApiUrl::seeTopicUrlStr(),
        base::Json{{"post_id", postId}, {"uid", BrintUtil::getUdidStr()}, {"need_pm", "true"},
            {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()},
            {"addr", setting.address}, {"begin", "0"}, {"len", "10"}, {"need_flag", "true"},
            {"need_imgs", "yes"}, {"post_view", "hlink"}}};
}

std::optional<std::shared_ptr<MusicInfo>> FetchFmInfo::read(const base::Json& reply)
{
    auto entry = MusicInfo::fromPostRecord(reply);
    // Nothing is returned for a missing entry or an empty mp3Url, so a caller that gets a value
    // can count on a non-null entry whose mp3Url is filled.
    if (!entry || entry->mp3Url.empty())
        return std::nullopt;
    return entry;
}

ActionCall FetchFollowedNews::call() const
{
    return {ApiUrl::AttentionChannelUrlStr(), base::Json{{"uid", uid}}};
}

std::optional<base::Json> FetchFollowedNews::read(const base::Json& reply)
{
    const base::Json* list = base::find(reply, "list");
    // A reply with no "list" array counts as no news here, unlike in FetchNavigationChannels,
    // which returns no value in that case.
    return list && list->is_array() ? *list : base::Json::array();
}

ActionCall FetchNavigationChannels::call() const
{
    return {ApiUrl::navigationPindaoUrlStr(),
        base::Json{{"s_tvx_kind", base::Bundle::main().infoString("app_kind")}, {"is_self", ""}}};
}

std::optional<base::Json> FetchNavigationChannels::read(const base::Json& reply)
{
    const base::Json* list = base::find(reply, "list");
    if (!list || !list->is_array())
        return std::nullopt;
    return *list;
}

ActionCall Search::call() const
{
    return {ApiUrl::searchTopicAndChannelUrlStr(),
        base::Json{{"app_kind", base::Bundle::main().infoString("app_kind")}, {"title", title}}};
}

std::optional<SearchResults> Search::read(const base::Json& reply)
{
    SearchResults results;
    results.channels = resultsOf<TRMSearchChannelModel>(reply, "kind_size", "kind_list");
    // A non-empty channel list proves that resultsOf found "kind_list" as an array, so this second
    // look-up cannot be null. Without the test, a reply lacking that key would lead to a null
    // dereference.
    if (!results.channels.empty())
        results.channelRecords = *base::find(reply, "kind_list");
    results.topics = resultsOf<TRMSearchTopicModel>(reply, "post_size", "post_list");
    return results;
}

} // namespace discoveractions
