/*
 * Sends posts from a presented composer through PostingTool::NewPostingTool and checks which way
 * each one goes: an alert, a toast, the paid step, a request to the service, or a record kept for
 * a background send. A test builds blocks with the small helpers, opens a composer on them, queues
 * the service's reply, sends, and compares the request or the screen with what it expects. The
 * reply has to be queued before the send. A second send from the same composer needs the clock
 * moved on, because taps that follow too closely are dropped.
 */
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/publish/HNPNewPostViewController.h"
#include "composer/tools/NewPostBoxView.h"

#include "ComposerScreenTest.h"
#include "models/channels/Pindao.h"
#include "support/PublishChecks.h"
#include "support/SettingsDocument.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/QuilTools.h"
#include "gfx/Image.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace new_posting_tool {

constexpr const char* kNewPost = "lbbs/new_post_plus";

// A composer that counts the uploads a refused send asks for.
class Composer : public PostingViewController {
public:
    using PostingViewController::PostingViewController;
    // Counts and does nothing else, so a send refused over a picture starts no real upload that
    // could disturb the count of requests.
    void uploadUnshownPictures() override { ++uploadRequests; }
    int uploadRequests = 0;
};

std::shared_ptr<PostContentsModel> text(const std::string& contents)
{
    auto block = std::make_shared<PostContentsModel>();
    block->postContents = contents;
    return block;
}

// The id tells the picture's state: a finished tag such as [img:6002] goes into the text, the
// uploading marker means still on its way, and no id at all means that the upload failed. Progress
// is a separate value, so a test can set a marker that has none.
std::shared_ptr<PostingModel> picture(std::optional<std::string> imageId, float progress = 0)
{
    auto block = std::make_shared<PostingModel>();
    block->setPostImage(gfx::Image::solidColor(gfx::Color::rgb(90, 140, 200), {60, 40}));
    block->ImageID = std::move(imageId);
    block->UploadTime = progress;
    return block;
}

// The arguments decide what the post text shows. With an id, it is a tag made of id and size; with
// a format, that format as it stands; with neither, the bare name, and the file counts as
// unfinished.
std::shared_ptr<localAttachment> file(
    const std::string& name, double id = 0, float mib = 0, std::optional<std::string> format = std::nullopt)
{
    auto attachment = std::make_shared<localAttachment>();
    attachment->Name = name;
    attachment->AttachmentId = id;
    attachment->ReturnsTheSize = mib;
    attachment->UploadFormat = std::move(format);
    return attachment;
}

// The factor is 1 / 1048576, so 1.6 * 1048576 bytes give 1.6 and 300 * 1024 bytes give about 0.29.
float mebibytes(double bytes)
{
    return static_cast<float>(bytes * 9.5367431640625e-7);
}

class NewPostingToolTest : public ComposerScreenTest {
protected:
    NewPostingToolTest()
        : ComposerScreenTest(kNewPost)
    {
    }

    void SetUp() override
    {
        ComposerScreenTest::SetUp();
        // This word turns up in the alert for a missing channel, which shows that the message is
        // put together from the setting.
        editSetting([&](KRAppSetting& s) { s.pindaoName = "圈子"; });
    }

    // A composer presented in its own navigation, with a channel, a title and the given blocks.
    std::shared_ptr<Composer> open(std::optional<std::vector<PostingItem>> items,
        const std::string& title = "周末徒步路线", const std::string& channelId = "105",
        composer::PostingParams params = {})
    {
        // An empty id leaves the channel unset altogether, which is the state of a post whose
        // channel has not been chosen.
        if (!channelId.empty()) {
            params.channel = std::make_shared<Pindao>();
            params.channel->pindaoId = channelId;
            params.channel->name = "户外";
        }
        auto composer = std::make_shared<Composer>(params);
        nav = std::make_shared<ui::NavigationController>(composer);
        // A shown composer always has its blocks: only one whose view never loaded has no list.
        if (items) {
            // Presented and settled before the blocks are assigned, because a shown composer has
            // blocks of its own, which the test's then replace.
            root->presentViewController(nav, false);
            ui.settle();
        }
        // The title is set in both cases, also for a composer that was never presented and so has
        // no list of blocks.
        composer->blocks().titlefield()->setText(title);
        if (items)
            composer->blocks().items() = std::move(*items);
        return composer;
    }

    // The anonymity button tapped, and selected even where the channel refuses it.
    static void selectAnonymity(Composer& composer)
    {
        // Goes through the tool bar's handler like a real tap. Setting the button afterwards makes
        // the result the same for a channel that does not allow it.
        composer.toolBar().AnonymousPosting(*composer.boxView()->anonymousBt);
        composer.AnonymousBt()->setSelected(true);
    }

    static void choosePlace(Composer& composer, const std::string& place)
    {
        // The picker is never shown; it just fills the first argument, and the place arrives as if
        // it had been picked from the list.
        SelectLocationTVC picker;
        composer.placePart().selectLocationTVC(picker, place);
    }

    // Sends and waits for the request to arrive at the service.
    standin::Request sendAndReceive(Composer& composer)
    {
        // Comes back with the request as received, which may be before the reply has been dealt
        // with. Tests that look at the outcome wait for it separately.
        return sendAndWait([&] { PostingTool::NewPostingTool(composer); });
    }
};

// The blocks become one post text, or the first failing check stops the send with its alert.
TEST_F(NewPostingToolTest, TheBlocksAreJoinedOrTheFirstFailingCheckAlerts)
{
    struct Case {
        const char* name;
        // No list and an empty list differ: without a list the composer is not presented at all
        // and the checks are skipped.
        std::optional<std::vector<PostingItem>> items;
        std::string title;
        std::string channel;
        // The alert's message, or none when the post goes out with `content`.
        std::optional<std::string> alert;
        // Sizes in file tags are rounded to whole mebibytes: 1.6 becomes 2 and 0.29 becomes 0. The
        // same file added twice gives one tag, and a file with a ready format keeps that format.
        std::string content;
        // Times the composer was asked to upload its pictures.
        int uploadRequests = 0;
    };
    // Several cases break more than one rule on purpose, which fixes the order. The first refused
    // one has a short title, no text and no channel, and the title wins. The last picture case has
    // a marker but no progress, so the marker alone is enough to refuse the send.
    const std::vector<Case> cases = {
        {"no item list sends the title with no checks", std::nullopt, "周末", "", std::nullopt, ""},
        {"a one-character title comes before the other checks", std::vector<PostingItem>{text("")}, "周", "",
            "标题最少输入2个字"},
        {"empty content", std::vector<PostingItem>{text(""), text("")}, "周末", "105", "内容为空"},
        {"no channel names the community's channel word", std::vector<PostingItem>{text("正文")}, "周末", "",
            "请选择圈子"},
        {"a picture uploading",
            std::vector<PostingItem>{text("正文"), picture(PostingModel::kUploadingMarker, 0.4f)}, "周末",
            "105", "图片还没上传完成", "", 1},
        {"a failed upload's picture", std::vector<PostingItem>{text("正文"), picture(std::nullopt)}, "周末",
            "105", "图片还没上传完成", "", 1},
        {"a marker left without progress",
            std::vector<PostingItem>{text("正文"), picture(PostingModel::kUploadingMarker)}, "周末", "105",
            "图片还没上传完成", "", 1},
        {"texts, tagged pictures and files in order",
            std::vector<PostingItem>{text("第一段"), picture("[img:6002]"), text("第二段"),
                file("a.pdf", 12, mebibytes(1.6 * 1048576)), file("a.pdf", 12, mebibytes(1.6 * 1048576)),
                file("b.txt", 13, mebibytes(300 * 1024)), file("c.doc", 0, 0, "[file:7:1]")},
            "周末", "105", std::nullopt, "第一段[img:6002]第二段[file:12:2][file:13:0][file:7:1]"},
        {"system emoji leave the text", std::vector<PostingItem>{text("山顶😀风大")}, "周末", "105",
            std::nullopt, "山顶风大"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = open(c.items, c.title, c.channel);
        // Counted before the send, so that the checks are about what this case adds.
        const size_t alerts = alertsOnScreen().size();
        const size_t requests = sent().size();
        if (c.alert) {
            PostingTool::NewPostingTool(*composer);
            waitUntilIdle();
            const auto shown = alertsOnScreen();
            ASSERT_EQ(shown.size(), alerts + 1);
            // Nothing stands before the colon, so this alert has a message and no title.
            EXPECT_EQ(shown.back(), ":" + *c.alert);
            // A failed check must stop the send before anything leaves for the service.
            EXPECT_EQ(sent().size(), requests);
            // The send button has to stay usable, since the writer is expected to correct the post
            // and try again.
            EXPECT_TRUE(composer->sendBarBtn()->enabled);
        } else {
            // A refusal is enough here: the content is read from the request, and the composer is
            // not replaced by the new post's page.
            server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}, {"msg", "拒绝"}}));
            EXPECT_EQ(sendAndReceive(*composer).param("content"), c.content);
        }
        // One upload request for each of the three picture cases and none elsewhere: being refused
        // for another reason must not restart uploads.
        EXPECT_EQ(composer->uploadRequests, c.uploadRequests);
        close();
    }
}

// A voice clip still uploading refuses with a toast over the composer; an uploaded one ends the text.
TEST_F(NewPostingToolTest, TheVoiceClipIsWaitedForThenEndsThePost)
{
    auto composer = open(std::vector<PostingItem>{text("听听这段")});
    // The record is filled in by hand, so the test decides when the clip counts as uploaded. A
    // path without the success mark means that it is still on its way.
    auto clip = composer->boxView()->waitUploadAudio();
    clip->filePath = home() + "/clip.amr";
    PostingTool::NewPostingTool(*composer);
    // This toast lies over the composer's own view, while the progress display of a running send
    // lies over the navigation's.
    auto toast = kits::ProgressHUD::HUDForView(composer->view());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->labelText(), "语音未上传完,请稍后重试！");
    EXPECT_TRUE(sent().empty());

    // The refused tap started the interval as well; without this step the next send would be
    // dropped.
    advance(PostingTool::kSendTapInterval);
    clip->isUploadSuccess = true;
    clip->audioId = "\n[yy:3001:12]\n";
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}}));
    // The clip's tag follows the text just as stored, with the line breaks on both its sides.
    EXPECT_EQ(sendAndReceive(*composer).param("content"), "听听这段\n[yy:3001:12]\n");
}

// Which road the channel's paid flags and the post-trading setting take.
TEST_F(NewPostingToolTest, PaidFlagsAndPostTradingPickTheRoad)
{
    // A gift channel goes to the paid step whatever else is set. With money alone the trading
    // setting decides: off leads to the paid step, on sends the longer request. With neither flag
    // the setting makes no difference.
    struct Case {
        const char* name;
        bool gift;
        bool money;
        // The longer request has simple, pay_value and img_ids on top of the ordinary eighteen
        // keys, which makes 21.
        bool trading;
        // "paid", "18" or "21"
        std::string road;
    };
    const std::vector<Case> cases = {
        {"gift, trading off", true, false, false, "paid"},
        {"gift, trading on", true, false, true, "paid"},
        {"gift and money, trading on", true, true, true, "paid"},
        {"money, trading off", false, true, false, "paid"},
        {"money, trading on", false, true, true, "21"},
        {"neither, trading on", false, false, true, "18"},
        {"neither, trading off", false, false, false, "18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = c.trading; });
        composer::PostingParams params;
        params.buyGiftPostChannel = c.gift;
        params.buyMoneyPostChannel = c.money;
        auto composer = open(std::vector<PostingItem>{text("正文")}, "周末徒步路线", "105", params);
        // Selected in each case, so the "no" in the 21-key request shows that this road overrides
        // the writer's choice.
        selectAnonymity(*composer);
        if (c.road == "paid") {
            PostingTool::NewPostingTool(*composer);
            ui.settle();
            auto step = std::dynamic_pointer_cast<HNPNewPostViewController>(nav->topViewController());
            ASSERT_TRUE(step);
            EXPECT_EQ(step->buyGiftPostChannel(), c.gift);
            EXPECT_EQ(step->buyMoneyPostChannel(), c.money);
            // The paid step is pushed over the composer, which must be ready to send again when
            // the writer comes back to it.
            EXPECT_TRUE(composer->sendBarBtn()->enabled);
            // Waiting first gives a request sent by mistake time to show up.
            waitUntilIdle();
            EXPECT_TRUE(sent().empty());
        } else {
            server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}}));
            const auto request = sendAndReceive(*composer);
            // The three extra keys come together or not at all, so each is checked against the
            // road.
            EXPECT_EQ(request.hasParam("simple"), c.road == "21");
            EXPECT_EQ(request.hasParam("pay_value"), c.road == "21");
            EXPECT_EQ(request.hasParam("img_ids"), c.road == "21");
            // Paid reading is never anonymous.
            EXPECT_EQ(request.param("nm_post"), c.road == "21" ? "no" : "yes");
            if (c.road == "21") {
                EXPECT_EQ(request.param("simple"), "正文");
                EXPECT_EQ(request.param("pay_value"), "1");
                // The post has no picture, and the key is still sent, with "0" as its value.
                EXPECT_EQ(request.param("img_ids"), "0");
            }
            // Leaves no request behind for the next case to find.
            server().clearRequests();
        }
        close();
    }
}

// The paid step gets the post, the place and the first three pictures; the filtered title.
TEST_F(NewPostingToolTest, ThePaidStepGetsThePostAndThreePreviews)
{
    std::vector<gfx::Image> images;
    std::vector<PostingItem> items{text("开头")};
    // Four pictures, one more than the paid step previews. The widths run from 20 to 23, so the
    // size alone tells which picture ended up where.
    for (int i = 0; i < 4; ++i) {
        auto block = picture("[img:" + std::to_string(6000 + i) + "]");
        block->setPostImage(gfx::Image::solidColor(gfx::Color::rgb(40 * i, 60, 80), {20.0 + i, 20}));
        // Read back from the block, so the previews are compared with what the block really holds.
        images.push_back(block->postImage());
        items.emplace_back(block);
    }
    // Without an id or a format the file shows up as its bare name in the text, and the paid step
    // still counts it as one attachment.
    items.emplace_back(file("方案.pdf"));
    composer::PostingParams params;
    params.buyGiftPostChannel = true;
    auto composer = open(items, "路线😀图", "105", params);
    choosePlace(*composer, "北京市海淀区");
    PostingTool::NewPostingTool(*composer);
    ui.settle();

    auto step = std::dynamic_pointer_cast<HNPNewPostViewController>(nav->topViewController());
    ASSERT_TRUE(step);
    // The emoji is filtered out of the title too: "路线😀图" arrives as "路线图".
    EXPECT_EQ(step->titleStr(), "路线图");
    EXPECT_EQ(step->kind_id(), "105");
    EXPECT_EQ(step->channelName(), "户外");
    // The text keeps all four picture tags; the limit of three applies to the previews alone.
    EXPECT_EQ(step->content(), "开头[img:6000][img:6001][img:6002][img:6003]方案.pdf");
    EXPECT_EQ(step->AttachmentCount(), 1);
    EXPECT_EQ(step->addr(), "北京市海淀区");
    EXPECT_EQ(step->gps_lng(), LastPosition::shared().longitudeStr());
    EXPECT_EQ(step->gps_lat(), LastPosition::shared().latitudeStr());
    const std::shared_ptr<WaitUploadImage> previews[]
        = {step->showImage1(), step->showImage2(), step->showImage3()};
    for (int i = 0; i < 3; ++i) {
        // Stops the test on a missing preview, since the next lines look inside it.
        ASSERT_TRUE(previews[i]);
        EXPECT_EQ(previews[i]->smallImage.size(), images[static_cast<size_t>(i)].size());
        EXPECT_EQ(previews[i]->fullImage.size(), images[static_cast<size_t>(i)].size());
    }
    // Nothing is kept for the background send: the paid step sends its own request.
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey(PostingTool::kPostingDataName));
}

// The request as the service receives it: the eighteen keys with their values, over the common ones.
TEST_F(NewPostingToolTest, TheRequestCarriesTheEighteenKeys)
{
    auto composer = open(std::vector<PostingItem>{text("第一段"), picture("[img:6002]")}, "周末路线");
    choosePlace(*composer, "北京市海淀区");
    selectAnonymity(*composer);
    // Held back, so the send is seen in flight.
    auto reply = server().hold(kNewPost, standin::Reply::json({{"ret", 0}}));
    const auto request = sendAndReceive(*composer);
    // Disabled for as long as the request is out, and given back once the reply has been handled.
    EXPECT_FALSE(composer->sendBarBtn()->enabled);
    EXPECT_TRUE(kits::ProgressHUD::HUDForView(nav->view()));

    // The test does not choose this value, so it is taken from the request, checked for being
    // present and then used in the expected set.
    const std::string uid = request.param("uid");
    EXPECT_FALSE(uid.empty());
    expectParams(request, newTopicParams(uid, "周末路线", "105", "第一段[img:6002]", "北京市海淀区", "yes"));
    // One of the extra paid keys, and its absence shows that the plain request was built.
    EXPECT_FALSE(request.hasParam("simple"));

    reply->release();
    ASSERT_TRUE(pumpUntil([&] { return composer->sendBarBtn()->enabled; }));
    ui.settle();
    auto hud = kits::ProgressHUD::HUDForView(nav->view());
    // Either the progress display is gone or it is there and no longer showing; both count as put
    // away.
    EXPECT_TRUE(!hud || !hud->isShowing());
}

// Success opens the new post's page with its share view over the composer and removes the draft.
TEST_F(NewPostingToolTest, APublishedPostOpensItsPageAndRemovesTheDraft)
{
    // A draft has to exist before the send, or its removal could not be seen.
    PostingTool::saveDraftWithTitle("周末路线", {text("草稿")});
    auto composer = open(std::vector<PostingItem>{text("正文")});
    server().enqueue(
        kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 9001}, {"point", 5}, {"exp", 3}}));
    sendAndReceive(*composer);
    // The request having arrived is not enough: the page opens after the reply, so the test waits
    // until the composer is no longer on top.
    ASSERT_TRUE(pumpUntil([&] { return !onTop(composer); }));
    ui.settle();
    auto page = std::dynamic_pointer_cast<PostPage>(nav->topViewController());
    ASSERT_TRUE(page);
    // The id goes out as the number 9001 and is compared here as text.
    EXPECT_EQ(base::stringValue(page->parameters, "post_id"), "9001");
    EXPECT_TRUE(base::boolValue(page->parameters, "show_share_view"));
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
    // The score toast starts with its message badge over the navigation.
    EXPECT_TRUE(ui.findText("发帖成功"));
    EXPECT_TRUE(composer->sendBarBtn()->enabled);
    // These two keys are part of the stored draft, so with both gone the draft is gone.
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey("title"));
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey("arraycount"));
    EXPECT_TRUE(alertsOnScreen().empty());
}

// A member's post as the sample community takes it: stored, and its page opened on the new id.
TEST_F(NewPostingToolTest, TheSampleCommunityTakesThePostOfAMember)
{
    // Ends the test if signing in fails, since a send without a member would prove nothing.
    ASSERT_NO_FATAL_FAILURE(signInToSample());

    auto composer = open(std::vector<PostingItem>{text("山顶风大")}, "周末徒步路线", "101");
    // No reply is queued here: the answer comes from the sample community itself, in channel 101.
    sendAndReceive(*composer);
    ASSERT_TRUE(pumpUntil([&] { return !onTop(composer); }));
    auto page = std::dynamic_pointer_cast<PostPage>(nav->topViewController());
    ASSERT_TRUE(page);
    // The community hands out the id, so all that can be checked is that it is positive.
    EXPECT_GT(base::longLongValue(page->parameters, "post_id"), 0);
    EXPECT_TRUE(alertsOnScreen().empty());
}

// Refusals, odd replies and failures: a clear alert, the send item back, the composer and the draft kept.
TEST_F(NewPostingToolTest, RefusedAndHostileRepliesKeepTheComposerAndTheDraft)
{
    auto cases = hostilePublishReplies("标题不能为空");
    // Two more shapes a reply to this composer has come in.
    cases.insert(
        cases.begin() + 2, {"no reason", standin::Reply::json({{"ret", 0}, {"msg", ""}}), "提示:网络繁忙"});
    // The position counts the case just inserted, so this one lands before the shared list's
    // original fifth reply. The shared list therefore needs at least four entries for the position
    // to exist.
    cases.insert(cases.begin() + 5,
        {"a list for a reply", standin::Reply::json(base::Json::array({1, 2})), "提示:网络繁忙"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved again for each case, so that every one starts with a draft that could be lost.
        PostingTool::saveDraftWithTitle("周末路线", {text("草稿")});
        auto composer = open(std::vector<PostingItem>{text("正文")});
        const size_t alerts = alertsOnScreen().size();
        server().enqueue(kNewPost, c.reply);
        sendAndReceive(*composer);
        // Some replies show their effect only after time has passed, and the clock is moved on by
        // as much as the case asks for.
        if (c.wait > 0)
            advance(c.wait);
        ASSERT_NO_FATAL_FAILURE(expectKeptWithAlert(composer, alerts, c.alert));
        // The stored title stands for the whole draft, which is removed only when a post has been
        // published.
        EXPECT_EQ(base::UserDefaults::standard().stringForKey("title"), "周末路线");
        close();
    }
}

// Attachments still uploading: the post waits in the user defaults and the composer closes.
TEST_F(NewPostingToolTest, UnfinishedAttachmentsKeepThePostForTheBackgroundSend)
{
    // The first file has neither id nor format and counts as unfinished; the second has id 12 and
    // 2 MiB and is ready.
    auto composer = open(std::vector<PostingItem>{text("见附件"), file("方案.pdf"), file("预算.xls", 12, 2)});
    PostingTool::NewPostingTool(*composer);
    ui.settle();
    // Gives the composer time to finish closing before the screen is looked at.
    advance(1);
    ui.settle();

    EXPECT_FALSE(root->presentedViewController());
    const auto record = base::UserDefaults::standard().dictionaryForKey(PostingTool::kPostingDataName);
    ASSERT_TRUE(record);
    // The unfinished file is held in the text by its name, and the finished one already has its
    // tag.
    EXPECT_EQ(base::stringValue(*record, PostingTool::kPostingDataKey), "见附件方案.pdf[file:12:2]");
    // One of the two files is still to come, and the record counts that one alone.
    EXPECT_EQ(base::longLongValue(*record, PostingTool::kUnfinishedCountKey), 1);
    EXPECT_TRUE(base::boolValue(*record, PostingTool::kBackgroundToSendKey));
    // Presence is checked on its own, because a missing key could also read as false.
    ASSERT_TRUE(base::find(*record, PostingTool::kEditingSubjectKey));
    EXPECT_FALSE(base::boolValue(*record, PostingTool::kEditingSubjectKey));
    const base::Json* parameters = base::find(*record, PostingTool::kPostParametersKey);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(base::stringValue(*parameters, "subject"), "周末徒步路线");
    EXPECT_EQ(base::stringValue(*parameters, "kind_id"), "105");
    // The stored parameters name the call as well, so the record says where the post is to go.
    EXPECT_EQ(base::stringValue(*parameters, "action"), kNewPost);

    // Looked up on the window, since the composer and its navigation are off the screen by now.
    auto toast = kits::ProgressHUD::HUDForView(window);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->detailsLabelText(), "话题后台发送中...");
    waitUntilIdle();
    // Nothing may be sent yet: the post is complete only once its last attachment has an id.
    EXPECT_TRUE(sent().empty());
}

// Two taps within two seconds send once; a tap after them sends again.
TEST_F(NewPostingToolTest, TwoTapsWithinTwoSecondsSendOnce)
{
    auto composer = open(std::vector<PostingItem>{text("正文")});
    // Two replies for the two sends expected; the tap that is dropped uses neither.
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}}));
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}}));
    sendAndReceive(*composer);
    // Just inside the two seconds, so the next tap must be ignored.
    advance(1.9);
    PostingTool::NewPostingTool(*composer);
    ASSERT_TRUE(pumpUntil([&] { return composer->sendBarBtn()->enabled; }));
    // Lets a wrongly sent second request arrive before they are counted.
    waitUntilIdle();
    EXPECT_EQ(sent().size(), 1u);

    // 1.9 + 0.2 makes 2.1 seconds since the first send, just past the limit.
    advance(0.2);
    sendAndReceive(*composer);
    EXPECT_EQ(sent().size(), 2u);

    // A refused check counts as a tap too: one alert, not two.
    close();
    auto empty = open(std::vector<PostingItem>{text("")});
    const size_t alerts = alertsOnScreen().size();
    // Both taps come with no time between them; the first gives the empty-content alert and the
    // second is dropped without a check.
    PostingTool::NewPostingTool(*empty);
    PostingTool::NewPostingTool(*empty);
    EXPECT_EQ(alertsOnScreen().size(), alerts + 1);
}

} // namespace new_posting_tool
