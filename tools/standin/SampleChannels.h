#pragma once

#include "base/Json.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// The sample community's channels and what each member follows, from channels.json:
//   "classes":  [{"class_id", "class_name"}]       the categories, in the order the browser shows them
//   "channels": [record]                            "id", "kind" (the name), "desc", "img_id",
//                                                   "class_id", "k_status", "kind_auth", "uid" (the
//                                                   creator), "user_num", "post_num", "cur_post_num",
//                                                   "reply_num", "create_time", optional "fansList"
//                                                   ({"uid", "name", "tx_id"}), optional "addr", "tips",
//                                                   "gps_lat", "gps_lng", "label_name", "label_color"
//   "followed": {uid: {"ver", "record"}}            the followed-channel record a member starts with
//   "templates": {channel id: template}             the post template a channel's new posts start from:
//                                                   "title", "content", optional "xkind", "xid", "xlen"
//                                                   (a voice clip) and "attachments" [{"id", "path"
//                                                   under files/, "name"}]
// A record goes out with "kind_id", "kind_name", "class_name" and "today_num" added, the names other
// replies read; its "user_num" and "fansList" are set from the fans its fans page lists, and its post
// counts ("post_num", "cur_post_num", "today_num") from the posts its lists hold, once a counter is set.
// Followed records change as members save theirs and last as long as the stand-in.
class SampleChannels {
public:
    void load(const base::Json& sample);

    // [{"class_id", "class_name"}]
    base::Json classes() const;
    // The records of a category's channels ("" for every channel), in file order; nullopt for a
    // category there is not.
    std::optional<std::vector<base::Json>> channelsOf(const std::string& classId) const;
    std::optional<base::Json> channel(const std::string& id) const;
    // The ids of the channels `uid` created.
    std::vector<std::string> createdBy(const std::string& uid) const;

    struct Followed {
        long long version = 0; // 0 before the member's first save
        base::Json record; // {"ret", "list"}; null when the member has none
    };
    Followed followed(const std::string& uid) const;
    // Replaces the member's record by {"ret": "1", "list": list} and returns its new version.
    long long save(const std::string& uid, base::Json list);

    // Keeps a new channel (under review) made of `fields` by `uid`; returns its id.
    std::string create(const std::string& uid, const base::Json& fields);
    // Changes name, description, icon, posting power and certification label of channel `id` from
    // `fields` (the keys it holds); false for a channel there is not.
    bool edit(const std::string& id, const base::Json& fields);

    // The channel's fans count ("user_num") becomes the number of `fans`, the members its fans page
    // lists, and its fans' pictures ("fansList") those of the first five; false for a channel there is
    // not.
    bool setFans(const std::string& id, const std::vector<base::Json>& fans);

    // How many posts a channel's lists hold in all and written today. Set before the server answers.
    struct PostCounts {
        long long total = 0;
        long long today = 0;
    };
    using PostCounter = std::function<PostCounts(const std::string& id)>;
    void setPostCounter(PostCounter counter) { postCounter_ = std::move(counter); }

    // The post template of a channel; nullopt for a channel without one.
    std::optional<base::Json> postTemplate(const std::string& id) const;
    void setPostTemplate(const std::string& id, base::Json form);

private:
    base::Json record(const base::Json& stored) const;
    // Puts the counter's post counts into a record; called outside the channels' lock, since the
    // counter reads the posts.
    void countPosts(base::Json& record) const;

    base::Json classes_ = base::Json::array();
    mutable std::mutex channelsMutex_; // guards channels_: members create and edit channels
    std::vector<base::Json> channels_;
    mutable std::mutex mutex_; // guards followed_ and templates_
    std::map<std::string, Followed> followed_;
    std::map<std::string, base::Json> templates_;
    PostCounter postCounter_;
};

} // namespace standin
