#pragma once

#include "standin/MemberLevels.h"
#include "standin/PostStore.h"
#include "standin/SampleAttachmentUploads.h"
#include "standin/SampleAudioStore.h"
#include "standin/SampleChannels.h"
#include "standin/SampleMessages.h"
#include "standin/SampleNotices.h"
#include "standin/SamplePeople.h"
#include "standin/SampleReceived.h"
#include "standin/SampleStores.h"
#include "standin/SampleVisitors.h"
#include "standin/SampleWallet.h"
#include "standin/StandinServer.h"
#include "standin/UploadStore.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

// The bytes of a sample file; nullopt when it is not a readable regular file.
std::optional<std::string> readFile(const std::filesystem::path& path);

// The sample community that `./run` talks to. A folder of fixtures:
//   actions/<action, "/" written "__">.json  reply body of an API action ("comm__get_udid_info.json")
//   paths/<path, "/" written "__">.json      reply body of another service's path ("wallet__user__info.json")
//   files/<path>                             bytes served at that path, with ranges ("files/img/a.jpg");
//                                            ".html" pages get "{{host}}" filled in like fixtures
//   channels.json                            the categories, channels and followed channels
//                                            (SampleChannels.h)
//   members.json                             {"members": [...]}, each the record a login stores (no
//                                            session) with its "password", permission "pm" and
//                                            the "kind_ids" of the channels it manages;
//                                            "web_accounts": [{"user", "password", "phone_uid"}]
//                                            for the web-site login. Their ids renew sessions
//                                            like devices', with their "safe_md5".
// A reply the service sends as text/html (JSON text all the same) is a ".html" file in place of ".json".
// The site's grade pages and the picture viewer's samples are made, not read (SampleSite.h).
// Posts, their replies and the acts on them come from the post store (PostStore.h): the newest-post
// lists ("lbbs/new_posts_action2", and a channel's three orders and pinned posts) page through it by
// "begin" and "plen"; a begin past the end answers "not_have" 1.
// Members' new posts ("lbbs/new_post_plus", SampleNewPost.h) join it, first in the lists.
// Device registration, session renewal and the accounts (login, registration, SMS codes, password
// and profile changes) keep state, so they are answered here; their fixtures, when
// present, give the other fields of the reply.
class SampleCommunity {
public:
    // Fixtures name the stand-in's own address as "{{host}}"; `hostPort` gives it when they are read
    // (the port is known only once the server listens).
    SampleCommunity(std::string folder, std::function<std::string()> hostPort);

    // The sample's answer, or nullopt when it has none.
    std::optional<Reply> answer(const Request& request);
    // The phone_uid whose current session the request carries in "s_id"; "" for none we issued.
    std::string sessionUser(const Request& request) const;
    // The wallet's balances, orders, purchases and rewards.
    const SampleWallet& wallet() const { return wallet_; }
    // A post's and a channel's visitors, and the mutes managers gave.
    const SampleVisitors& visitors() const { return visitors_; }
    // The attachment files members upload.
    const AttachmentUploadStore& attachments() const { return attachments_; }

private:
    struct Member {
        base::Json record; // what a login stores, without the session
        std::string passwordMd5;
        long long pm = -1;
        std::vector<std::string> kindIds; // the channels the member manages
        base::Json me = base::Json::object(); // the me tab's profile: grade, experience, tags
    };
    struct WebAccount {
        std::string user;
        std::string password;
        std::string phoneUid;
    };

    Reply registerDevice(const Request& request);
    Reply renewSession(const Request& request);
    std::optional<base::Json> fixture(const std::string& subfolder, const std::string& route) const;
    std::optional<Reply> fixtureReply(const std::string& subfolder, const std::string& route) const;
    std::optional<Reply> file(const Request& request) const;
    // Issues a fresh session for `phoneUid`, ending its previous one. Caller holds mutex_.
    std::string issueSession(const std::string& phoneUid);

    // Post lists, the post page and the acts on posts and replies; nullopt for another route.
    std::optional<Reply> postAnswer(const Request& request);
    // The member or device of the request's "s_id".
    Viewer viewerOf(const Request& request) const;

    // Sharing a post and its praisers (SampleSharing.cpp); nullopt for another route.
    std::optional<Reply> sharingAnswer(const Request& request);
    // Categories, channel records, the member's permission and followed channels (SampleChannels.cpp);
    // nullopt for another route.
    std::optional<Reply> channelAnswer(const Request& request);

    // Accounts (SampleAccounts.cpp); nullopt for a route that is not an account's.
    std::optional<Reply> accountAnswer(const Request& request);
    // The me tab's member profile, "c/get_user_info" (SampleMe.cpp); nullopt for another route.
    std::optional<Reply> meAnswer(const Request& request);
    void loadMembers(const base::Json& sample);
    // Caller holds mutex_.
    Member* memberByAccount(const std::string& account);
    Reply loginReply(Member& member);
    Reply registration(const base::Json& form);
    bool codeMatches(const std::string& phone, const std::string& code) const;

    // A channel's managers and fans, and the lists of certification channels (SampleStaff.cpp); nullopt
    // for another route.
    std::optional<Reply> staffAnswer(const Request& request);
    void loadStaff(const base::Json& sample);
    // The fans a channel's fans page lists: its fans that are not on its staff. Caller holds
    // staffMutex_.
    std::vector<base::Json> listedFans(const std::string& channel) const;
    // A channel whose staff.json entry names no fans has those of its record's "fansList"; then every
    // record counts the fans its page lists. Runs once the channels and the staff are read.
    void settleFans();
    // The channel's record takes the count and pictures of the fans its page lists now.
    void countFans(const std::string& channel);
    // Every channel's record counts the posts its lists hold, all of them and today's. Runs once the
    // posts are kept.
    void countChannelPosts();
    // A member as the staff list shows one, with `pm`; nullopt for no member. Takes mutex_.
    std::optional<base::Json> staffRecord(const std::string& uid, long long pm) const;
    // The review of certification posts (SampleReview.cpp); nullopt for another route.
    std::optional<Reply> reviewAnswer(const Request& request);
    // What the member of a session may do: 0 creator, 1 super manager, 2 manager, -1 anyone else.
    struct Rights {
        bool member = false;
        long long pm = -1;
        std::vector<std::string> kindIds; // the channels the member manages (a creator: created)
        bool manages(const std::string& channel) const;
    };
    // Creating and editing channels (SampleChannels.cpp); nullopt for another route.
    std::optional<Reply> channelCreationAnswer(const Request& request);
    Rights rightsOf(const std::string& user) const;
    // Deleting, moving and making a template of a post (SampleModerate.cpp); nullopt for another route.
    std::optional<Reply> moderateAnswer(const Request& request);
    // A post's channel flags, its recommendation, slide and top place (SamplePostFlags.cpp); nullopt
    // for another route.
    std::optional<Reply> postFlagsAnswer(const Request& request);
    std::string newCode(const std::string& phone);

    std::vector<Member> members_;
    std::vector<WebAccount> webAccounts_;
    std::map<std::string, std::string> codeByPhone_;

    // A fixture's text with "{{host}}" filled in.
    std::optional<std::string> readFixture(const std::string& subfolder, const std::string& file) const;
    void fillHost(std::string& text) const;

    SampleWallet wallet_;
    // The App Store and Alipay of charging a short balance.
    SampleAppStore appStore_;
    SampleAlipay alipay_;
    SampleVisitors visitors_;
    // Profiles, friendships, cards, dynamics and visits of the members' personal pages.
    SamplePeople people_;
    // A member's posts ("lbbs/user_posts"), paged; nullopt for another route.
    std::optional<Reply> userPostsAnswer(const Request& request);
    SampleChannels channels_;
    // Private messages and the member's news (SampleMessages.h).
    SampleMessages messages_;
    SampleNotices notices_;
    // The replies and praises members' posts received (SampleReceived.h).
    SampleReceived received_;
    // Tells a post's author of a reply to it or a praise of it that `reply` accepted.
    void tellAuthor(const Request& request, const Viewer& viewer, const Reply& reply);
    std::string folder_;
    std::function<std::string()> hostPort_;
    mutable std::mutex mutex_;
    // staff.json, changed by appointing and removing managers.
    base::Json staff_ = base::Json::object();
    mutable std::mutex staffMutex_;
    std::map<std::string, std::string> userByDevice_;
    std::set<std::string> users_;
    std::map<std::string, std::string> sessionByUser_;
    std::map<std::string, std::string> userBySession_;
    // The secret each member or device renews its session with ("safe_md5"): the sample members' own,
    // a random one for anybody else. Caller holds mutex_.
    std::map<std::string, std::string> safeByUser_;
    const std::string& safeOf(const std::string& phoneUid);
    // Members whose password the accounts checked, for their own session, since they last spent:
    // the wallet's spending without a password of its own takes one such check each.
    std::set<std::string> passwordChecked_;
    long long nextUser_ = 100001;
    std::unique_ptr<PostStore> posts_;
    // One level per member in every answer; read with the sample, then only read.
    std::shared_ptr<const MemberLevels> levels_;
    // Voice clips members upload.
    std::unique_ptr<SampleAudioStore> audio_;
    // The pictures members upload, served back with the sample's own.
    UploadStore uploads_;
    // The attachment files members upload, described by the posts that name them.
    AttachmentUploadStore attachments_;
    // Who uploads an attachment: the member of the session sent; "" for an upload without one (its
    // "uid" proves nothing); nullopt for a session we did not issue.
    std::optional<std::string> uploaderOf(const Request& request) const;
};

} // namespace standin
