/*
 * Follows a post page from its first request to its closing: the state it takes from a reply, the
 * text, the music player, failures, paging of replies and the counters handed back. Tests queue
 * replies on the fake server by route, open a page, wait until the requests are handled, and read
 * the page's parts through a probe. PostReplyListTest needs no page and calls the flat reply
 * list's functions directly. Replies must be queued or held before the request they answer, and
 * request counts run on until they are cleared. The music list, the image cache and the forced
 * network status are shared objects, so tests that depend on them set them first.
 */
#include "PostPageFixture.h"
#include "support/UIDriver.h"

#include "composer/public/PostViewVcReplyBoxView.h"
#include "models/posts/Post.h"
#include "models/replies/KRReply.h"
#include "models/replies/KRSubReply.h"
#include "postpage/page/PostViewController.h"
#include "postpage/public/KRPostView.h"
#include "postpage/public/PostpageScreens.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicManager.h"
#include "me/public/PVHistory.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "richtext/public/KRRichTextView.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "core/app/NotifyNames.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/ExtensionConfig.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "kits/ProgressHUD.h"
#include "kits/RefreshControl.h"
#include "net/Reachability.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// The routes serve as keys both for queuing replies and for looking up the requests that came in.
constexpr const char* kPostInfo = "lbbs/post_info2";
constexpr const char* kReplies = "lbbs/post_replys";
constexpr const char* kLastReplies = "lbbs/post_last_replys";
// Seconds of the main thread's processor time a 5 MB post text may take to show: its own work, so a
// machine busy with other tests does not count against it.
constexpr double kHugeContentShows = 20;
// Real time after which the page is taken for hung.
constexpr double kHugeContentHangs = 600;

double mainThreadSeconds()
{
    // Reads the processor time of the calling thread, so a wait costs nothing. Only the difference
    // of two readings taken on the same thread means anything.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Builds a reply whose fields follow from its id: reply 5 has uid 305 and layer 6, since layers
// count from 1 and ids from 0. Without subs there is no "sub_list" key at all, and the fields in
// extra go in last, so they replace the built ones.
base::Json reply(long id, base::Json subs = nullptr, base::Json extra = base::Json::object())
{
    base::Json item = {{"reply_id", id}, {"uid", 300 + id}, {"user_name", "读者" + std::to_string(id)},
        {"content", "回复" + std::to_string(id)}, {"reply_time", 1767225600}, {"layer", id + 1}};
    if (!subs.is_null())
        item["sub_list"] = std::move(subs);
    for (auto& [key, value] : extra.items())
        item[key] = value;
    return item;
}

// The default uid 400 differs from the post author's 20001; a test that wants the author's own
// line passes that uid.
base::Json sub(long id, long uid = 400)
{
    return {{"sub_id", id}, {"uid", uid}, {"user_name", "路人"}, {"content", "附和" + std::to_string(id)},
        {"reply_time", 1767225600}};
}

// Replies with consecutive ids: replies(3, 10) holds 3 to 12.
base::Json replies(long first, long count)
{
    base::Json list = base::Json::array();
    for (long i = first; i < first + count; ++i)
        list.push_back(reply(i));
    return list;
}

// A post-info reply of post 51 by member 20001 in channel 7.
base::Json postInfo(base::Json extra = base::Json::object())
{
    // "content" and "content_simple" differ so that a test can tell whether the whole text or the
    // preview is shown. A key in extra replaces the whole value without merging, so an extra
    // "list" takes the place of the three default replies.
    base::Json info = {{"ret", 1}, {"post_id", 51}, {"uid", 20001}, {"subject", "山里的早晨"},
        {"content", "全文"}, {"content_simple", "预览"}, {"kind_id", 7}, {"read_num", 12}, {"praise_num", 7},
        {"reply_num", 3}, {"list", replies(0, 3)}};
    for (auto& [key, value] : extra.items())
        info[key] = value;
    return info;
}

// Puts the elements' strings together, so a check does not depend on how the text was split.
std::string joined(const KRCoreTextArray& elements)
{
    std::string text;
    for (const auto& element : elements)
        text += element->string;
    return text;
}

// Reduces rows to their numbering: location is the reply's place among the replies, length is 0
// for the reply itself and n for its nth sub-reply. A third reply with one sub-reply gives {2, 0},
// {2, 1}.
std::vector<std::pair<size_t, size_t>> ranges(const PostReplyList::ReplyList& list)
{
    std::vector<std::pair<size_t, size_t>> out;
    for (const auto& row : list)
        out.emplace_back(row->range.location, row->range.length);
    return out;
}

class Opener : public PostViewControllerDelegate {
public:
    void postViewController(ui::ViewController&, long index, const Post& post) override
    {
        // Copies the counters at the time of the call, because the post belongs to the page and
        // could change afterwards.
        calls.push_back({index, post.readNum, post.zan, post.replyNum});
    }
    struct Call {
        long index;
        int readNum;
        int zan;
        int replyNum;
        // Lets EXPECT_EQ compare whole lists of calls.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

class PostPageLoadTest : public PostPageFixture {
protected:
    // Pushes a post page over a plain list screen and waits until its post-info reply is handled.
    std::shared_ptr<PostViewController> open(standin::Reply first,
        const std::function<void(postpage::PostOpening&)>& opened = {},
        const std::function<void(PostViewController&)>& prepare = {})
    {
        // The reply is queued before the push, because the page asks for its post as it loads.
        server().enqueue(kPostInfo, std::move(first));
        auto page = pushPage("51", opened, prepare);
        settleRequests(kPostInfo, 1);
        return page;
    }

    // Waits until the route has had count requests in all, then until their replies are handled
    // and laid out. The count runs since the log was last cleared, not since this call: a test
    // that opens several pages has to raise the number or clear the log, or the first wait is met
    // by old requests and only the wait for idleness remains.
    void settleRequests(const char* route, size_t count)
    {
        EXPECT_TRUE(pumpUntil([&] { return server().requests(route).size() >= count; }));
        waitUntilIdle();
        ui.settle();
    }

    bool toastShows(const std::string& text) { return ui.findText(text) != nullptr; }
};

TEST_F(PostPageLoadTest, PostInfoAsksItsParametersInOrderAndMinusOneWithoutAnId)
{
    // The address goes out with the request, so it has to be set before the page opens.
    LastPosition::shared().address = "杭州";
    auto page = open(standin::Reply::json(postInfo()), [](postpage::PostOpening& p) { p.postId = ""; });
    EXPECT_EQ(probe(page).postID(), "-1");

    const auto sent = server().requests(kPostInfo).front();
    const std::vector<std::pair<std::string, std::string>> expected = {{"post_id", "-1"},
        {"uid", BrintUtil::getUdidStr()}, {"need_pm", "true"},
        {"gps_lng", LastPosition::shared().longitudeStr()}, {"gps_lat", LastPosition::shared().latitudeStr()},
        {"addr", "杭州"}, {"begin", "0"}, {"len", "10"}, {"need_flag", "true"}, {"need_imgs", "yes"},
        {"post_view", "hlink"}, {"need_file", "yes"}};
    std::vector<std::pair<std::string, std::string>> ours;
    // Keeps the sent pairs whose key is expected, in the order they were sent. Other parameters do
    // not matter, but a wrong value, a swapped order or a key sent twice makes the lists differ.
    for (const auto& pair : sent.query)
        for (const auto& [key, value] : expected)
            if (pair.first == key)
                ours.push_back(pair);
    EXPECT_EQ(ours, expected);
}

TEST_F(PostPageLoadTest, TheRouteGivesAPageWithoutAnIdMinusOne)
{
    postpage::registerScreens();
    struct Case {
        base::Json parameters;
        const char* id;
    };
    // A missing, null or empty id becomes "-1", and a number is turned into its text.
    const Case cases[] = {
        {base::Json::object(), "-1"},
        {{{"post_id", nullptr}}, "-1"},
        {{{"post_id", ""}}, "-1"},
        {{{"post_id", 51}}, "51"},
        {{{"post_id", "52"}}, "52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.dump());
        // The router only makes the page here. It is not pushed, so the id is the one the route's
        // parameters gave it.
        auto page = std::dynamic_pointer_cast<PostViewController>(
            ScreenRouter::shared().make(routes::kPost, c.parameters));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(probe(page).postID(), c.id);
    }
}

// opened may stay empty, as the fixture tests it before calling it; check is called without a test
// and has to be set.
struct StateCase {
    const char* name;
    base::Json extra;
    std::function<void(postpage::PostOpening&)> opened;
    std::function<void(PostViewController&)> check;
};

TEST_F(PostPageLoadTest, EachReplyFieldSetsItsPartOfThePageState)
{
    // Each case lays its extra fields over the default reply and looks at the parts they govern.
    // Some replies mix in values of a wrong type, such as the 5 among the certification tags,
    // which must be skipped without losing the entry next to it.
    const std::vector<StateCase> cases = {
        {"points channel, not bought", {{"k_status", 64}, {"is_purchase", 0}}, {},
            [](PostViewController& p) {
                EXPECT_TRUE(probe(p).isBuyGiftPostChannel());
                EXPECT_FALSE(probe(p).isBuyMoneyPostChannel());
                // The flag is 1 while the post is not bought and 2 once it is; together with it
                // the text changes from the preview to the whole.
                EXPECT_EQ(probe(p).postView()->shown().buyPostViewFlag, 1);
                EXPECT_FALSE(probe(p).postView()->isHaveBuyPost());
                EXPECT_EQ(joined(probe(p).postView()->shown().elements), "预览");
            }},
        {"money channel opened as points, bought", {{"k_status", 32}, {"is_purchase", 1}},
            [](postpage::PostOpening& p) { p.buyGiftPostChannel = true; },
            [](PostViewController& p) {
                // The page was opened as a points channel, but the reply's k_status of 32 decides
                // and the opener's flag is taken back.
                EXPECT_TRUE(probe(p).isBuyMoneyPostChannel());
                EXPECT_FALSE(probe(p).isBuyGiftPostChannel());
                EXPECT_EQ(probe(p).postView()->shown().buyPostViewFlag, 2);
                EXPECT_TRUE(probe(p).postView()->isHaveBuyPost());
                EXPECT_EQ(joined(probe(p).postView()->shown().elements), "全文");
            }},
        {"paid post without a purchase mark shows the whole text", {{"k_status", 32}}, {},
            [](PostViewController& p) { EXPECT_EQ(joined(probe(p).postView()->shown().elements), "全文"); }},
        {"FM channel is never a web page", {{"k_status", 4}, {"post_view", "hlink"}}, {},
            [](PostViewController& p) {
                // The reply asks for the web page form, and the FM status overrules it.
                EXPECT_FALSE(probe(p).isHlink());
                EXPECT_FALSE(probe(p).postView()->isRichText());
            }},
        {"web page form", {{"post_view", "hlink"}, {"content_simple", "简介[img:123456]"}}, {},
            [](PostViewController& p) {
                EXPECT_TRUE(probe(p).isHlink());
                // The description comes from "content_simple" with its picture tag taken out:
                // "简介[img:123456]" leaves "简介".
                EXPECT_EQ(probe(p).sharing().webPageShareDesc(), "简介");
                EXPECT_TRUE(probe(p).postView()->isRichText());
                EXPECT_EQ(probe(p).postView()->shown().webContent, "全文");
            }},
        {"channel 2 is never a web page", {{"post_view", "hlink"}, {"kind_id", 2}}, {},
            [](PostViewController& p) {
                // Channel 2 keeps the page from becoming a web page even though "post_view" says
                // "hlink", and then no description is made either.
                EXPECT_FALSE(probe(p).isHlink());
                EXPECT_EQ(probe(p).sharing().webPageShareDesc(), "");
            }},
        {"web page of an unbought paid post keeps the element stack",
            {{"post_view", "hlink"}, {"k_status", 64}, {"is_purchase", 0}}, {},
            [](PostViewController& p) {
                // Being a web page and showing one are separate: the post counts as a link, while
                // its unbought content stays in the ordinary elements.
                EXPECT_TRUE(probe(p).isHlink());
                EXPECT_FALSE(probe(p).postView()->isRichText());
            }},
        {"voice clip of the post and of a reply",
            {{"xkind", "audio"}, {"xid", 55}, {"xlen", "3000"},
                {"list", {reply(0, nullptr, {{"xkind", "audio"}, {"xid", "9"}, {"xlen", 1200}})}}},
            {},
            [](PostViewController& p) {
                // The clip is added to the text as a tag on its own line, made of "xid" and
                // "xlen". Both may come as a number or as a string: 55 with "3000" here, "9" with
                // 1200 in the reply below.
                EXPECT_EQ(probe(p).post()->content.value_or(""), "全文\n[yy:55:3000]\n");
                const auto first = std::static_pointer_cast<KRReply>(probe(p).replyList().at(0));
                EXPECT_EQ(first->content.value_or(""), "回复0\n[yy:9:1200]\n");
            }},
        {"malformed voice fields add no tag", {{"xkind", "audio"}, {"xid", "abc"}, {"xlen", 3000}}, {},
            [](PostViewController& p) { EXPECT_EQ(probe(p).post()->content.value_or(""), "全文"); }},
        {"file sizes",
            {{"content", "[file:11:a][file:12:b][file:13:c]"},
                {"file_info",
                    {{"file_name_11", "a.pdf"}, {"file_size_11", 1048576}, {"file_type_11", "pdf"},
                        {"file_md5_11", "m11"}, {"file_size_12", "2097152"}, {"file_size_13", 1073741824}}}},
            {},
            [](PostViewController& p) {
                std::vector<std::string> sizes;
                // Collects the sizes of the file elements only. 1048576 bytes are still written in
                // KB, as 1048576 / 1024 = 1024.00, while 2097152 becomes 2.00MB and 1073741824
                // already reads 1.00GB.
                for (const auto& e : probe(p).postView()->shown().elements)
                    if (e->kind == 4)
                        sizes.push_back(e->fileSize);
                EXPECT_EQ(sizes, (std::vector<std::string>{"1024.00KB", "2.00MB", "1.00GB"}));
                const auto& first = probe(p).postView()->shown().elements.at(0);
                EXPECT_EQ(first->fileName, "a.pdf");
                EXPECT_EQ(first->fileType, "pdf");
                EXPECT_EQ(first->fileMD5, "m11");
                EXPECT_EQ(probe(p).post()->AttachmentParameterDic.value("file_name_11", ""), "a.pdf");
            }},
        {"a name of several lines shows on one",
            {{"content", "[file:11:2048]"},
                {"file_info",
                    {{"file_name_11", "第一行\r\n第二行\n第三行\u2028尾.pdf"}, {"file_size_11", 2048}}}},
            {},
            [this](PostViewController& p) {
                const auto& file = probe(p).postView()->shown().elements.at(0);
                // Each break, also "\r\n" and U+2028, becomes a single space.
                EXPECT_EQ(file->fileName, "第一行 第二行 第三行 尾.pdf");
                EXPECT_TRUE(ui.findText("第一行 第二行 第三行 尾.pdf"));
                // What goes back to the service when the post is edited stays as it came.
                EXPECT_EQ(probe(p).post()->AttachmentParameterDic.value("file_name_11", ""),
                    "第一行\r\n第二行\n第三行\u2028尾.pdf");
            }},
        {"certification tags", {{"user_group", {{{"title", "认证"}, {"kind_id", 8}}, 5}}}, {},
            [](PostViewController& p) { EXPECT_EQ(probe(p).opproveArr().size(), 1u); }},
        {"no certification tags", base::Json::object(), {},
            [](PostViewController& p) { EXPECT_TRUE(probe(p).opproveArr().empty()); }},
        // Without a usable "pm" the reader holds no right in the channel (may not delete others' replies).
        {"no pm", base::Json::object(), {}, [](PostViewController& p) { EXPECT_EQ(probe(p).pm(), -1); }},
        {"unreadable pm", {{"pm", "管理员"}}, {},
            [](PostViewController& p) { EXPECT_EQ(probe(p).pm(), -1); }},
        {"null praisers", {{"praise_users", nullptr}}, {},
            [](PostViewController& p) { EXPECT_FALSE(probe(p).praiseUsers().has_value()); }},
        {"\"null\" praisers", {{"praise_users", "null"}}, {},
            [](PostViewController& p) { EXPECT_FALSE(probe(p).praiseUsers().has_value()); }},
        {"praisers and counts",
            {{"praise_users", "甲,乙"}, {"reply_num", 230}, {"pm", 2}, {"is_nm", 1}, {"up_post_id", 50},
                {"k_status", 128}, {"auth_status", 2}, {"voice_channel", 1}},
            {},
            [](PostViewController& p) {
                EXPECT_EQ(probe(p).praiseUsers().value_or(""), "甲,乙");
                // The total is taken from "reply_num", not from the length of the list, which has
                // three entries here.
                EXPECT_EQ(probe(p).replies().totalReply(), 230);
                EXPECT_EQ(probe(p).pm(), 2);
                EXPECT_EQ(probe(p).niminUser(), 1);
                EXPECT_EQ(probe(p).upPostId(), "50");
                EXPECT_EQ(probe(p).kStatus(), 128);
                EXPECT_EQ(probe(p).authStatus(), 2);
                EXPECT_TRUE(probe(p).postView()->isFMChannel());
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(standin::Reply::json(postInfo(c.extra)), c.opened);
        ASSERT_NE(probe(page).post(), nullptr);
        // The mask lies over the page until its post is shown. Having no superview means it was
        // taken away, and other tests use the same sign to tell whether a page has finished.
        EXPECT_EQ(probe(page).maskView()->superview(), nullptr);
        c.check(*page);
    }
}

// Only a page whose reply says its post is a music post has a player, and only it takes over the
// music list. Either shows its words; a music post's clip plays in the player, not again in its text.
TEST_F(PostPageLoadTest, ANonMusicPostLeavesTheMusicListAlone)
{
    for (const bool music : {false, true}) {
        SCOPED_TRACE(music);
        // An entry for another post, 77, fills the list beforehand. Afterwards the id of the first
        // entry tells whether the page put its own post there.
        auto kept = std::make_shared<MusicInfo>();
        kept->postId = "77";
        MusicManager::shareManager().setModels({kept});
        auto page = open(standin::Reply::json(postInfo(
            {{"voice_channel", music ? 1 : 0}, {"xkind", "audio"}, {"xid", "9107"}, {"xlen", "59999"}})));
        EXPECT_EQ(probe(page).postView()->fmView() != nullptr, music);
        EXPECT_EQ(probe(page).postView()->isFMChannel(), music);
        EXPECT_FALSE(probe(page).postView()->contentTextView()->isHidden());
        const auto& elements = probe(page).postView()->shown().elements;
        // A music post's clip is left out of its text, so the count of voice elements is 0; in any
        // other post the clip stays as one element.
        EXPECT_EQ(std::count_if(elements.begin(), elements.end(),
                      [](const auto& e) { return e && e->kind == KRCoreTextRegularMatch::Voice; }),
            music ? 0 : 1);
        // Has to hold before the first entry is read below.
        ASSERT_EQ(MusicManager::shareManager().countOfModels(), 1);
        EXPECT_EQ(MusicManager::shareManager().dataArray()[0]->postId, music ? "51" : "77");
    }
}

// A music post plays and shows its own track (the list's entry the mini player and the lock screen
// name, its cover, its length) whatever played before, with or without a music channel visited.
TEST_F(PostPageLoadTest, AMusicPostShowsItsOwnTrack)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    // The status is forced on a shared object, so it stays until the last line of this test gives
    // it back.
    net::Reachability::shared().setForcedStatus(net::Reachability::Status::ReachableViaWiFi);
    // Covers are told apart by size alone: 11 by 11 for the post's own, 13 by 13 for the track
    // played before. Both are put into the image cache under their addresses so that they need no
    // loading.
    const gfx::Size ownCover{11, 11};
    kits::ImageCache::shared().store(gfx::Image::solidColor(gfx::Color::rgb(200, 10, 10), ownCover),
        ApiUrl::getImageUrlStrFromID(6011), false);
    kits::ImageCache::shared().store(gfx::Image::solidColor(gfx::Color::rgb(10, 10, 200), {13, 13}),
        ApiUrl::getImageUrlStrFromID(8014), false);
    auto played = std::make_shared<MusicInfo>();
    played->postId = "906001";
    played->name = "投稿须知";
    // The stray bracket is deliberate input: the length shown at the end of the test is still
    // 3:00, from 180000 milliseconds.
    played->duration = "180000]";
    played->picUrl = ApiUrl::getImageUrlStrFromID(8014);
    played->mp3Url = ApiUrl::getNetFMAudioById("9100");

    // Each case its own post and clip: a track played once stays in the music cache under its name.
    struct Case {
        const char* name;
        std::string subject;
        base::Json clip;
        bool played;
        // Milliseconds cut to whole seconds: 59999 gives 0:59 and not 1:00, 176000 gives 2:56,
        // 245000 gives 4:05.
        std::string length;
        std::string audioId;
    } cases[] = {
        {"after another track played", "《外婆的菜园》口琴独奏",
            {{"content_simple", "口琴独奏\n[yy:9107:59999]"}}, true, "0:59", "9107"},
        {"no music channel visited", "《晚安》翻唱", {{"content_simple", "翻唱\n[yy:9109:176000]"}}, false,
            "2:56", "9109"},
        {"its clip beside its text", "夜听 · 第58期",
            {{"xkind", "audio"}, {"xid", "3101"}, {"xlen", "245000"}}, false, "4:05", "3101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& streamer = EWAudioStreamer::shareManager();
        // Empties the shared list, so the track of the case before cannot pass for this one's.
        MusicManager::shareManager().setModels({});
        if (c.played) {
            MusicManager::shareManager().setModels({played});
            // The other track has to be the list's current one and really be playing, or the case
            // would not show that the page takes over from it.
            MusicManager::shareManager().modelAtModel(0);
            streamer.setAudioMuiscWithAudioInfo(played);
            ASSERT_TRUE(pumpUntil([&] { return streamer.isPlaying(); }));
        }
        base::Json extra = {{"voice_channel", 1}, {"subject", c.subject}, {"img_list", {"6011"}}};
        // The clip's fields go in last: some cases carry the clip as a tag in "content_simple",
        // one as separate fields beside the text.
        for (const auto& [key, value] : c.clip.items())
            extra[key] = value;
        auto page = open(standin::Reply::json(postInfo(extra)));
        const auto bar = probe(page).postView()->fmView();
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->isHidden());
        EXPECT_EQ(bar->TotalTimeLab()->text(), c.length);
        EXPECT_EQ(bar->AutdioImageView()->image().size(), ownCover);
        // The list now holds this one track, so there is nothing to step to.
        EXPECT_TRUE(bar->nextBtn()->isHidden());
        EXPECT_TRUE(streamer.isPlayingCurrentAudioWithUrl(ApiUrl::getNetFMAudioById(c.audioId)));
        auto& list = MusicManager::shareManager();
        // The entry is looked up through the list's own index, so a stale index from the earlier
        // track would show up here.
        const auto current = list.CorrespondingModelAtIndex(list.currentIndex);
        ASSERT_TRUE(current);
        EXPECT_EQ(current->postId, "51");
        EXPECT_EQ(current->name, c.subject);
        // Waits for playback before pausing; a pause sent too early could be overtaken by the
        // start.
        ASSERT_TRUE(pumpUntil([&] { return streamer.isPlaying(); }));
        streamer.pause();
    }

    // The list's current track keeps the list: the bar steps through it.
    auto listed = std::make_shared<MusicInfo>(*played);
    // A copy of the played track under post 51, so the page finds its own post already in the
    // list.
    listed->postId = "51";
    MusicManager::shareManager().setModels({played, listed});
    // Makes the second entry current, which is the condition for the page to keep the list instead
    // of replacing it.
    MusicManager::shareManager().modelAtModel(1);
    auto page
        = open(standin::Reply::json(postInfo({{"voice_channel", 1}, {"content_simple", "[yy:9107:59999]"}})));
    const auto bar = probe(page).postView()->fmView();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->nextBtn()->isHidden());
    EXPECT_EQ(bar->currentIndex, 1);
    EXPECT_EQ(MusicManager::shareManager().countOfModels(), 2);
    // The length comes from the list's entry, 180000 milliseconds. The clip in the post's text
    // would give 0:59.
    EXPECT_EQ(bar->TotalTimeLab()->text(), "3:00");
    net::Reachability::shared().setForcedStatus(std::nullopt);
}

TEST_F(PostPageLoadTest, TheTemplateItemFollowsTheCachedChannelKind)
{
    // Pairs of the cached channel kind and whether the template is offered. The case without a
    // cached record has to come first, since a record inserted by a later case would still be
    // there.
    const std::vector<std::pair<std::optional<int>, bool>> cases
        = {{std::nullopt, true}, {4, false}, {2, false}, {32, true}};
    for (const auto& [kind, offered] : cases) {
        SCOPED_TRACE(kind.value_or(-1));
        if (kind) {
            // The key has to be spelled exactly as the page looks it up: the reader's id, then
            // channel 7, which is the "kind_id" of the default post.
            ASSERT_TRUE(KRVUrlCacher().insertUrlStr(
                "lbbs/bbs_info#uid:" + BrintUtil::getUdidStr() + "#id:7", {{"ret", 1}, {"k_status", *kind}}));
        }
        auto page = open(standin::Reply::json(postInfo()));
        EXPECT_EQ(probe(page).menu().offersTemplate(), offered);
    }
}

TEST_F(PostPageLoadTest, ThePermissionIsAskedAtLoadAndBelongsToTheMemberWhoAsked)
{
    constexpr const char* kUserPm = "c/user_pm";
    // Queued before the page opens, because the permission is asked at load without the menu being
    // touched. The "pm" comes as a string and is read as the number 2.
    server().enqueue(kUserPm, standin::Reply::json({{"ret", 1}, {"pm", "2"}, {"uid", "9"}}));
    auto page = open(standin::Reply::json(postInfo()));
    settleRequests(kUserPm, 1);
    ASSERT_EQ(server().requests(kUserPm).size(), 1u);
    // The request names the reader, whatever uid the reply carries.
    EXPECT_EQ(server().requests(kUserPm)[0].param("uid"), BrintUtil::getUdidStr());
    ASSERT_TRUE(PostMenu::sharedUserPm());
    EXPECT_EQ(PostMenu::sharedUserPm()->pmValue(), 2);

    // A refusal or a page of HTML keeps what the slot holds.
    for (auto reply : {standin::Reply::json({{"ret", 0}, {"msg", "x"}}),
             standin::Reply::text("<html><body>502</body></html>", "text/html")}) {
        // Taken before the new request, so the wait below is for that one and not for the request
        // made at load.
        const size_t asked = server().requests(kUserPm).size();
        server().enqueue(kUserPm, reply);
        probe(page).menu().fetchUserPm({});
        settleRequests(kUserPm, asked + 1);
        ASSERT_TRUE(PostMenu::sharedUserPm());
        EXPECT_EQ(PostMenu::sharedUserPm()->pmValue(), 2);
    }

    // Logging in or out empties it, so the next menu asks again.
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
    // The slot is static and outlives the page, so without this the next member would be given the
    // last one's permission.
    EXPECT_FALSE(PostMenu::sharedUserPm());
}

TEST_F(PostPageLoadTest, ALoadedPostShowsItsCountsAndGoesIntoTheHistory)
{
    auto page = open(standin::Reply::json(postInfo({{"isCollect", 1}})));
    EXPECT_EQ(probe(page).zanView()->replyNum(), 3);
    EXPECT_EQ(probe(page).zanView()->zanNum, 7);
    // "isCollect" shows as the selected state of the collect button, which also decides the title
    // a tap reports.
    EXPECT_TRUE(probe(page).zanView()->colloctBtn()->isSelected());
    ASSERT_EQ(probe(page).replyList().size(), 3u);
    const base::Json history = PVHistory::getPVHistors();
    // Checked before the first entry is read.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(base::stringValue(history[0], "id"), "51");
    EXPECT_EQ(base::stringValue(history[0], "title"), "山里的早晨");
    EXPECT_NE(ui.findText("山里的早晨"), nullptr);
}

struct Hostile {
    const char* name;
    // A function rather than a stored reply, so that each use gets a fresh one.
    std::function<standin::Reply()> reply;
    const char* toast;
};

TEST_F(PostPageLoadTest, AFailedFirstLoadTellsWhyAndClosesThePageLater)
{
    // The text shown depends on how far the answer got. A refusal with a message shows it after
    // "原因:", except for the session error, which has its own words. Anything unusable counts as a
    // timeout, also a status of 500 whose body says "ret" 1. A dropped connection points to the
    // network.
    const std::vector<Hostile> cases = {
        {"ret 0",
            [] {
                return standin::Reply::json({{"ret", 0}, {"msg", "帖子已删除"}});
            },
            "原因:帖子已删除"},
        {"session error",
            [] {
                return standin::Reply::json({{"ret", 0}, {"msg", "session_error"}});
            },
            "会话超时！请重试."},
        {"no ret, no msg",
            [] {
                return standin::Reply::json({{"list", replies(0, 2)}});
            },
            "请求超时！请重试。"},
        {"an array",
            [] {
                return standin::Reply::json(base::Json::array({1, 2}));
            },
            "请求超时！请重试。"},
        {"HTML", [] { return standin::Reply::text("<html><body>502</body></html>", "text/html"); },
            "请求超时！请重试。"},
        {"truncated JSON",
            [] { return standin::Reply::text(R"({"ret":1,"list":[{"reply_id":)", "application/json"); },
            "请求超时！请重试。"},
        {"server error",
            [] {
                return standin::Reply::json({{"ret", 1}}, 500);
            },
            "请求超时！请重试。"},
        {"dropped", [] { return standin::Reply::dropped(); }, "请检查网络！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(c.reply());
        EXPECT_TRUE(toastShows(c.toast));
        EXPECT_EQ(probe(page).post(), nullptr);
        EXPECT_EQ(probe(page).kStatus(), 0);
        // A post that was not loaded must not get into the history.
        EXPECT_TRUE(PVHistory::getPVHistors().empty());
        EXPECT_NE(probe(page).maskView()->superview(), nullptr);
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        // The page closes between 1.4 and 1.6 seconds after the failure, which leaves time to read
        // the message: two controllers before, one after.
        advance(1.4);
        ui.settle();
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        advance(0.2);
        ui.settle();
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
}

TEST_F(PostPageLoadTest, ATimedOutFirstLoadSaysSo)
{
    NetRequest::setTimeoutForTesting(1);
    auto late = standin::Reply::json(postInfo());
    // The hold is not released in this test, so the request can end only by its timeout.
    late.hold = std::make_shared<standin::Hold>();
    server().enqueue(kPostInfo, late);
    auto page = pushPage("");
    // The clock is moved only once the request has arrived, so the 1.1 seconds count against a
    // request under way and pass its limit of 1.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kPostInfo).size() == 1; }));
    advance(1.1);
    waitUntilIdle();
    ui.settle();
    EXPECT_TRUE(toastShows("请求超时！请重试。"));
    EXPECT_EQ(probe(page).post(), nullptr);
    advance(1.5);
    ui.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(PostPageLoadTest, APageThatIsTheWholeStackIsDismissedOnFailure)
{
    // open() would push the page over a list screen. Here the page has to be the root of its own
    // stack, so the reply is queued and the page built by hand.
    server().enqueue(kPostInfo, standin::Reply::json({{"ret", 0}, {"msg", "x"}}));
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    auto page = std::make_shared<PostViewController>(opening("51"));
    auto presented = std::make_shared<ui::NavigationController>(page);
    root->presentViewController(presented, false);
    ui.settle();
    settleRequests(kPostInfo, 1);
    // Right after the failure the page is still up; it goes only after the delay. A stack's root
    // cannot be popped, so the whole presented controller is dismissed.
    EXPECT_EQ(root->presentedViewController(), presented);
    advance(2);
    ui.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PostPageLoadTest, AFailedReloadKeepsThePageAndWhatItShows)
{
    // The first reply carries a channel status and a reply count along with its refusal. Neither
    // may reach the page, which the checks on the points channel and the total of 3 confirm.
    const std::vector<Hostile> cases = {
        {"ret 0",
            [] {
                return standin::Reply::json({{"ret", 0}, {"msg", "忙"}, {"k_status", 64}, {"reply_num", 0}});
            },
            "原因:忙"},
        {"wrong types", [] { return standin::Reply::text("[1,2", "application/json"); },
            "请求超时！请重试。"},
        {"dropped", [] { return standin::Reply::dropped(); }, "请检查网络！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(standin::Reply::json(postInfo()));
        // Kept to compare the object itself later: a failed reload must leave the same post in
        // place, not an equal new one.
        const auto shown = probe(page).post();
        server().enqueue(kPostInfo, c.reply());
        probe(page).requestPostInfo();
        settleRequests(kPostInfo, 2);
        EXPECT_TRUE(toastShows(c.toast));
        // Longer than the delay after which a failed first load closes the page, so a closing set
        // off by the reload would have happened by now.
        advance(2);
        ui.settle();
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        EXPECT_EQ(probe(page).post(), shown);
        EXPECT_EQ(probe(page).replyList().size(), 3u);
        EXPECT_EQ(probe(page).replies().totalReply(), 3);
        EXPECT_FALSE(probe(page).isBuyGiftPostChannel());
        // All three cases open post 51 and there is still one entry, so opening a post again does
        // not list it twice.
        EXPECT_EQ(PVHistory::getPVHistors().size(), 1u);
        // The wait for two requests counts from the last clearing. Without this the next case
        // would be satisfied by the requests of this one.
        server().clearRequests();
    }
}

TEST_F(PostPageLoadTest, RepliesOfWrongTypesLoadWithoutHarm)
{
    auto page = open(
        standin::Reply::json(postInfo({{"list", {1, "x", nullptr, reply(5, "bad"), reply(6, {sub(1), 3})}},
            {"user_group", "x"}, {"file_info", {1}}, {"content", "[file:1:2]"}, {"k_status", "abc"},
            {"praise_users", 7}, {"reply_num", {{"a", 1}}}, {"xkind", 3}, {"post_view", {1}}})));
    ASSERT_NE(probe(page).post(), nullptr);
    // Entries that are no objects are dropped and take no number. The replies with ids 5 and 6
    // therefore become 0 and 1, and of the second one's sub-replies only the real one stays.
    EXPECT_EQ(
        ranges(probe(page).replyList()), (std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 0}, {1, 1}}));
    // A number is taken as its text, while a count that is an object reads as 0.
    EXPECT_EQ(probe(page).praiseUsers().value_or(""), "7");
    EXPECT_EQ(probe(page).replies().totalReply(), 0);
    EXPECT_FALSE(probe(page).isHlink());
}

TEST_F(PostPageLoadTest, HugeContentsShowWhileTheLoopKeepsAnswering)
{
    // Two texts of about 5 MB that strain the layout differently. The first is 500,000 lines of 10
    // bytes; the second is 1,747,626 characters of 3 bytes, or 5,242,878 bytes without a single
    // break.
    std::string lines, paragraph;
    for (int i = 0; i < 500000; ++i)
        lines += "第一行\n";
    for (int i = 0; i < 1747626; ++i)
        paragraph += "长";
    const std::pair<const char*, const std::string*> cases[] = {
        {"500,000 lines", &lines},
        {"5 MB in one paragraph", &paragraph},
    };
    for (const auto& [name, huge] : cases) {
        // A plain name: clang 14 lets no lambda capture a structured binding.
        const std::string* content = huge;
        SCOPED_TRACE(name);
        // The page is pushed without open(), which would wait until all is idle and so pass over
        // the stretch between the reply and the finished layout.
        server().enqueue(kPostInfo, standin::Reply::json(postInfo({{"content", *content}})));
        auto page = pushPage("51");
        // The reply is read at once; its text is laid out a slice per turn of the loop, which
        // answers meanwhile: a task posted again on every turn runs many times before the page shows.
        ASSERT_TRUE(pumpUntil([&] { return probe(page).post() != nullptr; }));
        // The post is there but still covered: reading the reply and laying out its text are
        // separate steps.
        EXPECT_NE(probe(page).maskView()->superview(), nullptr);
        auto shown = [&] { return probe(page).maskView()->superview() == nullptr; };
        int answers = 0;
        // The chain stops with this case, also when an assertion leaves it early.
        struct Answering {
            // A posted task can outlive this case. It holds its own share of the flag, which the
            // destructor clears on every way out.
            std::shared_ptr<bool> on = std::make_shared<bool>(true);
            ~Answering() { *on = false; }
        } answering;
        std::function<void()> answer = [&, on = answering.on] {
            // The flag is tested first on purpose. Once it is off, the page and the counter that
            // the task refers to may be gone, and shown() would touch them.
            if (!*on || shown())
                return;
            ++answers;
            // Each run posts the task once more, so the count grows by at most one per turn and
            // shows how often the loop came round.
            base::RunLoop::main().post(answer);
        };
        base::RunLoop::main().post(answer);
        // About a second in an optimised build; the limit leaves room for debug and sanitizer builds,
        // while a layout that grows with the square of the lines never gets there.
        const double started = mainThreadSeconds();
        // Waiting is limited by real time, as a bound for a hang; the speed itself is judged below
        // by the thread's processor time.
        ASSERT_TRUE(pumpUntil(shown, kHugeContentHangs));
        EXPECT_LT(mainThreadSeconds() - started, kHugeContentShows);
        EXPECT_GT(answers, 20);
        ui.settle();

        // The whole text, as high as all its lines.
        const KRCoreTextArray& elements = probe(page).postView()->shown().elements;
        // One element holds the whole text, and the lines below rely on there being one.
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0]->string.size(), content->size());
        const float width = ExtensionConfig::getPostWidth();
        // Measures the same text in one go to compare with the sliced layout. The height allowed
        // is 14 for every UTF-16 unit plus 500, far more than the lines need, so the measurement
        // is not cut off by its own box.
        const gfx::Rect measured = KRRichTextView::boundingRectWithSize(
            {width, 500 + 14 * static_cast<double>(base::utf16Length(*content))},
            KRCoreTextGetSize::postFont(), *content, KRCoreTextGetSize::kPostLineSpace);
        // The stored height is the measured one cut to a whole number plus 1: 100.4 would give
        // 101.
        EXPECT_EQ(elements[0]->rect.size.height, std::trunc(measured.height()) + 1);
        // Guards against both heights being small for the same reason.
        EXPECT_GT(measured.height(), 1e6);

        // The first screen shows the first lines, inside the column.
        auto text = std::dynamic_pointer_cast<KRRichTextView>(ui.find([&](const ui::View& view) {
            auto rich = dynamic_cast<const KRRichTextView*>(&view);
            // Compares lengths instead of the texts, which is enough to pick out this view and
            // avoids comparing megabytes for each view.
            return rich && rich->text() && rich->text()->size() == content->size();
        }));
        ASSERT_NE(text, nullptr);
        const gfx::Rect frame = ui.frameOf(*text);
        const gfx::Image screen = ui.snapshot();
        const double scale = screen.scale();
        // Counts dark sample points in the first 100 points of the text's height, at steps of half
        // a point. The coordinates are in points and are multiplied by the scale to reach the
        // snapshot's pixels.
        auto inkIn = [&](double x0, double x1) {
            int ink = 0;
            for (double y = frame.minY(); y < frame.minY() + 100; y += 0.5)
                for (double x = x0; x < x1; x += 0.5)
                    ink += screen.pixel(int(x * scale), int(y * scale)).red < 0.5 ? 1 : 0;
            return ink;
        };
        EXPECT_GT(inkIn(frame.minX(), frame.minX() + width), 500);
        // Starts 2 points past the column, so the soft edge of a letter does not count as text
        // that ran out of it.
        EXPECT_EQ(inkIn(frame.minX() + width + 2, screen.size().width), 0);
        // Takes the page away, so the search for the text view in the next case cannot meet this
        // one's.
        navigation->popViewController(false);
        ui.settle();
    }
}

TEST_F(PostPageLoadTest, AnOlderPostInfoReplyNeverReplacesANewerOne)
{
    auto page = open(standin::Reply::json(postInfo()));
    // The reply is bound to the next request but kept back until release().
    auto older = server().hold(kPostInfo, standin::Reply::json(postInfo({{"subject", "旧"}})));
    probe(page).requestPostInfo();
    // The held reply must have met its request before another is queued, or the newer request
    // could be the one that waits.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kPostInfo).size() == 2; }));
    server().enqueue(kPostInfo, standin::Reply::json(postInfo({{"subject", "新"}})));
    probe(page).requestPostInfo();
    ASSERT_TRUE(pumpUntil([&] { return probe(page).post()->title == "新"; }));
    // The older one is answered last.
    older->release();
    waitUntilIdle();
    EXPECT_EQ(probe(page).post()->title.value_or(""), "新");
}

// Opened on the list's current track, the bar's step loads the post of the list's next track, which
// goes on through the list.
TEST_F(PostPageLoadTest, TheMusicBarLoadsTheCurrentTrackInAnFMPost)
{
    // The address is built from the same id as the post, so each entry has its own.
    auto track = [](const std::string& id) {
        auto entry = std::make_shared<MusicInfo>();
        entry->postId = id;
        entry->mp3Url = ApiUrl::getNetFMAudioById(id);
        return entry;
    };
    MusicManager::shareManager().setModels({track("51"), track("77")});
    // Post 51 has to be the current entry, or the page would replace the list and there would be
    // no next track.
    MusicManager::shareManager().currentIndex = 0;
    auto page = open(standin::Reply::json(postInfo({{"voice_channel", 1}})));
    // Queued before the button is pressed, since the step asks for the next post.
    server().enqueue(kPostInfo, standin::Reply::json(postInfo({{"post_id", 77}, {"voice_channel", 1}})));
    ASSERT_TRUE(probe(page).postView()->fmView());
    probe(page).postView()->fmView()->nextBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    settleRequests(kPostInfo, 2);
    EXPECT_EQ(probe(page).postID(), "77");
    EXPECT_EQ(server().requests(kPostInfo).back().param("post_id"), "77");
    EXPECT_EQ(MusicManager::shareManager().countOfModels(), 2);
    // The page for 77 found its post in the list and kept it, so the button stays although this is
    // the last entry.
    EXPECT_FALSE(probe(page).postView()->fmView()->nextBtn()->isHidden());
}

TEST_F(PostPageLoadTest, TheCountersGoBackToTheOpenerAndTheHudGoesWhenThePageGoes)
{
    auto opener = std::make_shared<Opener>();
    auto page = open(standin::Reply::json(postInfo()), [&](postpage::PostOpening& p) {
        p.delegate = opener;
        p.index = 4;
    });
    // The bar's numbers are changed after loading, so the report has to come from the bar and not
    // from the reply: index 4 and 12 reads as they were, 8 praises and 5 replies as the bar shows
    // them.
    probe(page).zanView()->zanNum = 8;
    probe(page).zanView()->setReplyNum(5);
    // Animated, so that the page is still leaving while the HUD is shown below; the settle then
    // runs the animation to its end.
    navigation->popViewController(true);
    // A HUD shown while the page is on its way out goes once it has gone.
    kits::ProgressHUD::show();
    ASSERT_TRUE(kits::ProgressHUD::isVisible());
    ui.settle();
    EXPECT_EQ(opener->calls, (std::vector<Opener::Call>{{4, 12, 8, 5}}));
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
}

TEST_F(PostPageLoadTest, APostThatNeverLoadedReportsNoCounters)
{
    auto opener = std::make_shared<Opener>();
    open(standin::Reply::json({{"ret", 0}, {"msg", "x"}}),
        [&](postpage::PostOpening& p) { p.delegate = opener; });
    // Long enough for the failed page to close itself, the moment at which a loaded one would
    // report.
    advance(2);
    ui.settle();
    EXPECT_TRUE(opener->calls.empty());
}

// The window's wheel brings the list to its end, where no finger pulls the footer up: arriving there
// loads the next page, and the next, as a pull would.
TEST_F(PostPageLoadTest, TheWheelLoadsTheNextRepliesAtTheListsEnd)
{
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    // No reply is queued: the requests are answered from the sample data loaded above.
    auto page = pushPage("900002");
    ASSERT_TRUE(pumpUntil([&] { return probe(page).post() != nullptr; }));
    waitUntilIdle();
    ui.settle();
    // Counts replies only. The list also has a row for each sub-reply, so its size would not tell
    // how many pages were loaded.
    const auto replyCount = [&] {
        return std::count_if(probe(page).replyList().begin(), probe(page).replyList().end(),
            [](const auto& row) { return PostReplyList::isReplyRow(row); });
    };
    ASSERT_EQ(replyCount(), 10);
    auto table = probe(page).host().hostTable();
    for (long wanted : {20, 30}) {
        // The turns are limited so that a list that stops loading fails the check instead of
        // running on. The scrolling ends as soon as the count is reached, and the check for
        // exactly 20 and 30 then shows that no page was added twice.
        for (int turn = 0; turn < 400 && replyCount() < wanted; ++turn) {
            ui.scroll(ui.centerOf(*table), 0, 120);
            waitUntilIdle();
            ui.settle();
        }
        EXPECT_EQ(replyCount(), wanted);
    }
    // Nothing is asked twice: every page followed the one before.
    long begin = -1;
    // Every request has to start after the one before it. The -1 above lets the first pass with
    // any start from 0 on.
    for (const auto& request : server().requests("lbbs/post_replys")) {
        EXPECT_GT(std::stol(request.param("begin")), begin);
        begin = std::stol(request.param("begin"));
    }
}

// Post 900002's 230 replies, paged by the footer as a pull would: after the last page the footer says
// all is loaded, asks nothing more, and shows above the reply bar once the list is scrolled to its end.
TEST_F(PostPageLoadTest, TheLastRepliesEndTheListAboveTheReplyBar)
{
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    auto page = pushPage("900002");
    ASSERT_TRUE(pumpUntil([&] { return probe(page).post() != nullptr; }));
    waitUntilIdle();
    ui.settle();
    const auto replyCount = [&] {
        return std::count_if(probe(page).replyList().begin(), probe(page).replyList().end(),
            [](const auto& row) { return PostReplyList::isReplyRow(row); });
    };
    auto table = probe(page).host().hostTable();
    auto footer = kits::refreshFooter(*table);
    ASSERT_TRUE(footer);
    // Ten replies come with the post and ten with each page, so about 22 pulls are needed; 40
    // leaves room and still ends if the footer does not reach its last state.
    for (int pull = 0; pull < 40 && footer->state() != kits::RefreshState::NoMoreData; ++pull) {
        const size_t asked = server().requests("lbbs/post_replys").size();
        footer->beginRefreshing();
        // Both conditions matter: the footer may not be refreshing yet when the request has not
        // gone out, and a request alone does not mean its reply was added.
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests("lbbs/post_replys").size() > asked && !footer->isRefreshing(); }));
        waitUntilIdle();
    }
    EXPECT_EQ(replyCount(), 230);
    ASSERT_EQ(footer->state(), kits::RefreshState::NoMoreData);
    ui.settle();
    const size_t asked = server().requests("lbbs/post_replys").size();
    // The wheel at the end and a tap on the footer ask nothing more of an ended list.
    for (int turn = 0; turn < 5; ++turn) {
        // Moves 2000 at a time, and five turns with a settle between them let the list come to
        // rest at its end.
        ui.scroll(ui.centerOf(*table), 0, 2000);
        waitUntilIdle();
        ui.settle();
    }
    EXPECT_EQ(footer->stateLabel()->text(), "已经全部加载完毕");
    // Half a point is allowed for rounding.
    EXPECT_LE(ui.frameOf(*footer).maxY(), ui.frameOf(*probe(page).zanView()).minY() + 0.5)
        << "the end shows above the reply bar";
    ui.tap(footer);
    waitUntilIdle();
    EXPECT_EQ(server().requests("lbbs/post_replys").size(), asked) << "an ended list asks nothing more";
    EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);
}

// ---- The flat reply list ----

class PostReplyListTest : public VelmoraTest { };

// Builds a list from one page, without naming a post author, so no row gets the author's mark.
PostReplyList::ReplyList listOf(const base::Json& items)
{
    PostReplyList::ReplyList list;
    PostReplyList::appendReplyPage(list, items);
    return list;
}

using Ranges = std::vector<std::pair<size_t, size_t>>;

TEST_F(PostReplyListTest, PagesNumberRepliesAndTheirSubRepliesAndSkipWhatIsNoReply)
{
    auto list = listOf(replies(0, 10));
    // The next page starts after the last reply's number: ten replies are 0 to 9, so it starts at
    // 10, sent as text.
    EXPECT_EQ(PostReplyList::nextBegin(list), "10");
    PostReplyList::appendReplyPage(list, {reply(10, {sub(1), sub(2)}), "x", 5, reply(11)});
    const Ranges all = ranges(list);
    // Leaves out the ten rows of the first page. In the rest the "x" and the 5 used up no number,
    // so 11 follows 10 directly.
    const Ranges tail(all.begin() + 10, all.end());
    EXPECT_EQ(tail, (Ranges{{10, 0}, {10, 1}, {10, 2}, {11, 0}}));
    EXPECT_EQ(PostReplyList::nextBegin(list), "12");
    PostReplyList::appendReplyPage(list, "not a list");
    // 10 + 4 rows: something that is no array adds nothing and removes nothing.
    EXPECT_EQ(list.size(), 14u);
    EXPECT_EQ(PostReplyList::nextBegin({}), "0");

    // A list ending in the third sub-reply of reply 7 asks from 8.
    auto short_ = listOf({reply(0), reply(1, {sub(1), sub(2), sub(3)})});
    // Moves the numbers up by 6, so the last reply becomes 7. The next start is worked out from
    // the last row's number, not from the count of rows.
    for (auto& row : short_)
        row->range.location += 6;
    EXPECT_EQ(PostReplyList::nextBegin(short_), "8");
}

TEST_F(PostReplyListTest, RowsAreSizedForTheirText)
{
    auto list = listOf(base::Json::array({reply(0, base::Json::array({sub(1)}))}));
    // A row of length 0 is a KRReply and any other a KRSubReply; the casts here rely on that
    // order.
    const auto& first = static_cast<const KRReply&>(*list[0]);
    EXPECT_GT(first.rect.height(), 0);
    EXPECT_FALSE(first.regularMatchArray.empty());
    const auto& second = static_cast<const KRSubReply&>(*list[1]);
    EXPECT_GT(second.rect.width(), 3);
    EXPECT_GT(second.rect.height(), 3);
    // The width is a whole number, with the fraction already cut off.
    EXPECT_EQ(second.rect.width(), std::trunc(second.rect.width()));
}

// A sub-reply's row is as tall as its line as shown: a reader's line has no author's mark, so one that
// just fills a line takes one line; the post author's has the mark, which the row makes room for.
TEST_F(PostReplyListTest, ASubReplyIsMeasuredAsItsRowShowsIt)
{
    const gfx::Font font = gfx::Font::systemFont(12);
    const double width = ui::Screen::main().size().width - 72;
    // Repeats the row's own measure: font 12, line space 4, the screen's width less 72, the height
    // cut to a whole number plus 3. If the row's layout changes, these numbers have to follow.
    const auto height = [&](const std::string& text) {
        return std::trunc(KRRichTextView::boundingRectWithSize({width, 999}, font, text, 4).height()) + 3;
    };
    // The longest text of a reader's line that stays on one line, which the mark would wrap.
    base::Json record = sub(1);
    // Builds the line from the record as it is at each call, so changes to its content show up in
    // the next measure.
    auto shown = [&] { return KRSubReply::subReplyFromJson(record)->combinationContent; };
    const double oneLine = height(shown());
    std::string content = "附和";
    // Adds one character at a time until the line breaks, and keeps the last content that did not.
    // The limit of 200 only ends the search if nothing wraps.
    for (int i = 0; i < 200; ++i) {
        record["content"] = content + "字";
        if (height(shown()) > oneLine)
            break;
        content += "字";
    }
    record["content"] = content;
    ASSERT_EQ(height(shown()), oneLine);
    ASSERT_GT(height(shown() + " [f107]"), oneLine) << "the fixture must be a line the mark would wrap";

    base::Json byAuthor = record;
    byAuthor["uid"] = 20007;
    PostReplyList::ReplyList list;
    // The third argument names the post's author. The two records differ in nothing but their uid,
    // so a difference in height can come only from the mark.
    PostReplyList::appendReplyPage(list, base::Json::array({reply(0, {record, byAuthor})}), "20007");
    ASSERT_EQ(list.size(), 3u);
    const auto& reader = static_cast<const KRSubReply&>(*list[1]);
    EXPECT_EQ(reader.rect.height(), oneLine);
    const auto& author = static_cast<const KRSubReply&>(*list[2]);
    EXPECT_NE(author.combinationContent.find("[f107]"), std::string::npos);
    EXPECT_EQ(author.rect.height(), height(author.combinationContent));
    EXPECT_GT(author.rect.height(), oneLine);
}

// Rows are removed by their place in the flat list, not by the reply's number, and the replies
// behind move down by one.
TEST_F(PostReplyListTest, RemovingAReplyTakesItsSubRepliesAndClosesTheGap)
{
    struct Case {
        const char* name;
        long index;
        Ranges expected;
    };
    // Makes eight rows: replies 0 to 2, reply 3 with two sub-replies in rows 4 and 5, then replies
    // 4 and 5 in rows 6 and 7. Removing row 3 takes three rows, and the last two replies become 3
    // and 4. An index that is no reply's row changes nothing.
    const base::Json items = {reply(0), reply(1), reply(2), reply(3, {sub(1), sub(2)}), reply(4), reply(5)};
    const std::vector<Case> cases = {
        {"middle reply with sub-replies", 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"first", 0, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {4, 0}}},
        {"last", 7, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 0}}},
        {"past the end", 8, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {5, 0}}},
        {"negative", -1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {5, 0}}},
        {"a sub-reply's row", 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {5, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = listOf(items);
        PostReplyList::removeReply(list, c.index);
        EXPECT_EQ(ranges(list), c.expected);
    }
    PostReplyList::ReplyList empty;
    PostReplyList::removeReply(empty, 0);
    EXPECT_TRUE(empty.empty());
}

// The reply is fetched again after sending, and only the newest of its sub-replies is put into the
// list.
TEST_F(PostReplyListTest, ASentSubReplyGoesAfterItsRepliesRows)
{
    struct Case {
        const char* name;
        long index;
        base::Json record;
        Ranges expected;
        long newestAt; // -1: nothing added
    };
    // Three rows: reply 0, its sub-reply, reply 1. So index 2 means reply 1.
    const base::Json items = {reply(0, base::Json::array({sub(1)})), reply(1)};
    // Holds three sub-replies, of which the list knows just the first. The one added is the last,
    // ID 9, and it is numbered by its place in the record: {0, 3}, although no {0, 2} is in the
    // list.
    const base::Json fetched = reply(0, {sub(1), sub(2), sub(9)});
    const std::vector<Case> cases = {
        {"to an earlier reply", 0, fetched, {{0, 0}, {0, 1}, {0, 3}, {1, 0}}, 2},
        {"to the last reply", 2, reply(1, base::Json::array({sub(9)})), {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 3},
        {"no sub-replies in the record", 0, reply(0), {{0, 0}, {0, 1}, {1, 0}}, -1},
        {"a sub-reply's row", 1, fetched, {{0, 0}, {0, 1}, {1, 0}}, -1},
        {"past the end", 3, fetched, {{0, 0}, {0, 1}, {1, 0}}, -1},
        {"not a record", 0, "x", {{0, 0}, {0, 1}, {1, 0}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = listOf(items);
        PostReplyList::insertSubReply(list, c.record, c.index);
        EXPECT_EQ(ranges(list), c.expected);
        if (c.newestAt >= 0) {
            const auto& added = static_cast<const KRSubReply&>(*list.at(static_cast<size_t>(c.newestAt)));
            EXPECT_EQ(added.ID, 9);
            EXPECT_GT(added.rect.height(), 0);
        }
    }
}

TEST_F(PostReplyListTest, TheFooterMakesRoomForThePromptOnlyUnderAShortList)
{
    // An empty list gives the prompt its full height of 100.
    EXPECT_EQ(PostReplyList::replyFooterHeight({}), 100);
    const auto one = listOf(base::Json::array({reply(0)}));
    const double rowHeight = KRPostReplyCell::heightFromReply(static_cast<const KRReply&>(*one[0]));
    // A single row is taken off the 100, so that row and footer together keep that height.
    EXPECT_DOUBLE_EQ(PostReplyList::replyFooterHeight(one), 100 - rowHeight);
    const auto tall = listOf(base::Json::array({reply(0, nullptr, {{"content", std::string(2000, 'x')}})}));
    // The height does not go to 0 or below: once the rows need the space, 0.01 is what remains.
    EXPECT_DOUBLE_EQ(PostReplyList::replyFooterHeight(tall), 0.01);
    EXPECT_DOUBLE_EQ(PostReplyList::replyFooterHeight(listOf(replies(0, 2))), 0.01);
}

TEST_F(PostReplyListTest, FileSizesReadInTheirUnit)
{
    EXPECT_EQ(postactions::fileSizeText(0), "0.00KB");
    // The limit belongs to the smaller unit for KB: exactly 1 MB is still 1024.00KB. For GB it is
    // the other way round, as the last line shows.
    EXPECT_EQ(postactions::fileSizeText(1048576), "1024.00KB");
    EXPECT_EQ(postactions::fileSizeText(2097152), "2.00MB");
    EXPECT_EQ(postactions::fileSizeText(999.0f * 1048576), "999.00MB");
    EXPECT_EQ(postactions::fileSizeText(1073741824.0f), "1.00GB");
}

// ---- Paging on the page ----

TEST_F(PostPageLoadTest, TheFooterAsksTheNextPageAndKeepsTheListOnFailure)
{
    auto page = open(standin::Reply::json(postInfo({{"list", replies(0, 10)}})));
    struct Case {
        const char* name;
        std::function<standin::Reply()> reply;
        size_t rows;
    };
    // The first page adds three rows to ten: reply 10, its sub-reply and reply 11. The later
    // answers all have to leave those 13 rows as they are.
    const std::vector<Case> cases = {
        {"a page",
            [] {
                return standin::Reply::json(
                    {{"ret", 1}, {"list", {reply(10, base::Json::array({sub(1)})), reply(11)}}});
            },
            13},
        {"no more",
            [] {
                return standin::Reply::json({{"ret", 0}, {"not_have", 1}});
            },
            13},
        {"failure",
            [] {
                return standin::Reply::json({{"ret", 0}, {"msg", "x"}});
            },
            13},
        {"HTML", [] { return standin::Reply::text("<html>", "text/html"); }, 13},
        {"dropped", [] { return standin::Reply::dropped(); }, 13},
    };
    // Counts the requests over all the cases, as the log is not cleared between them.
    size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kReplies, c.reply());
        // Called directly and not through the footer, which decides where a failure is reported.
        probe(page).replies().requestNext();
        settleRequests(kReplies, ++asked);
        EXPECT_EQ(probe(page).replyList().size(), c.rows);
    }
    const auto sent = server().requests(kReplies);
    EXPECT_EQ(sent.front().param("begin"), "10");
    // 12 and not 13, since sub-replies do not count. It is also still 12 after several failures,
    // so a page that failed is asked for again.
    EXPECT_EQ(sent.back().param("begin"), "12");
    for (const char* key : {"post_id", "begin", "len", "need_imgs"})
        EXPECT_TRUE(sent.back().hasParam(key)) << key;
    EXPECT_EQ(sent.back().param("len"), "10");
    // Without a footer a failed page says so.
    EXPECT_TRUE(toastShows("加载失败,请检查网络"));

    // The pull-up footer says it in its title instead, and is ready for the next pull.
    auto footer = kits::refreshFooter(*probe(page).tableView());
    ASSERT_NE(footer, nullptr);
    server().enqueue(kReplies, standin::Reply::json({{"ret", 0}, {"msg", "x"}}));
    footer->beginRefreshing();
    settleRequests(kReplies, ++asked);
    // The message stands in the title for the state before the next refresh, where the reader sees
    // it on pulling again.
    EXPECT_EQ(footer->titleForState(kits::RefreshState::WillRefresh), "加载失败,请检查网络");
    EXPECT_FALSE(footer->isRefreshing());
    EXPECT_EQ(probe(page).replyList().size(), 13u);
}

TEST_F(PostPageLoadTest, SwitchingTheOrderRestartsTheListNewestFirst)
{
    auto page = open(standin::Reply::json(postInfo({{"list", replies(0, 10)}})));
    // The reversed order has a route of its own, so this reply cannot be used up by an ordinary
    // page request.
    server().enqueue(kLastReplies, standin::Reply::json({{"ret", 1}, {"list", replies(100, 4)}}));
    probe(page).replies().switchOrder();
    settleRequests(kLastReplies, 1);
    EXPECT_TRUE(probe(page).replies().newestFirst());
    EXPECT_EQ(server().requests(kLastReplies).front().param("begin"), "0");
    // Four rows and not fourteen: the new order replaces the list instead of adding to it.
    EXPECT_EQ(probe(page).replyList().size(), 4u);
    EXPECT_TRUE(toastShows("切换倒序成功"));
    // Both marks are for the first page after the switch and have to be used up by it, or the next
    // page would show the message and move the selection again.
    EXPECT_FALSE(probe(page).replies().orderSwitchToastPending());
    EXPECT_FALSE(probe(page).replies().selectsFirstOnNextPage());
    auto selected = probe(page).tableView()->indexPathForSelectedRow();
    ASSERT_TRUE(selected.has_value());
    // Section 1 holds the replies, so this is the first reply of the new order.
    EXPECT_EQ(selected->section, 1);
    EXPECT_EQ(selected->row, 0);

    // Lets the first message disappear, or the check at the end would find it although the second
    // switch shows none.
    advance(3);
    server().enqueue(kReplies, standin::Reply::json({{"ret", 1}, {"list", replies(0, 2)}}));
    probe(page).replies().switchOrder();
    settleRequests(kReplies, 1);
    EXPECT_FALSE(probe(page).replies().newestFirst());
    EXPECT_EQ(probe(page).replyList().size(), 2u);
    EXPECT_FALSE(toastShows("切换倒序成功"));
}

TEST_F(PostPageLoadTest, APageAskedForAReplacedListIsDropped)
{
    auto page = open(standin::Reply::json(postInfo()));
    // This page would bring replies 3 to 12, which fit only behind the three replies the list has
    // now.
    auto replaced = server().hold(kReplies, standin::Reply::json({{"ret", 1}, {"list", replies(3, 10)}}));
    probe(page).replies().requestNext();
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kReplies).size() == 1; }));
    server().enqueue(kPostInfo, standin::Reply::json(postInfo({{"list", replies(0, 2)}})));
    probe(page).requestPostInfo();
    // Waits for the list itself to be replaced, so the held page is released only when it has
    // become out of date.
    ASSERT_TRUE(pumpUntil([&] { return ranges(probe(page).replyList()) == Ranges{{0, 0}, {1, 0}}; }));
    replaced->release();
    waitUntilIdle();
    // Had the late page been accepted, its ten rows would stand behind these two.
    EXPECT_EQ(ranges(probe(page).replyList()), (Ranges{{0, 0}, {1, 0}}));
}

TEST_F(PostPageLoadTest, RowsMarkThePostsAuthorAndFloorNewReplies)
{
    // Without a "layer" the page has to work out the floor number by itself.
    base::Json mine = reply(3);
    mine.erase("layer");
    auto page = open(
        standin::Reply::json(postInfo({{"reply_num", 40}, {"list", {reply(0, {sub(1, 20001), sub(2)})}}})));
    // Two replies sent from this page; the pages they asked for failed, and the next page brings one.
    auto box = std::make_shared<PostViewVcReplyBoxView>(ui::Rect{0, 0, 375, 44});
    for (size_t sent = 1; sent <= 2; ++sent) {
        probe(page).box().finishedReplyWithPostViewVcReplyBoxView(*box, "回复成功", "", "");
        settleRequests(kReplies, sent);
    }
    // Hands the page over directly, so the two requests made after sending stay the only ones.
    probe(page).replies().handleReplyForTesting({{"ret", 1}, {"list", {mine}}});
    ASSERT_EQ(probe(page).replyList().size(), 4u);
    auto& table = *probe(page).tableView();
    // Two passes build each cell twice, so a mark added while building a cell would appear twice
    // in the name.
    for (int pass = 0; pass < 2; ++pass) {
        table.reloadData();
        ui.settle();
        for (long row = 0; row < 4; ++row)
            probe(page).table().cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 1));
    }
    const auto& author = static_cast<const KRSubReply&>(*probe(page).replyList()[1]);
    EXPECT_EQ(author.userName.value_or(""), "路人[f107] ");
    // rfind with 0 tests the beginning only; what follows the two spaces is left open.
    EXPECT_EQ(author.combinationContent.rfind("路人[f107]  : 附和1  ", 0), 0u) << author.combinationContent;
    const auto& other = static_cast<const KRSubReply&>(*probe(page).replyList()[2]);
    EXPECT_EQ(other.userName.value_or(""), "路人");
    // 40 replies from the post's count plus the two sent from this page make 42. The first reply
    // brought its own layer and keeps it.
    EXPECT_EQ(static_cast<const KRReply&>(*probe(page).replyList()[3]).layerNumber, 42);
    EXPECT_EQ(static_cast<const KRReply&>(*probe(page).replyList()[0]).layerNumber, 1);
}

TEST_F(PostPageLoadTest, TheListsSectionsHaveTheirHeights)
{
    auto page = open(standin::Reply::json(postInfo({{"list", base::Json::array()}})));
    auto& table = *probe(page).tableView();
    EXPECT_EQ(probe(page).table().numberOfSectionsInTableView(table), 2);
    // Section 0 is the single row above the replies; the replies make up section 1, which is empty
    // here.
    EXPECT_EQ(probe(page).table().numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(probe(page).table().numberOfRowsInSection(table, 1), 0);
    EXPECT_EQ(probe(page).table().heightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)), 50);
    EXPECT_EQ(probe(page).table().heightForHeaderInSection(table, 1), 35);
    EXPECT_EQ(probe(page).table().heightForFooterInSection(table, 1), 100);
    // The prompt's button is made along with the footer's view, so the view is asked for before
    // the button is read.
    probe(page).table().viewForFooterInSection(table, 1);
    ASSERT_NE(probe(page).emptyBtn(), nullptr);
    EXPECT_FALSE(probe(page).emptyBtn()->isHidden());
    const std::string prompt = ui::UIDriver::textOf(*probe(page).emptyBtn());
    // The prompt is one of three texts, and any of them will do.
    EXPECT_TRUE(prompt == "hummmm，说点什么呢... " || prompt == "抢沙发，升级更快哦"
        || prompt == "空空如也~ 写点什么吧")
        << prompt;
    probe(page).sharing().setHideShare(true);
    // The row is not removed when sharing is hidden but shrunk from 50 to 0.1, so the numbers of
    // rows and sections stay the same.
    EXPECT_DOUBLE_EQ(probe(page).table().heightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)), 0.1);
}

} // namespace
