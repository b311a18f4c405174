/*
 * Keeps the sample's posts in memory and answers the requests that list, show, reply to, praise,
 * collect and report them. The entry points lock mutex_ and call load(), which reads the sample
 * once and sorts the posts newest first; the helpers behind them count on both having happened.
 * answer() picks a helper by route and checks the viewer's session before anything is changed.
 * Posts whose sample gives no replies get theirs from makeReplies() when they are first needed,
 * computed from the post id so that each run yields the same ones. Changes stay in memory, and
 * counts are worked out from the stored sets and replies when a record goes out.
 */
#include "standin/PostStore.h"

#include "standin/Answers.h"
#include "standin/SampleAttachments.h"
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"
#include "base/Log.h"
#include "core/crypto/Base64.h"
#include "core/crypto/MyMD5.h"
#include "core/crypto/krmsg.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace standin {

namespace fs = std::filesystem;

namespace {

// list() serves the first four routes and tells them apart by these names; the tagged one goes to
// pinned(). answer() compares whole route names, so a new route needs an entry in its kActions as
// well.
const char* const kLatest = "lbbs/new_posts_action2";
const char* const kChannelLatest = "lbbs/new_bbs_posts2";
const char* const kChannelReplied = "lbbs/new_bbs_posts";
const char* const kChannelHot = "lbbs/hot_bbs_posts2";
const char* const kChannelTagged = "lbbs/bbs_tag_post2";

// A pinned post.
constexpr long long kPinned = 1;
// A channel pins few posts: its pinned list goes out whole, up to this many.
constexpr size_t kMostPinned = 10;

// Kind bits of a channel that sells its posts.
constexpr long long kPaidInPoints = 64;
// These bits are tested against a post page's k_status, while kRepliesClosed, which also has the
// value 64, belongs to post_flag. postInfo() treats both paid kinds alike: a k_status of 32, 64 or
// 96 makes it check whether the viewer bought the post.
constexpr long long kPaidInMoney = 32;
// The longest reply page asked for (a long page is what the benches read).
constexpr long kMostReplies = 200;
// A post closed to replies.
constexpr long long kRepliesClosed = 64;

// A whole number from a request field; `fallback` for anything else.
long field(const Request& request, const std::string& key, long fallback)
{
    const std::string text = request.param(key);
    // Nine digits at most reach 999999999, which fits even a 32-bit long, so stol cannot throw. A
    // sign is not a digit, so "-5" gives the fallback; with the fallbacks used here the result is
    // never negative, and the paging code converts it to size_t on that ground.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    return std::stol(text);
}

// An id field: nullopt unless it is a whole number.
std::optional<long long> idField(const Request& request, const std::string& key)
{
    const std::string text = request.param(key);
    // Eighteen digits always fit a long long, which goes a little past nine times ten to the
    // eighteenth, so stoll cannot throw. Empty, signed or longer text counts as no id, and the
    // callers answer that with a refusal.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

// A member id as the service writes it: a number.
base::Json uidJson(const std::string& uid)
{
    // Digits are sent as a JSON number, so "1024" goes out as 1024. An id that is empty, holds
    // another character or has 18 digits or more goes out as the string it is.
    if (!uid.empty() && uid.size() < 18 && uid.find_first_not_of("0123456789") == std::string::npos)
        return std::stoll(uid);
    return uid;
}

long long now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Width and height of a PNG from its header; nullopt for anything else.
std::optional<std::pair<int, int>> pngSize(const std::string& bytes)
{
    // The 24 bytes are the 8-byte signature, the 4-byte length of the first chunk, its name
    // "IHDR", and then width and height with 4 bytes each. The size test comes first because the
    // reads below index up to byte 23.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0
        || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    // PNG numbers are big-endian: the bytes 00 00 02 80 give 2 * 256 + 128 = 640. The cast to
    // unsigned char matters where char is signed, since 0x80 would otherwise be widened to a
    // negative value and spoil the higher bits.
    auto number = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return static_cast<int>(value);
    };
    return std::make_pair(number(16), number(20));
}

// ---- Made replies: the same post id always gives the same replies ----

uint64_t mix(uint64_t value)
{
    // The result depends on the argument alone, and unsigned arithmetic wraps in a defined way, so
    // the same input gives the same bits on every platform. Changing a constant or a shift changes
    // the made replies of every post.
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// The saying that announces a picture: the made reply shows one after it.
constexpr const char* kShowsPicture = "附一张我拍的：";

// makeReplies() picks an entry by its seed modulo the size of the array, so adding, removing or
// moving a line changes which text existing made replies show. The {{host}} marks are left for
// fill_, which makeReplies() runs over the chosen text.
const std::array<const char*, 24> kSayings = {
    "沙发！",
    "写得真好，收藏了[f014]",
    "同去过，风景确实不错。",
    "楼主辛苦了[f001][f001]",
    "请问这条线适合新手吗？平时只爬过小区后面的小山。",
    "上周末刚走完，路上碰到一群骑车的，山顶风特别大，记得带件外套[f023]",
    "照片拍得太美了，用的什么镜头？",
    "马住，下个月约上朋友一起去[f045]",
    "路况怎么样？下过雨之后会不会很滑，我鞋底比较平。",
    "这个季节去正好，再晚一点叶子就掉光了。",
    "有没有一起拼车的？从市区出发，周六早上七点，电话 13812345678 ，找我就行。",
    "路线和补给点都写得很清楚，比攻略网站上靠谱多了，强烈推荐给第一次去的朋友[f046][f046]",
    "哈哈哈哈[f005]",
    "我去的那天人特别多，建议工作日去，停车场八点就满了。",
    "顶一下，好帖要让更多人看到。",
    "楼主说的那家农家乐我也吃过，炖鸡确实香，就是上菜有点慢[f031]",
    "看完立刻想出门了[f010]",
    "第一次来这个频道，大家好！",
    "门票现在要提前一天在公众号预约，现场不卖了，别白跑一趟。",
    kShowsPicture,
    "整理了一份装备清单，放在这里了：http://{{host}}/site/guide.html 需要的自取。",
    "官方的路线说明在这：http://{{host}}/site/Guide2024",
    "每次看到这种帖子都很羡慕，上班族只能周末出去走走[f062]",
    "赞同楼上，安全第一，别走野路。",
};

// The texts of made answers to replies. Unlike the sayings above they are stored without going
// through fill_, so a {{host}} mark placed here would reach the client as it stands.
const std::array<const char*, 10> kAnswers = {
    "谢谢分享！",
    "同问",
    "适合的，慢慢走四个小时左右。",
    "有的，山腰有个小卖部。",
    "哈哈，同感[f001]",
    "下雨天千万别去，台阶很滑。",
    "手机拍的，没修图。",
    "我也想去，带我一个[f014]",
    "收到，多谢提醒！",
    "早上七点前到就有车位。",
};

// These ids go into "[img:...]" tags. sizesOf() can give a width and height for one of them when
// load() found a PNG of that name in the images folder, such as 6001.png for "6001".
const std::array<const char*, 12> kPictures
    = {"6001", "6002", "6003", "6004", "6005", "6006", "6007", "6008", "6009", "6010", "6011", "6012"};

} // namespace

bool addFileInfo(base::Json& info, const std::string& folder, const std::string& id, const std::string& path,
    const std::string& name)
{
    // The bytes are read before anything is written, so a file that cannot be read leaves `info`
    // untouched and the caller may go on with the next one.
    auto bytes = sampleAttachmentBytes(fs::path(folder) / "files", path);
    if (!bytes)
        return false;
    const std::string extension = fs::path(name).extension().string();
    info["file_name_" + id] = name;
    // The type is the extension without its dot: "guide.pdf" gives "pdf". A name without an
    // extension gives an empty type, and the test is needed because substr(1) throws on an empty
    // string.
    info["file_type_" + id] = extension.empty() ? extension : extension.substr(1);
    info["file_md5_" + id] = MyMD5::md5OfBytes(*bytes);
    info["file_size_" + id] = static_cast<long long>(bytes->size());
    return true;
}

PostStore::PostStore(std::string folder, std::function<void(std::string&)> fill,
    std::map<std::string, long long> pmByMember, BoughtQuery bought)
    : folder_(std::move(folder))
    , fill_(std::move(fill))
    , pmByMember_(std::move(pmByMember))
    , bought_(std::move(bought))
{
}

long long PostStore::pmOf(const std::string& uid) const
{
    // A member missing from the map gets -1. The sign carries meaning: deleteReply() lets a viewer
    // whose pm is 0 or more delete any reply.
    auto found = pmByMember_.find(uid);
    return found == pmByMember_.end() ? -1 : found->second;
}

// Call with mutex_ held. The steps build on each other: picture sizes come first because addPost()
// looks them up, the posts are sorted once all sources are in, and authors and names are gathered
// from the sorted posts.
void PostStore::load()
{
    if (loaded_)
        return;
    // Set before the reading starts, so the sample is read once per store even when folders or
    // files are missing; what could not be read simply stays absent.
    loaded_ = true;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(folder_) / "images", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() != ".png")
            continue;
        if (auto bytes = readFile(it->path()))
            if (auto size = pngSize(*bytes))
                pictureSizes_[it->path().stem().string()] = *size;
    }

    // fill_ works on the raw text before it is parsed, so marks are replaced wherever they stand
    // in the file. A missing file is passed over silently, while one that does not parse is
    // logged; both give nullopt.
    auto readJson = [&](const fs::path& path) -> std::optional<base::Json> {
        auto text = readFile(path);
        if (!text)
            return std::nullopt;
        if (fill_)
            fill_(*text);
        auto json = base::parseJson(*text);
        if (!json)
            base::log(base::LogLevel::Warning, "standin: ", path.string(), " is not JSON");
        return json;
    };

    std::vector<fs::path> files;
    for (fs::directory_iterator it(fs::path(folder_) / "posts", error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".json")
            files.push_back(it->path());
    // Directory order is unspecified. Sorting by path fixes the loading order, which the stable
    // sort below keeps for posts created in the same second, so lists come out alike on every
    // machine.
    std::sort(files.begin(), files.end());
    for (const auto& path : files)
        if (auto data = readJson(path); data && data->is_object() && base::find(*data, "post"))
            addPost((*data)["post"], *data, true);

    for (const char* name : {"channel_posts.json", "picture_posts.json"})
        if (auto channelPosts = readJson(fs::path(folder_) / name))
            if (const base::Json* list = base::find(*channelPosts, "posts"); list && list->is_array())
                for (const auto& data : *list)
                    if (data.is_object() && base::find(data, "post"))
                        addPost(data["post"], data, true);

    // These records come from a list reply and bring no data of their own, hence the empty object
    // and wholeText false. Without given replies they are left to makeReplies(), and listRecord()
    // keeps their content, as it is not marked as a whole text.
    if (auto older = readJson(fs::path(folder_) / "actions" / "lbbs__new_posts_action2.json"))
        if (const base::Json* list = base::find(*older, "list"); list && list->is_array())
            for (const auto& record : *list)
                if (record.is_object())
                    addPost(record, base::Json::object(), false);

    // The sample members' collections: {"<uid>": [{"post_id", "time"}, ...]}, oldest first.
    if (auto sample = readJson(fs::path(folder_) / "collections.json"); sample && sample->is_object())
        for (const auto& [uid, list] : sample->items())
            if (list.is_array())
                for (const auto& item : list)
                    if (item.is_object())
                        collections_.push_back(
                            {uid, base::stringValue(item, "post_id"), base::longLongValue(item, "time")});

    // Newest first is the order the rest of the class relies on: lists are cut from it,
    // newestPost() takes the first match, postInfo() finds the neighbours by position, and
    // publish() inserts at the front.
    std::stable_sort(posts_.begin(), posts_.end(), [](const StoredPost& a, const StoredPost& b) {
        return base::longLongValue(a.record, "create_time") > base::longLongValue(b.record, "create_time");
    });

    // The made replies are written by the sample's named authors (not who posts anonymously).
    std::set<std::string> seen;
    // Putting anonymous posters into `seen` beforehand shuts them out below, even if they also
    // wrote posts under their name. For the others, the newest post supplies the name and picture,
    // as posts_ is already sorted and later posts of the same uid are skipped.
    for (const auto& post : posts_)
        if (base::intValue(post.record, "is_nm") > 0)
            seen.insert(base::stringValue(post.record, "uid"));
    for (const auto& post : posts_) {
        const std::string uid = base::stringValue(post.record, "uid");
        if (!seen.insert(uid).second)
            continue;
        authors_.push_back(
            {uid, base::stringValue(post.record, "user_name"), base::longLongValue(post.record, "tx_id"),
                levels_->of(uid, base::intValue(post.record, "user_level"))});
    }
    // makeReplies() picks authors by index, so their order has to be fixed. Sorting by uid keeps
    // it from depending on post times; the comparison is by text, which puts "10" before "9".
    std::sort(
        authors_.begin(), authors_.end(), [](const Author& a, const Author& b) { return a.uid < b.uid; });
    for (const auto& author : authors_)
        people_[author.uid] = author;
    // Who wrote the sample's replies is known by name too (praisers are listed by name).
    for (const auto& post : posts_)
        for (const auto& reply : post.replies) {
            // try_emplace leaves the authors entered above as they are, so a name from a post wins
            // over one from a reply. At this point the posts hold just the replies the sample
            // gave; made ones are written by authors_, who are already known.
            people_.try_emplace(reply.uid, Author{reply.uid, reply.name, reply.txId, reply.level});
            for (const auto& sub : reply.subs)
                people_.try_emplace(sub.uid, Author{sub.uid, sub.name, sub.txId, 0});
        }
}

void PostStore::addPost(base::Json record, const base::Json& data, bool wholeText)
{
    // The id is how every later lookup finds a post, so a record without one is dropped.
    if (!record.is_object() || !base::has(record, "post_id"))
        return;
    StoredPost post;
    post.wholeText = wholeText;
    // Picture sizes come from the pictures themselves when the data leaves them out.
    if (const base::Json* pictures = base::find(record, "img_list");
        pictures && pictures->is_array() && !base::has(record, "img_wh")) {
        // For a picture "6001" of 640 by 480 this adds "w6001": 640 and "h6001": 480. Pictures
        // with no known size are left out, and a record that already has "img_wh" keeps its own.
        base::Json sizes = base::Json::object();
        for (const auto& id : *pictures)
            if (auto size = pictureSizes_.find(base::stringValue(id)); size != pictureSizes_.end()) {
                sizes["w" + size->first] = size->second.first;
                sizes["h" + size->first] = size->second.second;
            }
        record["img_wh"] = sizes;
    }
    post.page = base::find(data, "page") && data["page"].is_object() ? data["page"] : base::Json::object();
    if (const base::Json* list = base::find(data, "attachments"); list && list->is_array())
        for (const auto& item : *list)
            post.attachments.push_back({base::stringOr(item, "id", ""), base::stringOr(item, "path", ""),
                base::stringOr(item, "name", "")});
    for (const char* key : {"buyers", "praisers"})
        if (const base::Json* list = base::find(data, key); list && list->is_array())
            for (const auto& uid : *list)
                (std::string(key) == "buyers" ? post.buyers : post.praisers).insert(base::stringValue(uid));
    // praise_num counts the listed praisers too, so the base is what remains without them. With
    // praise_num 12 and 3 praisers the base is 9, and one more praise makes 9 + 4 = 13. If the
    // list is longer than the number, the base is 0 and the list alone counts.
    post.praiseBase = std::max(
        0LL, base::longLongValue(record, "praise_num") - static_cast<long long>(post.praisers.size()));
    post.viewerGroups = base::find(data, "viewer_groups") ? data["viewer_groups"] : base::Json::object();

    if (const base::Json* replies = base::find(data, "replies"); replies && replies->is_array()) {
        const long long postId = base::longLongValue(record, "post_id");
        long long at = 0;
        for (const auto& item : *replies) {
            if (!item.is_object())
                continue;
            StoredReply reply;
            // The id holds the post's id and the reply's position: the third reply of post 52 is
            // 52 * 100000 + 3 = 5200003. replyById() divides by 100000 to get back to the post,
            // and answers extend the scheme with two more digits, so the first answer here is
            // 520000301.
            reply.id = postId * 100000 + ++at;
            reply.uid = base::stringOr(item, "uid", "");
            reply.name = base::stringOr(item, "user_name", "");
            reply.txId = base::longLongValue(item, "tx_id");
            reply.level = levels_->of(reply.uid, base::intValue(item, "user_level"));
            reply.pm = pmOf(reply.uid);
            reply.content = base::stringOr(item, "content", "");
            reply.time = base::longLongValue(item, "reply_time");
            // Layers are handed out once and stay with their reply, so deleting one leaves a gap
            // and does not renumber the others.
            reply.layer = post.nextLayer++;
            reply.imageSizes = sizesOf(reply.content);
            reply.voiceId = base::stringOr(item, "xid", "");
            reply.voiceLength = base::stringOr(item, "xlen", "");
            reply.praiseBase = base::longLongValue(item, "praise_num");
            if (const base::Json* subs = base::find(item, "sub_list"); subs && subs->is_array())
                for (const auto& sub : *subs)
                    reply.subs.push_back({reply.id * 100 + static_cast<long long>(reply.subs.size()) + 1,
                        base::stringOr(sub, "uid", ""), base::stringOr(sub, "user_name", ""),
                        base::longLongValue(sub, "tx_id"), base::stringOr(sub, "content", ""),
                        base::longLongValue(sub, "reply_time")});
            post.replies.push_back(std::move(reply));
        }
        // Set for an empty array as well: a sample that lists no replies means a post without
        // replies, and makeReplies() must not invent some from reply_num.
        post.repliesMade = true;
    }
    // A member has one level in every post, also one the sample gave none.
    if (auto level = levels_->of(base::stringValue(record, "uid")))
        record["user_level"] = *level;
    post.record = std::move(record);
    posts_.push_back(std::move(post));
}

void PostStore::makeReplies(StoredPost& post)
{
    // Replies are made at most once per post. This keeps deleted ones from coming back and leaves
    // posts alone whose replies were given by the sample or that were published in this run.
    if (post.repliesMade)
        return;
    post.repliesMade = true;
    // With nobody to write them the post stays without replies. The flag is already set, so from
    // now on its reply count is the 0 that is stored, whatever reply_num says.
    if (authors_.empty())
        return;
    const long long postId = base::longLongValue(post.record, "post_id");
    const long long count = std::max(0LL, base::longLongValue(post.record, "reply_num"));
    const long long start = base::longLongValue(post.record, "create_time");
    // Within the two hours after the post, so the newest sample posts' replies are not yet to come.
    const double step = std::min(97.0, 7200.0 / static_cast<double>(std::max(1LL, count)));
    post.replies.reserve(static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) {
        // One seed per post and position decides everything about a reply. Each choice below
        // shifts to other bits of it so that the choices look unrelated; reusing a shift ties two
        // of them together, and altering one changes the replies of all posts.
        const uint64_t seed = mix(static_cast<uint64_t>(postId) * 1000003u + static_cast<uint64_t>(i));
        const Author& author = authors_[seed % authors_.size()];
        StoredReply reply;
        reply.id = postId * 100000 + i + 1;
        reply.uid = author.uid;
        reply.name = author.name;
        reply.txId = author.txId;
        reply.level = author.level;
        reply.pm = pmOf(author.uid);
        // With 10 replies the step is 97 seconds, so reply 2 comes 60 + 194 seconds after the
        // post, plus 0 to 29 from the seed. With 720 replies the step is 10, less than that
        // spread, so neighbouring times may cross; the order of replies is that of ids and layers.
        reply.time = start + 60 + static_cast<long long>(static_cast<double>(i) * step)
            + static_cast<long long>(seed % 30);
        reply.layer = post.nextLayer++;
        // About one reply in five gets 0 to 39 praises, the others 0 to 2. These belong to no
        // member, so they go into the base and not into the set of praisers.
        reply.praiseBase
            = static_cast<long long>((seed >> 8) % 5 == 0 ? (seed >> 12) % 40 : (seed >> 12) % 3);
        // One sentence or two, now and then a picture or a voice clip: rows of different heights.
        reply.content = kSayings[(seed >> 16) % kSayings.size()];
        // Every third reply or so gets a second saying, which may be the same as the first. fill_
        // runs once both are joined, and before any picture tag is added.
        if ((seed >> 24) % 3 == 0)
            reply.content += kSayings[(seed >> 28) % kSayings.size()];
        if (fill_)
            fill_(reply.content);
        const std::string picture = std::string("[img:") + kPictures[(seed >> 36) % kPictures.size()] + "]";
        // A saying that shows a picture is followed by one, right after its colon.
        if (const size_t shown = reply.content.find(kShowsPicture); shown != std::string::npos) {
            // `shown` counts bytes, and so does the string_view's size, so the tag lands exactly
            // behind the saying even though its characters take several bytes each. If the saying
            // occurs twice, the first one gets the picture.
            reply.content.insert(shown + std::string_view(kShowsPicture).size(), picture);
            reply.imageSizes = sizesOf(reply.content);
        } else if ((seed >> 32) % 6 == 0) {
            // The branches exclude each other, so a made reply has one added picture, or a voice
            // clip, or neither. Sizes are taken after the tag is in the text, because sizesOf()
            // reads them from the tags.
            reply.content += picture;
            reply.imageSizes = sizesOf(reply.content);
        } else if ((seed >> 32) % 17 == 1) {
            reply.voiceId = std::to_string(3000 + (seed >> 40) % 50);
            // Lengths are milliseconds: two to forty-one seconds.
            reply.voiceLength = std::to_string((2 + (seed >> 44) % 40) * 1000);
        }
        // A third of the replies are answered, by one to three others.
        if ((seed >> 48) % 3 == 0) {
            const int answers = 1 + static_cast<int>((seed >> 52) % 3);
            for (int j = 0; j < answers; ++j) {
                // Each answer gets a seed of its own, derived from the reply's, so writer and text
                // differ from one to the next yet stay the same between runs. Answers follow the
                // reply 20, 40 and 60 seconds later.
                const uint64_t subSeed = mix(seed + static_cast<uint64_t>(j) + 1);
                const Author& writer = authors_[subSeed % authors_.size()];
                reply.subs.push_back({reply.id * 100 + j + 1, writer.uid, writer.name, writer.txId,
                    kAnswers[(subSeed >> 16) % kAnswers.size()], reply.time + 20 * (j + 1)});
            }
        }
        post.replies.push_back(std::move(reply));
    }
}

// Finds the "[img:id]" tags of a text and returns the known sizes as "w" and "h" entries, an empty
// object if there are none. For "[img:6001]" the closing bracket is at 9, so the id is the 9 - 0 -
// 5 = 4 characters from position 5. A tag that is never closed ends the search.
base::Json PostStore::sizesOf(const std::string& content) const
{
    base::Json sizes = base::Json::object();
    static const std::string kTag = "[img:";
    for (size_t at = content.find(kTag); at != std::string::npos; at = content.find(kTag, at + 1)) {
        const size_t end = content.find(']', at);
        if (end == std::string::npos)
            break;
        const std::string id = content.substr(at + kTag.size(), end - at - kTag.size());
        if (auto size = pictureSizes_.find(id); size != pictureSizes_.end()) {
            sizes["w" + id] = size->second.first;
            sizes["h" + id] = size->second.second;
        }
    }
    return sizes;
}

// Call with mutex_ held after load(). The pointer leads into posts_, so it is good until a post is
// inserted or erased, and must not outlive the lock.
PostStore::StoredPost* PostStore::post(const std::string& id)
{
    for (auto& post : posts_)
        if (base::stringValue(post.record, "post_id") == id)
            return &post;
    return nullptr;
}

bool PostStore::withPost(
    const std::string& id, const std::function<void(base::Json& record, base::Json& page)>& change)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    StoredPost* found = post(id);
    if (!found)
        return false;
    // The change runs while mutex_ is held. It must not call a method of this store that locks,
    // since std::mutex cannot be taken twice by one thread. The posts are not sorted again
    // afterwards, so a changed create_time does not move the post.
    change(found->record, found->page);
    return true;
}

std::pair<PostStore::StoredPost*, size_t> PostStore::replyById(long long id)
{
    // Made reply ids carry their post's id; replies added in this run are searched for.
    for (auto& post : posts_) {
        // For id 5200003 the quotient is 52, so among the posts without replies yet just post 52
        // has them made. Posts that have theirs are searched whatever their id, because ids from
        // nextId_ do not tell the post. addReply() makes the replies before adding one, so this
        // test cannot hide an added reply.
        if (!post.repliesMade && id / 100000 != base::longLongValue(post.record, "post_id"))
            continue;
        makeReplies(post);
        for (size_t i = 0; i < post.replies.size(); ++i)
            if (post.replies[i].id == id)
                return {&post, i};
    }
    return {nullptr, 0};
}

std::optional<Reply> PostStore::answer(const Request& request, const Viewer& viewer)
{
    // nullopt means the request is not for this store and leaves the answer to the caller. Both
    // tests for that come before the lock, so other routes neither wait for it nor cause the
    // sample to be loaded.
    const std::string action = request.route();
    // The gallery of post cells asks the hot channel list with no channel: its fixture answers.
    if (action == kChannelHot && request.param("id").empty())
        return std::nullopt;
    static const std::set<std::string> kActions = {kLatest, kChannelLatest, kChannelReplied, kChannelHot,
        kChannelTagged, "lbbs/post_info2", "lbbs/post_replys", "lbbs/post_last_replys", "lbbs/new_reply_plus",
        "lbbs/post_sub_reply", "lbbs/del_reply", "lbbs/bbs_praise_add", "lbbs/bbs_praise_del",
        "lbbs/bbs_act_add", "lbbs/bbs_act_del", "lbbs/get_user_acts", "upload/get_signa", "lbbs/bbs_acts"};
    if (!kActions.count(action))
        return std::nullopt;

    std::lock_guard<std::mutex> lock(mutex_);
    load();
    // The routes down to the collections are handled before the session test and so work for
    // visitors too. collections() does its own check, as what it shows is private to a member.
    if (action == kLatest || action == kChannelLatest || action == kChannelReplied || action == kChannelHot)
        return Reply::json(list(request));
    if (action == kChannelTagged)
        return Reply::json(pinned(request));
    if (action == "lbbs/post_info2")
        return Reply::json(postInfo(request, viewer));
    if (action == "lbbs/post_replys" || action == "lbbs/post_last_replys")
        return Reply::json(replyPage(request, viewer, action == "lbbs/post_last_replys"));
    if (action == "lbbs/get_user_acts")
        return Reply::json(userActs(request, viewer));
    if (action == "lbbs/bbs_acts")
        return Reply::json(collections(request, viewer));

    // Acting needs a session we issued; replying, deleting, collecting, reporting and downloading
    // need a member's.
    if (viewer.uid.empty())
        return Reply::json(refusal("session_error"));
    // Praisers are listed under the name they acted with.
    if (viewer.member)
        people_[viewer.uid] = {viewer.uid, viewer.name, viewer.txId, 0};
    // Praise stands between the two tests: it needs a session but not a member's, so it has to
    // stay above the member check.
    if (action == "lbbs/bbs_praise_add" || action == "lbbs/bbs_praise_del")
        return Reply::json(praise(request, viewer, action == "lbbs/bbs_praise_add"));
    if (!viewer.member)
        return Reply::json(refusal("请先登录"));
    if (action == "lbbs/new_reply_plus")
        return Reply::json(addReply(request, viewer));
    if (action == "lbbs/post_sub_reply")
        return Reply::json(addSubReply(request, viewer));
    if (action == "lbbs/del_reply")
        return Reply::json(deleteReply(request, viewer));
    if (action == "lbbs/bbs_act_add" || action == "lbbs/bbs_act_del")
        return Reply::json(act(request, viewer, action == "lbbs/bbs_act_add"));
    // By elimination this is "upload/get_signa". An action added to kActions without a branch
    // above would end up here as well.
    return Reply::json(downloadKey(request, viewer));
}

// Returns up to `size` praisers after skipping `begin`, in the order of the set, which is by uid
// as text and not by time. An unknown post gives nullopt, one without praisers an empty list.
std::optional<base::Json> PostStore::praisers(const std::string& postId, size_t begin, size_t size)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    const StoredPost* found = post(postId);
    if (!found)
        return std::nullopt;
    base::Json list = base::Json::array();
    size_t index = 0;
    for (const auto& uid : found->praisers) {
        // The counter also runs over the skipped ones, so a praiser's computed time does not
        // depend on the page asked for. The first praiser has index 1 by the time it is used and
        // gets 600 seconds after the post; with `begin` 10 the first one listed gets 6600.
        if (index++ < begin)
            continue;
        if (list.size() >= size)
            break;
        // The praiser list reads "name", "img_id", "title" and "praise_time" too. The sample's own
        // praises follow the post by ten minutes each.
        const auto at = found->praiseTimes.find(uid);
        const long long time = at != found->praiseTimes.end()
            ? at->second
            : base::longLongValue(found->record, "create_time") + 600 * static_cast<long long>(index);
        base::Json record = {{"uid", uid}, {"title", "赞了这篇帖子"}, {"praise_time", time}};
        if (auto person = people_.find(uid); person != people_.end()) {
            record["user_name"] = person->second.name;
            record["tx_id"] = person->second.txId;
            record["name"] = person->second.name;
            record["img_id"] = person->second.txId;
        }
        list.push_back(std::move(record));
    }
    return list;
}

// Builds a channel's record from its posts, as the sample has no separate one here: the newest
// post gives name and picture, and the first post found with a k_status other than 0 gives the
// kind. A channel without posts gives nullopt.
std::optional<base::Json> PostStore::channel(const std::string& channelId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    std::optional<base::Json> record;
    long long posts = 0;
    for (const auto& stored : posts_) {
        if (base::stringValue(stored.record, "kind_id") != channelId)
            continue;
        ++posts;
        if (!record)
            record = base::Json{{"kind_id", channelId},
                {"kind_name", base::stringOr(stored.record, "bbs_kind", "")},
                {"img_id", base::stringOr(stored.record, "kind_img_id", "")},
                {"k_status", base::longLongValue(stored.page, "k_status")}};
        // Posts taken from the lists have no page fields: the channel's kind is the one a post names.
        else if (base::longLongValue(*record, "k_status") == 0 && base::has(stored.page, "k_status"))
            (*record)["k_status"] = base::longLongValue(stored.page, "k_status");
    }
    if (record)
        (*record)["theme_cnt"] = std::to_string(posts);
    return record;
}

long long PostStore::dayStartOf(long long time)
{
    constexpr long long kDay = 86400;
    constexpr long long kChinaOffset = 8 * 3600;
    const long long local = time + kChinaOffset;
    // Days begin at midnight in China, eight hours ahead of UTC. Time 100000 is 128800 locally,
    // which is day 1, so the result is 86400 - 28800 = 57600. Division rounds towards zero, so
    // negative times are moved down first: local -1 gives -86400 / 86400 = -1, the day before.
    const long long days = local >= 0 ? local / kDay : (local - kDay + 1) / kDay;
    return days * kDay - kChinaOffset;
}

PostStore::PostCounts PostStore::counts(const std::string& channelId, long long dayStart)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    PostCounts counts;
    for (const auto& stored : posts_) {
        if (base::stringValue(stored.record, "kind_id") != channelId)
            continue;
        ++counts.total;
        // The start of the day itself counts, and there is no upper limit: a post dated later than
        // that day is counted too.
        if (base::longLongValue(stored.record, "create_time") >= dayStart)
            ++counts.today;
    }
    return counts;
}

std::optional<base::Json> PostStore::newestPost(const std::string& channelId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    // The first match is the newest, because load() sorts that way and publish() inserts at the
    // front.
    for (const auto& stored : posts_)
        if (base::stringValue(stored.record, "kind_id") == channelId)
            return listRecord(stored);
    return std::nullopt;
}

std::vector<base::Json> PostStore::channels()
{
    // The ids are gathered in a block of their own so that mutex_ is free again before channel()
    // takes it; calling it under the lock would block the thread on itself. If a channel's last
    // post is removed in between, channel() returns nullopt and the channel is left out.
    std::vector<std::string> ids;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        load();
        for (const auto& stored : posts_) {
            const std::string id = base::stringValue(stored.record, "kind_id");
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    std::vector<base::Json> records;
    for (const auto& id : ids)
        if (auto record = channel(id))
            records.push_back(std::move(*record));
    return records;
}

std::optional<base::Json> PostStore::asTemplate(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    const StoredPost* found = post(id);
    if (!found)
        return std::nullopt;
    // Returns the post in the shape of a form, so "subject" becomes "title". The recording fields
    // are copied just where the record has them, and attachments are named by id, path and name
    // without their bytes.
    base::Json form = {{"title", base::stringOr(found->record, "subject", "")},
        {"content", base::stringOr(found->record, "content", "")}};
    for (const char* key : {"xkind", "xid", "xlen"})
        if (base::has(found->record, key))
            form[key] = found->record[key];
    base::Json attachments = base::Json::array();
    for (const auto& attachment : found->attachments)
        attachments.push_back({{"id", attachment.id}, {"path", attachment.path}, {"name", attachment.name}});
    form["attachments"] = attachments;
    return form;
}

std::string PostStore::publish(base::Json record, base::Json page)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    // A removed post's id is never given again: the client may still hold it.
    if (nextPostId_ == 0)
        for (const auto& stored : posts_)
            nextPostId_ = std::max(nextPostId_, base::longLongValue(stored.record, "post_id"));
    // The counter starts from the highest id in the store, so after a highest id of 412 the first
    // new post is 413. Any "post_id" the caller put into the record is overwritten.
    const long long id = ++nextPostId_;
    record["post_id"] = id;
    base::Json sizes = sizesOf(base::stringValue(record, "content"));
    // Sizes given by the caller replace those found through the text's tags, which know just the
    // sample's own pictures.
    if (const base::Json* given = base::find(record, "img_wh"); given && given->is_object())
        for (const auto& [key, value] : given->items())
            sizes[key] = value;
    record["img_wh"] = sizes;
    if (!base::has(record, "user_level")) {
        const std::string uid = base::stringValue(record, "uid");
        // Without a level in the record, the member's known level is used, then the one from the
        // member's sample posts, then 1.
        auto author = std::find_if(
            authors_.begin(), authors_.end(), [&](const Author& known) { return known.uid == uid; });
        record["user_level"] = levels_->of(uid, author == authors_.end() ? 1 : author->level);
    }

    StoredPost post;
    post.record = std::move(record);
    post.wholeText = true;
    post.page = page.is_object() ? std::move(page) : base::Json::object();
    // A new post begins without replies, and a reply_num in its record must not cause any to be
    // made.
    post.repliesMade = true;
    // The front is the newest place, so no sorting is needed. The insertion invalidates pointers
    // that post() returned earlier.
    posts_.insert(posts_.begin(), std::move(post));
    return std::to_string(id);
}

bool PostStore::removePost(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    const auto found = std::find_if(posts_.begin(), posts_.end(),
        [&](const StoredPost& stored) { return base::stringValue(stored.record, "post_id") == id; });
    if (found == posts_.end())
        return false;
    // Collection entries of the post stay in collections_; collections() leaves them out because
    // it looks up each post first.
    posts_.erase(found);
    return true;
}

// ---- Lists ----

base::Json PostStore::listRecord(const StoredPost& post) const
{
    // The changes are made on a copy, so the stored record keeps its full text for postInfo() and
    // asTemplate().
    base::Json record = post.record;
    // Lists carry the preview: without "content" the post reader takes "simple" up to its first tag.
    if (post.wholeText)
        record.erase("content");
    // A music channel's list names each post's recordings through its voice tags.
    if (base::intValue(post.page, "voice_channel") != 1)
        record.erase("content_simple");
    // Until the replies are made, the record's own number stands in for them, which spares a list
    // from making the replies of every post. Afterwards the stored replies count: a post with
    // reply_num 30 shows 30 before and after, and 29 once a reply is deleted.
    record["reply_num"] = static_cast<long long>(post.repliesMade
            ? post.replies.size()
            : std::max(0LL, base::longLongValue(post.record, "reply_num")));
    record["praise_num"] = post.praiseBase + static_cast<long long>(post.praisers.size());
    return record;
}

base::Json PostStore::listRecords(const std::vector<std::string>& ids)
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    base::Json records = base::Json::array();
    // The records follow the order of `ids`. Unknown ids are skipped, so the result can be
    // shorter, and an id given twice yields two records.
    for (const auto& id : ids)
        if (const StoredPost* stored = post(id))
            records.push_back(listRecord(*stored));
    return records;
}

std::vector<std::string> PostStore::postIds()
{
    std::lock_guard<std::mutex> lock(mutex_);
    load();
    std::vector<std::string> ids;
    for (const auto& stored : posts_)
        ids.push_back(base::stringValue(stored.record, "post_id"));
    return ids;
}

long long PostStore::lastActivity(const StoredPost& post)
{
    // Starting from the post's own time covers posts without replies. Made replies count once they
    // exist, so list() calls makeReplies() first.
    long long last = base::longLongValue(post.record, "create_time");
    for (const auto& reply : post.replies) {
        last = std::max(last, reply.time);
        for (const auto& sub : reply.subs)
            last = std::max(last, sub.time);
    }
    return last;
}

base::Json PostStore::list(const Request& request)
{
    const std::string action = request.route();
    const bool oneChannel = action != kLatest;
    const std::string channel = request.param("id");
    std::vector<StoredPost*> posts;
    for (auto& post : posts_)
        if (!oneChannel || base::stringValue(post.record, "kind_id") == channel)
            posts.push_back(&post);

    if (action == kChannelReplied) {
        // By the latest reply or answer; what members wrote in this run comes first, the latest on top,
        // so the order never hangs on the machine's clock.
        std::vector<std::pair<StoredPost*, long long>> byActivity;
        // The time of each post's last activity is computed once here, before sorting, so that the
        // comparison need not walk all replies again.
        for (StoredPost* post : posts) {
            makeReplies(*post);
            byActivity.emplace_back(post, lastActivity(*post));
        }
        std::stable_sort(byActivity.begin(), byActivity.end(), [](const auto& a, const auto& b) {
            if (a.first->repliedAt != b.first->repliedAt)
                return a.first->repliedAt > b.first->repliedAt;
            return a.second > b.second;
        });
        for (size_t i = 0; i < posts.size(); ++i)
            posts[i] = byActivity[i].first;
    } else if (action == kChannelHot) {
        // The most replied first, then the most praised; newer first among equals.
        auto replies = [](const StoredPost* post) {
            // Reads the recorded number where replies are not made yet, so sorting by heat does
            // not make them.
            return post->repliesMade ? static_cast<long long>(post->replies.size())
                                     : base::longLongValue(post->record, "reply_num");
        };
        auto praises = [](const StoredPost* post) {
            return post->praiseBase + static_cast<long long>(post->praisers.size());
        };
        std::stable_sort(posts.begin(), posts.end(), [&](const StoredPost* a, const StoredPost* b) {
            if (replies(a) != replies(b))
                return replies(a) > replies(b);
            return praises(a) > praises(b);
        });
    }

    const long begin = field(request, "begin", 0);
    const long length = std::clamp(field(request, "plen", 15), 1L, 100L);
    // With 40 posts and 15 a page, begin 30 gives the last 10 and begin 45 gives "not_have". The
    // test for begin > 0 lets the first page of an empty channel come back as an ordinary reply
    // with an empty list.
    if (begin > 0 && static_cast<size_t>(begin) >= posts.size())
        return {{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}};
    base::Json page = base::Json::array();
    for (size_t i = static_cast<size_t>(begin); i < posts.size() && i < static_cast<size_t>(begin + length);
         ++i)
        page.push_back(listRecord(*posts[i]));
    return {{"ret", 1}, {"msg", "ok"}, {"list", page}};
}

base::Json PostStore::pinned(const Request& request) const
{
    if (request.param("tag") != "1")
        return refusal("不支持的标签");
    const std::string channel = request.param("kind_id");
    const long begin = field(request, "begin", 0);
    base::Json list = base::Json::array();
    long skipped = 0;
    // post_flag is a set of bits, so a value of 65 means pinned and closed to replies, and the
    // post is listed here. Posts of other channels and unpinned ones are passed over before
    // `skipped` counts, so `begin` refers to this channel's pinned posts.
    for (const auto& post : posts_) {
        if (channel.empty() || base::stringValue(post.record, "kind_id") != channel
            || !(base::longLongValue(post.record, "post_flag") & kPinned))
            continue;
        if (skipped++ < begin)
            continue;
        if (list.size() >= kMostPinned)
            break;
        list.push_back(listRecord(post));
    }
    // An empty list is an answer too: the last unpinned post leaves the channel with none.
    return {{"ret", 1}, {"msg", "ok"}, {"list", list}};
}

// ---- The post page ----

base::Json PostStore::replyJson(const StoredPost& post, const StoredReply& reply, const Viewer& viewer) const
{
    (void)post;
    base::Json subs = base::Json::array();
    for (const auto& sub : reply.subs)
        subs.push_back({{"sub_id", sub.id}, {"content", sub.content}, {"reply_time", sub.time},
            {"tx_id", sub.txId}, {"uid", uidJson(sub.uid)}, {"user_name", sub.name}});
    // praise_num is rebuilt from the base and the set, so it follows each praise. imageSizes is
    // left unset on made replies without a picture, and the test turns that into an empty object,
    // so the client gets an object either way.
    base::Json json = {{"reply_id", reply.id}, {"content", reply.content}, {"reply_time", reply.time},
        {"tx_id", reply.txId}, {"uid", uidJson(reply.uid)}, {"user_name", reply.name},
        {"isPraise", !viewer.uid.empty() && reply.praisers.count(viewer.uid) ? 1 : 0},
        {"praise_num", reply.praiseBase + static_cast<long long>(reply.praisers.size())},
        {"layer", reply.layer},
        {"img_wh", reply.imageSizes.is_object() ? reply.imageSizes : base::Json::object()},
        {"sub_list", subs}, {"user_level", reply.level}, {"pm", reply.pm}};
    if (!reply.voiceId.empty()) {
        json["xkind"] = "audio";
        json["xid"] = reply.voiceId;
        json["xlen"] = reply.voiceLength;
    }
    return json;
}

base::Json PostStore::pageOf(
    StoredPost& post, long begin, long length, bool newestFirst, const Viewer& viewer)
{
    makeReplies(post);
    base::Json list = base::Json::array();
    const size_t count = post.replies.size();
    // Newest first is the same walk with the index mirrored: with 12 replies and a length of 10,
    // begin 0 gives indexes 11 down to 2, and begin 10 gives 1 and 0. `begin` must not be
    // negative, which field() ensures.
    for (size_t i = static_cast<size_t>(begin); i < count && i < static_cast<size_t>(begin + length); ++i)
        list.push_back(replyJson(post, post.replies[newestFirst ? count - 1 - i : i], viewer));
    return list;
}

base::Json PostStore::replyPage(const Request& request, const Viewer& viewer, bool newestFirst)
{
    StoredPost* found = post(request.param("post_id"));
    if (!found)
        return refusal("该话题不存在或已被删除");
    // The replies have to exist before their number is compared with `begin`; otherwise a post not
    // yet opened would seem to have none. Unlike in list(), a first page without any replies is
    // answered with "not_have" here.
    makeReplies(*found);
    const long begin = field(request, "begin", 0);
    const long length = std::clamp(field(request, "len", 10), 1L, kMostReplies);
    if (static_cast<size_t>(begin) >= found->replies.size())
        return {{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}};
    return {{"ret", 1}, {"msg", "ok"}, {"list", pageOf(*found, begin, length, newestFirst, viewer)}};
}

base::Json PostStore::postInfo(const Request& request, const Viewer& viewer)
{
    StoredPost* found = post(request.param("post_id"));
    if (!found)
        return refusal("该话题不存在或已被删除");
    StoredPost& post = *found;
    makeReplies(post);

    // The reply starts as a copy of the whole record, so each field of the record goes out unless
    // it is set again below. What a viewer may not see must therefore be replaced in `body`.
    base::Json body = post.record;
    body["ret"] = 1;
    body["msg"] = "ok";
    const long long kind = base::longLongValue(post.page, "k_status");
    body["is_nm"] = base::intValue(post.record, "is_nm");
    body["k_status"] = kind;
    body["auth_status"] = base::has(post.page, "auth_status") ? base::intValue(post.page, "auth_status") : 1;
    body["voice_channel"] = base::intValue(post.page, "voice_channel");

    // The neighbours in the post's channel, newer above.
    std::string up;
    std::string down;
    const std::string channel = base::stringValue(post.record, "kind_id");
    bool passed = false;
    // posts_ runs from newest to oldest. `up` is overwritten until the post is reached and so ends
    // as the closest newer one, while `down` keeps the first one after it. In a channel 11, 9, 7,
    // 5 post 7 gets up 9 and down 5; at either end the field stays empty.
    for (const auto& other : posts_) {
        if (&other == &post) {
            passed = true;
            continue;
        }
        if (base::stringValue(other.record, "kind_id") != channel)
            continue;
        if (!passed)
            up = base::stringValue(other.record, "post_id");
        else if (down.empty())
            down = base::stringValue(other.record, "post_id");
    }
    body["up_post_id"] = up;
    body["down_post_id"] = down;

    const base::Json* groups = viewer.uid.empty() ? nullptr : base::find(post.viewerGroups, viewer.uid);
    body["user_group"] = groups && groups->is_array() ? *groups : base::Json::array();

    const long begin = field(request, "begin", 0);
    const long length = std::clamp(field(request, "len", 10), 1L, kMostReplies);
    // Oldest replies first. A `begin` past the end gives an empty list here and not a refusal,
    // since the post itself is still shown.
    body["list"] = pageOf(post, begin, length, false, viewer);
    body["reply_num"] = static_cast<long long>(post.replies.size());
    body["slide_post"] = base::intValue(post.page, "slide_post");
    body["pm"] = viewer.uid.empty() ? -1 : viewer.pm;

    // "uid:name:picture" of each praiser, ";" between.
    std::string praisers;
    // A praiser whose name is not known is left out of this text but still counted in praise_num,
    // so the two can differ. Without any entry the field is null, not an empty string.
    for (const auto& uid : post.praisers) {
        auto person = people_.find(uid);
        if (person == people_.end())
            continue;
        praisers += (praisers.empty() ? "" : ";") + uid + ":" + person->second.name + ":"
            + std::to_string(person->second.txId);
    }
    body["praise_users"] = praisers.empty() ? base::Json() : base::Json(praisers);
    body["praise_num"] = post.praiseBase + static_cast<long long>(post.praisers.size());
    body["isCollect"] = post.collectors.count(viewer.uid) ? 1 : 0;
    body["isReport"] = post.reporters.count(viewer.uid) ? 1 : 0;

    if (kind & (kPaidInPoints | kPaidInMoney)) {
        // Bought means the sample names the viewer as a buyer, the viewer wrote the post, or
        // bought_ says so. A visitor without a session has bought nothing. bought_ is called with
        // mutex_ held, so it must not call back into a locking method of this store.
        const bool bought = !viewer.uid.empty()
            && (post.buyers.count(viewer.uid) || viewer.uid == base::stringValue(post.record, "uid")
                || (bought_ && bought_(viewer.uid, base::stringValue(post.record, "post_id"))));
        body["is_purchase"] = bought ? 1 : 0;
        // What was not bought stays on the service.
        if (!bought)
            body["content"] = base::stringValue(post.record, "content_simple");
    }
    body["post_view"] = base::stringOr(post.page, "post_view", "text");

    base::Json files = base::Json::object();
    // An attachment whose bytes cannot be read is simply missing from the result, because
    // addFileInfo() then writes nothing.
    for (const auto& attachment : post.attachments)
        addFileInfo(files, folder_, attachment.id, attachment.path, attachment.name);
    // Files members uploaded, named by the post's own file tags.
    if (uploadedFiles_) {
        static const std::string kTag = "[file:";
        const std::string content = base::stringValue(post.record, "content");
        for (size_t at = content.find(kTag); at != std::string::npos; at = content.find(kTag, at + 1)) {
            const size_t end = content.find(':', at + kTag.size());
            if (end == std::string::npos)
                break;
            // The id runs from the tag's start to the next colon, so "[file:81:" gives "81". An id
            // that already has an entry is skipped: sample attachments win over uploads, and a tag
            // that occurs twice is looked up once when the first lookup succeeds.
            const std::string id = content.substr(at + kTag.size(), end - at - kTag.size());
            if (id.empty() || base::has(files, "file_name_" + id))
                continue;
            if (auto uploaded = uploadedFiles_(id)) {
                const std::string extension = fs::path(uploaded->name).extension().string();
                files["file_name_" + id] = uploaded->name;
                files["file_type_" + id] = extension.empty() ? extension : extension.substr(1);
                files["file_md5_" + id] = uploaded->md5;
                files["file_size_" + id] = uploaded->size;
            }
        }
    }
    body["file_info"] = files;
    return body;
}

// ---- Replies ----

base::Json PostStore::addReply(const Request& request, const Viewer& viewer)
{
    StoredPost* found = post(request.param("post_id"));
    if (!found)
        return refusal("该话题不存在或已被删除");
    if (base::longLongValue(found->record, "post_flag") & kRepliesClosed)
        return refusal("当前话题不允许评论");
    // A voice reply needs the kind and two whole numbers, the clip's id and its length. It may
    // come without text; a request that fails this test is treated as a text reply and must have
    // content.
    const bool voice
        = request.param("xkind") == "audio" && idField(request, "xid") && idField(request, "xlen");
    if (request.param("content").empty() && !voice)
        return refusal("内容不能为空");
    // The post's own replies are made first so that the new one follows them and takes the next
    // layer. Added first, it would stand in front of replies made later.
    makeReplies(*found);
    StoredReply reply;
    // Added replies and answers share the counter nextId_, and their ids do not contain the
    // post's, which is why replyById() has to search for them.
    reply.id = nextId_++;
    reply.uid = viewer.uid;
    reply.name = viewer.name;
    reply.txId = viewer.txId;
    reply.level = levels_->of(viewer.uid, 1);
    reply.pm = viewer.pm;
    reply.content = request.param("content");
    reply.time = now();
    reply.layer = found->nextLayer++;
    reply.imageSizes = sizesOf(reply.content);
    if (voice) {
        reply.voiceId = request.param("xid");
        reply.voiceLength = request.param("xlen");
    }
    found->replies.push_back(std::move(reply));
    // A rising count and not the clock: the post written to last has the highest number and heads
    // the list ordered by replies, even when sample posts carry later times.
    found->repliedAt = ++repliesMade_;
    base::Json body = done("回复成功");
    body["point"] = "2";
    body["exp"] = "5";
    return body;
}

base::Json PostStore::addSubReply(const Request& request, const Viewer& viewer)
{
    auto id = idField(request, "reply_id");
    auto [found, index] = id ? replyById(*id) : std::make_pair(nullptr, size_t{0});
    if (!found)
        return refusal("该评论不存在或已被删除");
    if (base::longLongValue(found->record, "post_flag") & kRepliesClosed)
        return refusal("当前话题不允许评论");
    if (request.param("content").empty())
        return refusal("内容不能为空");
    // The reference leads into the post's replies and stays good here because nothing is added to
    // or erased from them, just to the answers of this one reply.
    StoredReply& reply = found->replies[index];
    reply.subs.push_back({nextId_++, viewer.uid, viewer.name, viewer.txId, request.param("content"), now()});
    found->repliedAt = ++repliesMade_;
    base::Json body = done("回复成功");
    body["point"] = "1";
    body["exp"] = "2";
    return body;
}

base::Json PostStore::deleteReply(const Request& request, const Viewer& viewer)
{
    auto id = idField(request, "reply_id");
    auto [found, index] = id ? replyById(*id) : std::make_pair(nullptr, size_t{0});
    if (!found)
        return refusal("该评论不存在或已被删除");
    // The post's author, the reply's writer or a manager; never what the request says it is.
    const bool allowed = viewer.pm >= 0 || viewer.uid == base::stringValue(found->record, "uid")
        || viewer.uid == found->replies[index].uid;
    if (!allowed)
        return refusal("没有权限删除该评论");
    // The answers are stored inside the reply and go with it. The other replies keep their layers,
    // and reply_num drops by one because it is counted from what is stored.
    found->replies.erase(found->replies.begin() + static_cast<std::ptrdiff_t>(index));
    return done("删除成功");
}

// ---- Praise, collect, report ----

base::Json PostStore::praise(const Request& request, const Viewer& viewer, bool add)
{
    // praise_kind decides what support_id means: "2" makes it a reply's id, anything else a
    // post's. Both cases end in a pointer to the set to change, so the rest is written once;
    // `times` stays null for replies, which keep no praise times.
    auto id = idField(request, "support_id");
    std::set<std::string>* praisers = nullptr;
    std::map<std::string, long long>* times = nullptr;
    if (id && request.param("praise_kind") == "2") {
        if (auto [found, index] = replyById(*id); found)
            praisers = &found->replies[index].praisers;
    } else if (id) {
        // Going through a number and back brings the id into the form post() compares with: "0052"
        // is looked up as "52".
        if (StoredPost* found = post(std::to_string(*id))) {
            praisers = &found->praisers;
            times = &found->praiseTimes;
        }
    }
    if (!praisers)
        return refusal("内容不存在或已被删除");
    if (add) {
        // insert() tells whether the member was new to the set, so a second praise is refused and
        // leaves the count and the first praise's time unchanged.
        if (!praisers->insert(viewer.uid).second)
            return refusal("已经赞过了");
        if (times)
            (*times)[viewer.uid] = now();
        return done("点赞成功");
    }
    if (times)
        times->erase(viewer.uid);
    return praisers->erase(viewer.uid) ? done("取消成功") : refusal("还没有赞过");
}

base::Json PostStore::act(const Request& request, const Viewer& viewer, bool add)
{
    auto id = idField(request, "post_id");
    // Reporting is part of adding: op "1" counts with the add route alone. The delete route
    // therefore works on collections, and a report cannot be taken back.
    const bool report = add && request.param("op") == "1";
    std::set<std::string>* members = nullptr;
    if (id && request.param("act_kind") == "2") {
        // A reply is collected, never reported here.
        if (auto [found, index] = replyById(*id); found && !report)
            members = &found->replies[index].collectors;
    } else if (id) {
        if (StoredPost* found = post(std::to_string(*id)))
            members = report ? &found->reporters : &found->collectors;
    }
    if (!members)
        return refusal("内容不存在或已被删除");
    if (report) {
        if (request.param("reason").empty())
            return refusal("请填写举报原因");
        // Reports end here, so they never reach the collection list below.
        return members->insert(viewer.uid).second ? done("举报成功") : refusal("已经举报过了");
    }
    // The collection list keeps collected posts (not replies) with when they were collected.
    const bool ofPost = request.param("act_kind") != "2";
    if (add) {
        if (!members->insert(viewer.uid).second)
            return refusal("已经收藏过了");
        if (ofPost)
            collections_.push_back({viewer.uid, std::to_string(*id), now()});
        return done("收藏成功");
    }
    if (!members->erase(viewer.uid))
        return refusal("还没有收藏");
    // Both records of a collected post have to go together: the post's set of collectors, from
    // which the page shows isCollect, and the dated entry that collections() lists.
    if (ofPost)
        std::erase_if(collections_,
            [&](const Collection& c) { return c.uid == viewer.uid && c.postId == std::to_string(*id); });
    return done("取消收藏成功");
}

base::Json PostStore::collections(const Request& request, const Viewer& viewer)
{
    // A member's collections are the member's own.
    if (!viewer.member || request.param("uid") != viewer.uid)
        return refusal("请先登录");
    std::vector<const Collection*> mine;
    // New entries are appended, so walking backwards gives the latest first. Posts that no longer
    // exist are dropped before paging, which keeps pages full and the end test below correct; it
    // also makes the lookup of each listed post certain to succeed.
    for (auto it = collections_.rbegin(); it != collections_.rend(); ++it)
        if (it->uid == viewer.uid && post(it->postId))
            mine.push_back(&*it);
    const long long index = std::max(0LL, base::longLongValue(base::Json(request.param("index"))));
    const long long size = std::clamp(base::longLongValue(base::Json(request.param("size"))), 1LL, 100LL);
    base::Json list = base::Json::array();
    // With 25 entries, index 20 and size 10 this lists 5, and not_have becomes 1 because 20 + 10
    // reaches 25. The last page thus already says that nothing follows, and a page past the end
    // gets the refusal-like reply below.
    for (long long i = index; i < index + size && i < static_cast<long long>(mine.size()); ++i) {
        const Collection& c = *mine[static_cast<size_t>(i)];
        const base::Json& record = post(c.postId)->record;
        // An anonymous post names no author.
        const bool anonymous = base::intValue(record, "is_nm") > 0;
        list.push_back({{"post_id", base::longLongValue(record, "post_id")}, {"url", ""},
            {"subject", base::stringValue(record, "subject")},
            {"owner_name", base::stringValue(record, "user_name")},
            {"owner_uid", anonymous ? 0 : base::longLongValue(record, "uid")},
            {"img_id", anonymous ? 0 : base::longLongValue(record, "tx_id")}, {"create_time", c.time}});
    }
    if (list.empty())
        return {{"ret", 0}, {"msg", "没有更多了"}, {"not_have", 1}};
    base::Json body = done("ok");
    body["list"] = list;
    body["not_have"] = index + size >= static_cast<long long>(mine.size()) ? 1 : 0;
    return body;
}

base::Json PostStore::userActs(const Request& request, const Viewer& viewer)
{
    // Reports of replies are not kept, so `reporters` stays null for them and isReport is 0.
    // `praisers` is set whenever the target was found and so serves as the test for that.
    auto id = idField(request, "post_id");
    const std::set<std::string>* praisers = nullptr;
    const std::set<std::string>* collectors = nullptr;
    const std::set<std::string>* reporters = nullptr;
    if (id && request.param("act_kind") == "2") {
        if (auto [found, index] = replyById(*id); found) {
            praisers = &found->replies[index].praisers;
            collectors = &found->replies[index].collectors;
        }
    } else if (id) {
        if (StoredPost* found = post(std::to_string(*id))) {
            praisers = &found->praisers;
            collectors = &found->collectors;
            reporters = &found->reporters;
        }
    }
    if (!praisers)
        return refusal("内容不存在或已被删除");
    // A null set and a viewer without a session both give 0, so a visitor gets an ordinary reply
    // with nothing marked.
    auto has = [&](const std::set<std::string>* set) {
        return set && !viewer.uid.empty() && set->count(viewer.uid) ? 1 : 0;
    };
    base::Json body = done("ok");
    body["isSupport"] = has(praisers);
    body["isCollect"] = has(collectors);
    body["isReport"] = has(reporters);
    return body;
}

// ---- Attachments ----

base::Json PostStore::downloadKey(const Request& request, const Viewer&)
{
    // The request is unpacked in steps: Base64, decryption, JSON. Each runs only if the one before
    // gave something, so damage at any stage ends in the same refusal.
    const std::string cipher = Base64::decodeString(request.param("data"));
    auto text = cipher.empty() ? std::nullopt : krmsg().decryptUseDES(cipher);
    auto form = text ? base::parseJson(*text) : std::nullopt;
    if (!form || !form->is_object())
        return refusal("参数错误");
    const std::string id = base::stringValue(*form, "file_id");
    // Sample attachments are searched first and win over an upload with the same id, as they do in
    // postInfo().
    for (const auto& post : posts_)
        for (const auto& attachment : post.attachments)
            if (!id.empty() && attachment.id == id) {
                std::string address = "http://{{host}}/" + attachment.path;
                if (fill_)
                    fill_(address);
                base::Json body = done("ok");
                body["download_url"] = address;
                return body;
            }
    if (auto uploaded = uploadedFiles_ && !id.empty() ? uploadedFiles_(id) : std::nullopt) {
        // No slash is added here, so an uploaded file's path has to begin with one, whereas the
        // sample paths above are joined with one. fill_ then replaces the {{host}} mark; without
        // it the address goes out with the mark in it.
        std::string address = "http://{{host}}" + uploaded->path;
        if (fill_)
            fill_(address);
        base::Json body = done("ok");
        body["download_url"] = address;
        return body;
    }
    return refusal("附件不存在或已被删除");
}

} // namespace standin
