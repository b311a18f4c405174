#pragma once

#include "base/Json.h"
#include "standin/MemberLevels.h"
#include "standin/StandinServer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

// Who asks: the member (or registered device) whose session the request carries in "s_id".
struct Viewer {
    std::string uid; // "" without a session we issued
    bool member = false; // logged in as one of the community's members
    long long pm = -1; // authority in the channels: 0 creator, 1 super manager, 2 manager
    std::string name;
    long long txId = 0;
};

// Puts "file_name_<id>", "file_type_<id>", "file_md5_<id>" and "file_size_<id>" of the sample file at
// `path` under files/ into `info`, the way posts describe their attachments; false when it cannot be read.
bool addFileInfo(base::Json& info, const std::string& folder, const std::string& id, const std::string& path,
    const std::string& name);

// A file a member uploaded, as a post's file tag finds it: its name, bytes, MD5 and the path that
// serves it.
struct UploadedFile {
    std::string name;
    long long size = 0;
    std::string md5;
    std::string path;
};

// The sample community's posts, their replies and sub-replies, kept for the life of the stand-in.
//   actions/lbbs__new_posts_action2.json  the older posts, as the newest-post list carries them
//   posts/<post id>.json                  one post each: {"post": the record, "page": the post page's
//                                         fields ("k_status", "auth_status", "voice_channel",
//                                         "slide_post", "post_view"), "replies": [...] (else made from
//                                         the record's "reply_num"), "attachments": [{"id", "path"
//                                         under files/, "name"}], "buyers", "praisers": [uid],
//                                         "viewer_groups": {uid: [certification tags]}}
//   channel_posts.json                    {"posts": [...]}, more posts of that form, for the channel homes
//   picture_posts.json                    the same for the picture channels (SamplePictures.h)
// A channel's lists ("id"): "lbbs/new_bbs_posts2" newest first, "lbbs/new_bbs_posts" by the latest
// reply, "lbbs/hot_bbs_posts2" the most replied first; all paged by "begin" and "plen", and a begin past
// the end answers "ret" 0 with "not_have" 1. "lbbs/bbs_tag_post2" with "tag" 1 gives the pinned posts
// (bit 1 of "post_flag") of "kind_id".
// Both lists and the post page read the same posts, so counts agree everywhere. Replies without data
// are made from the post id: the same post always gets the same replies.
class PostStore {
public:
    // `folder` is the sample folder; `fill` puts the stand-in's address for "{{host}}" (known only once
    // the server listens, so the posts are read on first use). `pmOf` gives a member's authority.
    // `bought` answers whether a member paid for a post through the wallet.
    using BoughtQuery = std::function<bool(const std::string& uid, const std::string& postId)>;
    PostStore(std::string folder, std::function<void(std::string&)> fill,
        std::map<std::string, long long> pmByMember, BoughtQuery bought = {});

    // The answer to a post action, or nullopt for another route.
    std::optional<Reply> answer(const Request& request, const Viewer& viewer);
    // Who praised the post, as post records ("uid", with "user_name" and "tx_id" when known), in uid
    // order from `begin`, at most `size`; nullopt for an unknown post.
    std::optional<base::Json> praisers(const std::string& postId, size_t begin, size_t size);
    // A channel as its posts show it: "kind_id", "kind_name", "img_id", "k_status" and "theme_cnt";
    // nullopt when no post is in it.
    std::optional<base::Json> channel(const std::string& channelId);
    // How many posts a channel's lists hold, and how many of them were written since `dayStart`.
    struct PostCounts {
        long long total = 0;
        long long today = 0;
    };
    PostCounts counts(const std::string& channelId, long long dayStart);
    // When the day of `time` began on the community's clock (China Standard Time), in seconds.
    static long long dayStartOf(long long time);
    // The newest post of a channel as the lists carry it; nullopt when no post is in it.
    std::optional<base::Json> newestPost(const std::string& channelId);
    // Every channel that holds a post, as `channel` gives it, in the order of their newest posts.
    std::vector<base::Json> channels();
    // Keeps a post a member wrote in this run, first in every list that goes newest first. `record` is
    // the post as lists carry it with its whole text in "content"; "post_id" is given here (above every
    // other post's), "img_wh" gains the sizes of the sample's pictures its text names, and the author's
    // "user_level" is the one the sample knows. `page` holds its post-page fields. Returns the post id.
    std::string publish(base::Json record, base::Json page);
    // Forgets a post, its replies and acts; false when there is no such post.
    bool removePost(const std::string& id);
    // The list records of the posts `ids` names, in that order; an id it does not hold is skipped.
    base::Json listRecords(const std::vector<std::string>& ids);
    // Every post's id, newest first.
    std::vector<std::string> postIds();
    // A post as a channel's post template (SampleChannels.h): its title, whole text, voice clip and
    // attachments; nullopt when there is no such post.
    std::optional<base::Json> asTemplate(const std::string& id);
    // Runs `change` on a post's record and its post-page fields under the store's lock; false when
    // there is no such post.
    bool withPost(
        const std::string& id, const std::function<void(base::Json& record, base::Json& page)>& change);
    // Where the files members upload are found: a post's "[file:<id>:...]" tags describe them in its
    // "file_info", and "upload/get_signa" gives their address. Set before the server answers.
    using UploadedFiles = std::function<std::optional<UploadedFile>(const std::string& id)>;
    void setUploadedFiles(UploadedFiles files) { uploadedFiles_ = std::move(files); }
    // The members' levels: every post and reply of a member carries the one level. Set before the
    // server answers.
    void setLevels(std::shared_ptr<const MemberLevels> levels) { levels_ = std::move(levels); }

private:
    struct SubReply {
        long long id = 0;
        std::string uid;
        std::string name;
        long long txId = 0;
        std::string content;
        long long time = 0;
    };
    struct StoredReply {
        long long id = 0;
        std::string uid;
        std::string name;
        long long txId = 0;
        int level = 0;
        long long pm = -1;
        std::string content;
        long long time = 0;
        long long layer = 0;
        base::Json imageSizes; // "img_wh"
        std::string voiceId; // "xid", with "xlen", when a voice clip goes with the reply
        std::string voiceLength;
        long long praiseBase = 0;
        std::set<std::string> praisers;
        std::set<std::string> collectors;
        std::vector<SubReply> subs;
    };
    struct Attachment {
        std::string id;
        std::string path; // under files/
        std::string name;
    };
    struct StoredPost {
        base::Json record;
        bool wholeText = false;
        base::Json page;
        std::vector<StoredReply> replies; // oldest first
        bool repliesMade = false;
        long long nextLayer = 1;
        std::vector<Attachment> attachments;
        std::set<std::string> buyers;
        std::set<std::string> praisers;
        std::map<std::string, long long> praiseTimes; // when the praises of this run were made
        long long praiseBase = 0;
        std::set<std::string> collectors;
        std::set<std::string> reporters;
        base::Json viewerGroups;
        long long repliedAt = 0; // the count of replies written in this run at its latest; 0 for none
    };
    struct Author {
        std::string uid;
        std::string name;
        long long txId = 0;
        int level = 0;
    };

    void load();
    // `wholeText`: the record's "content" is the post's whole text, which lists leave out.
    void addPost(base::Json record, const base::Json& data, bool wholeText);
    StoredPost* post(const std::string& id);
    // The post holding a reply, and the reply's index in it.
    std::pair<StoredPost*, size_t> replyById(long long id);
    void makeReplies(StoredPost& post);
    long long pmOf(const std::string& uid) const;
    // "img_wh" of the sample pictures a text's "[img:id]" tags name.
    base::Json sizesOf(const std::string& content) const;

    // The post lists: the newest, and a channel's ("id") newest topics, latest replies and hottest.
    base::Json list(const Request& request);
    // A channel's ("kind_id") pinned posts, newest first.
    base::Json pinned(const Request& request) const;
    // When the post was last replied to or answered, or else written.
    static long long lastActivity(const StoredPost& post);
    base::Json postInfo(const Request& request, const Viewer& viewer);
    base::Json replyPage(const Request& request, const Viewer& viewer, bool newestFirst);
    base::Json replyJson(const StoredPost& post, const StoredReply& reply, const Viewer& viewer) const;
    base::Json pageOf(StoredPost& post, long begin, long length, bool newestFirst, const Viewer& viewer);
    base::Json listRecord(const StoredPost& post) const;
    base::Json addReply(const Request& request, const Viewer& viewer);
    base::Json addSubReply(const Request& request, const Viewer& viewer);
    base::Json deleteReply(const Request& request, const Viewer& viewer);
    base::Json praise(const Request& request, const Viewer& viewer, bool add);
    base::Json act(const Request& request, const Viewer& viewer, bool add);
    base::Json userActs(const Request& request, const Viewer& viewer);
    // The member's collected posts ("lbbs/bbs_acts"), newest first, by "index" and "size".
    base::Json collections(const Request& request, const Viewer& viewer);
    base::Json downloadKey(const Request& request, const Viewer& viewer);

    std::string folder_;
    std::function<void(std::string&)> fill_;
    std::map<std::string, long long> pmByMember_;
    BoughtQuery bought_;
    UploadedFiles uploadedFiles_;
    std::mutex mutex_;
    std::shared_ptr<const MemberLevels> levels_ = std::make_shared<MemberLevels>();
    bool loaded_ = false;
    std::vector<StoredPost> posts_; // newest first
    std::vector<Author> authors_; // who writes the made replies
    std::map<std::string, Author> people_; // names of the members who acted, by uid
    std::map<std::string, std::pair<int, int>> pictureSizes_; // sample picture id → pixels
    long long nextId_ = 1000000000000000; // above every made reply and sub-reply id
    long long repliesMade_ = 0; // replies and answers written in this run
    long long nextPostId_ = 0; // for posts written in this run; 0 until the first
    struct Collection {
        std::string uid;
        std::string postId;
        long long time = 0;
    };
    std::vector<Collection> collections_; // posts collected, oldest first (collections.json, then this run)
};

} // namespace standin
