#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/ComposerScreens.h"
#include "composer/publish/HNPNewPostViewController.h"

#include "ComposerScreenTest.h"
#include "PaidStepProbe.h"
#include "models/posts/Post.h"
#include "support/PublishChecks.h"
#include "support/SettingsDocument.h"

#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "core/app/CommunitySite.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/BrintUtil.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "web/routes/ComposerRoutes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace posting_edit {

constexpr const char* kEdit = "lbbs/edit_post_plus";

// What a block list holds, one word per block: "text:<contents>", "picture:<tag>", "file:<tag>:<name>".
std::vector<std::string> describe(const std::vector<PostingItem>& items)
{
    std::vector<std::string> words;
    for (const auto& item : items) {
        if (const auto* text = std::get_if<std::shared_ptr<PostContentsModel>>(&item))
            words.push_back("text:" + (*text)->postContents.value_or(""));
        else if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item))
            words.push_back("picture:" + (*picture)->ImageID.value_or(""));
        else if (const auto* file = std::get_if<std::shared_ptr<localAttachment>>(&item))
            words.push_back("file:" + (*file)->UploadFormat.value_or("") + ":" + (*file)->Name);
    }
    return words;
}

std::shared_ptr<PostContentsModel> text(const std::string& contents)
{
    auto block = std::make_shared<PostContentsModel>();
    block->postContents = contents;
    return block;
}

class PostingEditTest : public ComposerScreenTest {
protected:
    PostingEditTest()
        : ComposerScreenTest(kEdit)
    {
    }

    // The post 8001 of member 20001, with the stored sizes of two pictures and the name of file 12.
    static std::shared_ptr<Post> post()
    {
        auto edited = std::make_shared<Post>();
        edited->postId = "8001";
        edited->uid = "20001";
        edited->imageWHs = {{"w6101", 2000}, {"h6101", 1000}, {"w6102", 100}, {"h6102", 1000}};
        edited->AttachmentParameterDic = {{"file_name_12", "路线.gpx"}};
        return edited;
    }

    // An edit composer on screen, filled from `content` as the post page fills it.
    std::shared_ptr<PostingViewController> open(const std::string& content,
        const std::string& title = "西山环线", std::shared_ptr<Post> edited = post(),
        composer::PostingParams params = {})
    {
        params.editingSubject = true;
        params.subject = composer::PostingParams::Subject{title, content, std::nullopt, edited};
        auto composer = std::make_shared<PostingViewController>(params);
        nav = std::make_shared<ui::NavigationController>(composer);
        root->presentViewController(nav, false);
        ui.settle();
        return composer;
    }

    standin::Request sendAndReceive(PostingViewController& composer)
    {
        return sendAndWait([&] { PostingTool::EditingsubjectTool(composer); });
    }
};

// The stored text back into blocks: a text block before a first picture, between two pictures and after
// a last one; a file named from the post; voice clips and site links left out.
TEST_F(PostingEditTest, PostTextBecomesBlocks)
{
    const std::string link = "http://" + CommunitySite::communitySiteBase().substr(7) + "Hills5102";
    struct Case {
        const char* name;
        std::optional<std::string> content;
        std::vector<std::string> blocks;
    };
    const std::vector<Case> cases = {
        {"no content", std::nullopt, {"text:"}},
        {"an empty text", "", {}},
        {"picture, word, picture", "[img:6101]山顶[img:6102]",
            {"text:", "picture:[img:6101]", "text:山顶", "picture:[img:6102]", "text:"}},
        {"word, two pictures, word", "出发[img:6101][img:6102]返回",
            {"text:出发", "picture:[img:6101]", "text:", "picture:[img:6102]", "text:返回"}},
        {"a tag in capitals, written as uploads write it", "[IMG:6101]",
            {"text:", "picture:[img:6101]", "text:"}},
        // A tag that names no picture could never be sent as one: it stays the text it is.
        {"a picture tag with the id 0", "[IMG:0]", {"text:[IMG:0]"}},
        {"a picture with the id 0 before a picture", "[img:0][img:6101]",
            {"text:[img:0]", "picture:[img:6101]", "text:"}},
        {"a file", "轨迹：[file:12:1]", {"text:轨迹：", "file:[file:12:1]:路线.gpx", "text:"}},
        {"a file the post does not name", "[file:13:2]", {"file:[file:13:2]:", "text:"}},
        {"a voice clip and a site link", "听[yy:3001:12]看" + link + "完", {"text:听", "text:看", "text:完"}},
        // Faces show by their words, as one picked from the face keyboard does; a code the table does
        // not know, or brackets around other text, stay as they are.
        {"faces", "[f001][f014]好[f999][[f106]]", {"text:[撇嘴][惊讶]好[f999][[捂脸]]"}},
        {"faces around a picture", "看[f014][img:6101][f001]",
            {"text:看[惊讶]", "picture:[img:6101]", "text:[撇嘴]"}},
        // What is dropped does not count: the picture still ends the post or meets the next picture.
        {"a picture between dropped voice clips", "[yy:3001:12][img:6101][yy:3002:12]",
            {"text:", "picture:[img:6101]", "text:"}},
        {"two pictures around a dropped link", "[img:6101]" + link + "[img:6102]",
            {"text:", "picture:[img:6101]", "text:", "picture:[img:6102]", "text:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        composer::PostingParams edit;
        edit.editingSubject = true;
        auto composer = std::make_shared<PostingViewController>(edit);
        PostingTool::TransmissEditingSubjectWithContents(c.content, *composer, post());
        EXPECT_EQ(describe(composer->blocks().items()), c.blocks);
    }
}

// Opened by route with a subject, the composer waits until it is on screen, then fills the title and
// the blocks once: coming back to it from a pushed screen adds nothing.
TEST_F(PostingEditTest, ARouteSubjectFillsTheComposerOnceShown)
{
    composer::registerScreens();
    const auto edited = post();
    composer::PostingParams params;
    params.editingSubject = true;
    params.subject = {"西山环线", "出发[img:6101]返回", std::string("西山"), edited};
    auto composer = std::dynamic_pointer_cast<PostingViewController>(
        ScreenRouter::shared().make(composer::kPostingRoute, params));
    ASSERT_TRUE(composer);
    EXPECT_TRUE(composer->isEditingsubject());
    EXPECT_TRUE(composer->blocks().items().empty());
    EXPECT_FALSE(composer->editedPost());

    nav = std::make_shared<ui::NavigationController>(composer);
    root->presentViewController(nav, true);
    ui.settle();
    const std::vector<std::string> blocks = {"text:出发", "picture:[img:6101]", "text:返回"};
    EXPECT_EQ(composer->blocks().titlefield()->text(), "西山环线");
    EXPECT_EQ(describe(composer->blocks().items()), blocks);
    EXPECT_EQ(composer->place(), std::optional<std::string>("西山"));
    EXPECT_EQ(composer->editedPost(), edited);

    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    ui.settle();
    nav->popViewController(false);
    ui.settle();
    ASSERT_TRUE(onTop(composer));
    EXPECT_EQ(describe(composer->blocks().items()), blocks);
    close();
}

// Each picture is asked for at its stored size kept to the post's width, 1.2 times larger; a size the
// post does not store asks for 0 × 0. The list is shown again when a picture arrives.
TEST_F(PostingEditTest, PicturesAreAskedForAtTheirShownSize)
{
    const std::string png = *gfx::Image::solidColor(gfx::Color::rgb(200, 120, 40), {40, 20}).pngData();
    server().on(
        "comm/comm_img", [png](const standin::Request&) { return standin::Reply::text(png, "image/png"); });
    auto composer = open("[img:6101][img:6102][img:6103]");
    ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_img").size() == 3; }));
    struct Case {
        const char* id;
        const char* width;
        const char* height;
    };
    const Case cases[] = {{"6101", "414", "206"}, {"6102", "120", "360"}, {"6103", "0", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        bool asked = false;
        for (const auto& request : server().requests("comm/comm_img")) {
            if (request.param("id") != c.id)
                continue;
            asked = true;
            EXPECT_EQ(request.param("w"), c.width);
            EXPECT_EQ(request.param("h"), c.height);
            EXPECT_EQ(request.param("is_watermark"), "1");
        }
        EXPECT_TRUE(asked);
    }
    // Each block keeps the view that loads its picture; the arrived pictures are what the rows show.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& item : composer->blocks().items())
            if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item))
                if (!(*picture)->postImagev || (*picture)->postImagev->image().size() != gfx::Size{40, 20})
                    return false;
        return true;
    }));
    ui.settle();
    EXPECT_EQ(describe(composer->blocks().items()).size(), 7u);
}

// An unchanged edit sends back the text it was opened with, less what the editor leaves out; tags of
// its pictures go in "img_ids". The thirteen keys as the service receives them.
TEST_F(PostingEditTest, AnUnchangedEditSendsTheSameTextWithTheThirteenKeys)
{
    auto composer = open("第一天[f001]走到山顶[img:6101]\n[file:12:1]\n[yy:3001:12]结尾[f014]", "西山环线😀");
    server().enqueue(kEdit, standin::Reply::json({{"ret", 0}, {"msg", "稍后"}}));
    const auto request = sendAndReceive(*composer);
    const RequestParams expected = {
        {"post_id", "8001"},
        {"user_id", "20001"},
        {"subject", "西山环线😀"},
        {"content", "第一天[f001]走到山顶[img:6101]\n[file:12:1]\n结尾[f014]"},
        {"pay_value", ""},
        {"new_kind_id", ""},
        {"xid", ""},
        {"xkind", ""},
        {"xlen", ""},
        {"simple", "西山环线😀"},
        {"img_ids", "[img:6101]"},
        {"post_view", ""},
    };
    expectParams(request, expected);
    EXPECT_EQ(request.param("uid"), BrintUtil::getUdidStr());
    for (const char* absent : {"kind_id", "gps_lng", "nm_post", "img_id"})
        EXPECT_FALSE(request.hasParam(absent)) << absent;
}

// Paid reading (a money channel with post trading on): the eighteen keys; the summary is the text.
TEST_F(PostingEditTest, PaidReadingSendsTheEighteenKeys)
{
    editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = true; });
    composer::PostingParams money;
    money.buyMoneyPostChannel = true;
    auto composer = open("付费的正文内容写在这里[img:6101]", "西山环线", post(), money);
    SelectLocationTVC picker;
    composer->placePart().selectLocationTVC(picker, std::string("北京市海淀区"));
    server().enqueue(kEdit, standin::Reply::json({{"ret", 0}}));
    const auto request = sendAndReceive(*composer);
    const LastPosition& setting = LastPosition::shared();
    const std::string content = "付费的正文内容写在这里[img:6101]";
    const RequestParams expected = {
        {"uid", BrintUtil::getUdidStr()},
        {"subject", "西山环线"},
        {"post_id", "8001"},
        {"new_kind_id", ""},
        {"content", content},
        {"xid", ""},
        {"xkind", ""},
        {"xlen", ""},
        {"gps_lng", setting.longitudeStr()},
        {"gps_lat", setting.latitudeStr()},
        {"addr", "北京市海淀区"},
        {"img_id", "0"},
        {"nm_post", "no"},
        {"simple", content},
        {"pay_value", "1"},
        {"img_ids", "0"},
        {"user_id", "20001"},
        {"post_view", ""},
    };
    expectParams(request, expected);
}

// The checks in order, each stopping the edit with its alert; the text count adds the whole content
// joined so far after each text block.
TEST_F(PostingEditTest, ChecksStopTheEditWithTheirAlert)
{
    auto uploading = std::make_shared<PostingModel>();
    uploading->setPostImage(gfx::Image::solidColor(gfx::Color::black(), {20, 20}));
    uploading->ImageID = PostingModel::kUploadingMarker;
    uploading->UploadTime = 0.5f;
    struct Case {
        const char* name;
        std::string title;
        std::vector<PostingItem> items;
        // The alert, or none when the edit goes out.
        std::optional<std::string> alert;
    };
    const std::vector<Case> cases = {
        {"a one-character title", "西", {text("足够长的正文内容写在这里")}, "标题最少输入2个字"},
        {"a picture uploading", "西山", {text("足够长的正文内容写在这里"), uploading}, "图片还没上传完成"},
        {"nine characters", "西山", {text("123456789")}, "内容最少输入10个字"},
        {"ten characters", "西山", {text("1234567890")}, std::nullopt},
        // 5, then 5 + 1 joined so far: eleven counted for six characters.
        {"counted cumulatively", "西山", {text("12345"), text("6")}, std::nullopt},
        {"tags count", "西山", {text("看"), std::make_shared<localAttachment>(), text("")}, std::nullopt},
    };
    std::get<std::shared_ptr<localAttachment>>(cases.back().items[1])->UploadFormat = "[file:12:1]";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = open("", c.title);
        composer->blocks().items() = c.items;
        const size_t alerts = alertsOnScreen().size();
        const size_t requests = sent().size();
        advance(PostingTool::kSendTapInterval);
        if (c.alert) {
            PostingTool::EditingsubjectTool(*composer);
            waitUntilIdle();
            const auto shown = alertsOnScreen();
            ASSERT_EQ(shown.size(), alerts + 1);
            EXPECT_EQ(shown.back(), ":" + *c.alert);
            EXPECT_EQ(sent().size(), requests);
            EXPECT_TRUE(composer->sendBarBtn()->enabled);
        } else {
            server().enqueue(kEdit, standin::Reply::json({{"ret", 0}}));
            sendAndReceive(*composer);
        }
        close();
    }
}

// Success pushes the post's page with the toast, and leaves the long-post draft alone.
TEST_F(PostingEditTest, AnAcceptedEditOpensThePostAndKeepsTheDraft)
{
    PostingTool::saveDraftWithTitle("另一篇草稿", {text("草稿正文")});
    auto composer = open("改过以后的正文内容更完整");
    server().enqueue(kEdit, standin::Reply::json({{"ret", 1}, {"msg", "ok"}}));
    sendAndReceive(*composer);
    ASSERT_TRUE(pumpUntil([&] { return !onTop(composer); }));
    ui.settle();
    auto page = std::dynamic_pointer_cast<PostPage>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(base::stringValue(page->parameters, "post_id"), "8001");
    EXPECT_TRUE(base::boolValue(page->parameters, "show_share_view"));
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
    auto toast = kits::ProgressHUD::HUDForView(page->view());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->labelText(), "编辑话题成功");
    EXPECT_TRUE(composer->sendBarBtn()->enabled);
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("title"), "另一篇草稿");
    EXPECT_TRUE(alertsOnScreen().empty());
}

// A refusal, an odd reply or a failure: its alert, the composer kept with the send button back.
TEST_F(PostingEditTest, ARefusedOrTimedOutEditKeepsTheComposer)
{
    // Held for good: only the time-out ends it.
    auto slow = standin::Reply::json({{"ret", 1}});
    slow.hold = std::make_shared<standin::Hold>();
    const std::vector<HostileReply> cases = {
        {"a reason", standin::Reply::json({{"ret", 0}, {"msg", "只能编辑自己的话题"}}),
            "编辑话题失败:原因:只能编辑自己的话题"},
        {"the reason null", standin::Reply::json({{"ret", 0}, {"msg", "null"}}), "提示:网络繁忙"},
        {"no reason", standin::Reply::json({{"ret", 0}}), "提示:网络繁忙"},
        {"an HTML page", standin::Reply::text("<html>502</html>", "text/html"), "提示:网络繁忙"},
        {"the connection dropped", standin::Reply::dropped(), "提示:网络繁忙"},
        {"a time-out", slow, "提示:网络繁忙", KRVNetRequest::kTimeout + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = open("改过以后的正文内容更完整");
        const size_t alerts = alertsOnScreen().size();
        server().enqueue(kEdit, c.reply);
        sendAndReceive(*composer);
        if (c.wait > 0) {
            // Held back: the button stays off while the request runs.
            EXPECT_FALSE(composer->sendBarBtn()->enabled);
            advance(c.wait);
        }
        ASSERT_NO_FATAL_FAILURE(expectKeptWithAlert(composer, alerts, c.alert));
        close();
        advance(PostingTool::kSendTapInterval);
    }
}

// The paid step carries the edit and the composer on; files still uploading hand the edit to the
// background send.
TEST_F(PostingEditTest, PaidStepAndBackgroundRoadsCarryTheEdit)
{
    composer::PostingParams gift;
    gift.buyGiftPostChannel = true;
    auto paid = open("付费的正文内容写在这里", "西山环线", post(), gift);
    PostingTool::EditingsubjectTool(*paid);
    ui.settle();
    auto step = std::dynamic_pointer_cast<HNPNewPostViewController>(nav->topViewController());
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->Editingsubject());
    EXPECT_EQ(step->Controller(), paid);
    EXPECT_EQ(step->content(), "付费的正文内容写在这里");
    // The step's edit names the composer's post and its author.
    advance(0.5);
    ui.settle();
    const auto edit = sendAndWait([&] { PaidStepProbe(*step).sendPost(); });
    EXPECT_EQ(edit.param("post_id"), "8001");
    EXPECT_EQ(edit.param("user_id"), "20001");
    waitUntilIdle();
    close();
    const size_t sentBefore = sent().size();

    auto waiting = open("附件在下面，请大家查收");
    auto file = std::make_shared<localAttachment>();
    file->Name = "新轨迹.gpx";
    waiting->blocks().items().push_back(file);
    advance(PostingTool::kSendTapInterval);
    PostingTool::EditingsubjectTool(*waiting);
    ui.settle();
    const auto record = base::UserDefaults::standard().dictionaryForKey(PostingTool::kPostingDataName);
    ASSERT_TRUE(record);
    EXPECT_TRUE(base::boolValue(*record, PostingTool::kEditingSubjectKey));
    EXPECT_EQ(base::stringValue(*record, PostingTool::kPostingDataKey), "附件在下面，请大家查收新轨迹.gpx");
    const base::Json* parameters = base::find(*record, PostingTool::kPostParametersKey);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(base::stringValue(*parameters, "post_id"), "8001");
    waitUntilIdle();
    EXPECT_EQ(sent().size(), sentBefore);
}

// The sample community takes its member's edit of their own post from the composer.
TEST_F(PostingEditTest, TheSampleCommunityTakesTheAuthorsEdit)
{
    ASSERT_NO_FATAL_FAILURE(signInToSample());

    auto sample = post();
    sample->postId = "900001";
    auto composer = open("路线改过了，照片在这里[img:6001]", "西山环线（修订）", sample);
    sendAndReceive(*composer);
    ASSERT_TRUE(pumpUntil([&] { return !onTop(composer); }));
    EXPECT_TRUE(alertsOnScreen().empty());
}

} // namespace posting_edit
