/*
 * Drives a post with unfinished uploads through its background life, from the composer's send to
 * the server request, the reply and the member's answer. A test hands the post over, ends its
 * uploads by calling the record directly, and compares the stored dictionary, the requests the
 * test server received and the dialogs on screen. The stored record is the state shared by these
 * steps: it goes from Waiting to Sending and becomes Absent after a success or when the member
 * drops the post. Replies are queued before the step that triggers the request, and restarts are
 * followed by a new window before the leftover record is shown.
 */
#include "composer/publish/PostingBackgroundRecord.h"
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/AttachmentTool.h"

#include "models/channels/Pindao.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"
#include "uikit/feedback/CustomBouncedView.h"

#include "base/Clock.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace velmora::test;

namespace background_record {

constexpr const char* kNewPost = "lbbs/new_post_plus";
constexpr const char* kEdit = "lbbs/edit_post_plus";
// Upload sizes are given in bytes, while the tag in the text carries whole mebibytes, so 2 * kMiB
// shows up as the 2 in [file:4100:2].
constexpr long long kMiB = 1048576;

// Builds a text block that sets nothing but its contents; the join puts these words into the post
// unchanged.
std::shared_ptr<PostContentsModel> text(const std::string& contents)
{
    auto block = std::make_shared<PostContentsModel>();
    block->postContents = contents;
    return block;
}

// A picked file whose upload has not ended.
std::shared_ptr<localAttachment> file(const std::string& name, const std::string& folder = "/files")
{
    // Nothing is written to disk here, so a test that needs a real file writes it itself. The MD5
    // is the same for all files built here, which leaves name and folder as the difference between
    // two of them.
    auto attachment = std::make_shared<localAttachment>();
    attachment->Name = name;
    attachment->AttachmentPath = folder + "/" + name;
    attachment->format = ".pdf";
    attachment->fileMD5 = "0123456789abcdef0123456789abcdef";
    return attachment;
}

// Fixture holding one window and the last opened composer, with helpers that hand a post over,
// read the raw stored record and act on the dialogs. Helpers containing ASSERT checks return void,
// as GoogleTest requires, and a failed ASSERT there ends the helper but not the test that called
// it.
class PostingBackgroundRecordTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = false; });
        showWindow();
    }

    // What the launch does before the client's first screen.
    void relaunch()
    {
        // Call this after restartProcess(): the language and the window are set up again, while
        // the stored record is what the test expects to survive.
        QLLocalizable::initUserLanguageToChinese();
        showWindow();
    }

    // Replaces root and window with new ones, so a composer presented on the previous root is no
    // longer reachable through root. nav is left as it was until the next open().
    void showWindow()
    {
        root = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Presents a composer for channel 105 and fills its title and blocks after the screen has
    // settled. The items are moved in, so a caller that needs a file later must keep its own
    // shared pointer. The id 105 is what the restart look must ask the list for.
    std::shared_ptr<PostingViewController> open(
        std::vector<PostingItem> items, const std::string& title = "周末路线")
    {
        composer::PostingParams params;
        params.channel = std::make_shared<Pindao>();
        params.channel->pindaoId = "105";
        params.channel->name = "户外";
        auto composer = std::make_shared<PostingViewController>(params);
        nav = std::make_shared<ui::NavigationController>(composer);
        root->presentViewController(nav, false);
        ui.settle();
        composer->blocks().titlefield()->setText(title);
        composer->blocks().items() = std::move(items);
        return composer;
    }

    // The composer's send with files still uploading: the record waits and the composer closes.
    void handOver(std::vector<PostingItem> items, const std::string& title = "周末路线")
    {
        // At least one item must be a file with an unfinished upload, otherwise the Waiting check
        // below cannot hold. A record left by an earlier post must be gone too, because a second
        // background send is refused. The clock moves one second so that the composer's closing
        // can finish before its absence is checked.
        auto composer = open(std::move(items), title);
        PostingTool::NewPostingTool(*composer);
        ui.settle();
        advance(1);
        ui.settle();
        ASSERT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Waiting);
        ASSERT_FALSE(root->presentedViewController());
    }

    // Returns the requests kept by the test server, which add up over a test's loop. Callers
    // therefore note the size beforehand or clear the requests.
    std::vector<standin::Request> sent(const char* action = kNewPost) { return server().requests(action); }

    // Reads the dictionary straight from the user defaults instead of through the record class, so
    // a test sees what a restart would find. With no dictionary stored it returns a default Json.
    base::Json stored() const
    {
        return base::UserDefaults::standard()
            .dictionaryForKey(PostingTool::kPostingDataName)
            .value_or(base::Json());
    }
    std::string storedText() const { return base::stringValue(stored(), PostingTool::kPostingDataKey); }
    long long storedCount() const { return base::longLongValue(stored(), PostingTool::kUnfinishedCountKey); }

    // Dialogs that are hidden or already off their superview are left out, so one that was
    // answered does not count once it has gone. Callers rely on the order: the last element is the
    // one answer() taps.
    std::vector<std::shared_ptr<CustomBouncedView>> dialogs() const
    {
        std::vector<std::shared_ptr<CustomBouncedView>> shown;
        for (const auto& view : ui.findAll([](const ui::View& view) {
                 return dynamic_cast<const CustomBouncedView*>(&view) && view.superview() && !view.isHidden();
             }))
            shown.push_back(std::static_pointer_cast<CustomBouncedView>(view));
        return shown;
    }
    // Joins title, message, cancel title and confirm title with bars, so one comparison covers the
    // whole dialog. A missing button leaves its part empty instead of being dereferenced.
    static std::string describe(const CustomBouncedView& dialog)
    {
        return dialog.titleLabel()->text() + "|" + dialog.msgLabel()->text() + "|"
            + (dialog.cancelButton() ? dialog.cancelButton()->currentTitle() : "") + "|"
            + (dialog.confirmButton() ? dialog.confirmButton()->currentTitle() : "");
    }
    // Taps a button of the last dialog and lets it go away.
    void answer(bool confirm)
    {
        // A false answer taps the left part of the choice, cancel, and true taps confirm. The half
        // second afterwards lets the dialog leave, so that the next dialogs() call does not count
        // it again.
        auto shown = dialogs();
        ASSERT_FALSE(shown.empty());
        ui.tap(confirm ? shown.back()->confirmButton() : shown.back()->cancelButton());
        advance(0.5);
        ui.settle();
    }

    // Waits for one more request of the action and returns it.
    standin::Request receive(size_t before, const char* action = kNewPost)
    {
        // The count must be exactly one more than before, so the caller has to take before ahead
        // of the triggering step. With no request at all an empty one is returned, and the
        // caller's comparisons fail instead of reading the back of an empty vector.
        EXPECT_TRUE(pumpUntil([&] { return sent(action).size() == before + 1; }));
        return sent(action).empty() ? standin::Request{} : sent(action).back();
    }
    // receive() returns once the request has arrived, which can be before its reply was handled.
    // This waits for the reply's effects on the record and the screen, and must come before those
    // are checked.
    void settleReply()
    {
        waitUntilIdle();
        ui.settle();
    }

    // The member shares its name with the namespace ui. Types such as ui::Window still resolve,
    // since a name before :: is looked up among namespaces, types and templates and passes over a
    // variable.
    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
    // Belongs to the latest open(), and handOver() sets it as well, so after a hand-over it still
    // holds the composer that has closed.
    std::shared_ptr<ui::NavigationController> nav;
};

// Each ending upload counts only for a file the record waits for, fills only the places the join gave
// that file, and the last one sends the post once.
TEST_F(PostingBackgroundRecordTest, UploadsFillTheirOwnPlacesAndTheLastOneSends)
{
    // One ended upload: a success with its id and size in bytes, or a cancellation, for which id
    // and bytes are not used.
    struct Event {
        // Index into the case's files; -1 for a file the post does not hold.
        int file;
        bool cancel = false;
        long long id = 0;
        long long bytes = 0;
    };
    // The lists events and texts run in parallel and need the same length, since the loop reads
    // texts[i] for event i.
    struct Case {
        const char* name;
        std::vector<PostingItem> items;
        std::vector<std::shared_ptr<localAttachment>> files;
        std::vector<Event> events;
        // The text stored after each event.
        std::vector<std::string> texts;
        // The content sent, none when nothing is.
        std::optional<std::string> content;
    };
    // a and a2 are two objects with the same name and path, standing for one file picked twice.
    // The file in the other folder shares name and MD5 with them and differs by path alone, so it
    // shows that a match on the name is not enough.
    auto a = file("a.pdf");
    auto b = file("b.pdf");
    auto a2 = file("a.pdf");
    auto elsewhere = file("a.pdf", "/elsewhere");
    auto other = file("other.pdf");
    // The sizes cover rounding to the nearest mebibyte: 16 * kMiB / 10 is 1677721 bytes, about
    // 1.6, and gives 2, while 300 * 1024 is about 0.29 and gives 0. The id 5000000001 is above
    // 4294967295, so it would be cut if it passed through 32 bits.
    const std::vector<Case> cases = {
        {"two uploads: the first waits, the second sends both tags", {text("见"), a, text("和"), b}, {a, b},
            {{0, false, 5000000001LL, 16 * kMiB / 10}, {1, false, 7, 300 * 1024}},
            {"见[file:5000000001:2]和b.pdf", "见[file:5000000001:2]和[file:7:0]"},
            "见[file:5000000001:2]和[file:7:0]"},
        {"the member's own words equal to the name stay", {text("请看a.pdf的说明"), a}, {a},
            {{0, false, 12, 3 * kMiB}}, {"请看a.pdf的说明[file:12:3]"}, "请看a.pdf的说明[file:12:3]"},
        {"a name twice: each upload fills its own place in order", {a, text("|"), a2}, {a, a2},
            {{0, false, 21, kMiB}, {1, false, 22, kMiB}}, {"[file:21:1]|a.pdf", "[file:21:1]|[file:22:1]"},
            "[file:21:1]|[file:22:1]"},
        {"an unrelated upload, one of the same name in another folder and an id of 0 leave it alone",
            {text("正文"), a}, {a, other, elsewhere},
            {{-1, false, 30, kMiB}, {2, false, 31, kMiB}, {0, false, 0, kMiB}},
            {"正文a.pdf", "正文a.pdf", "正文a.pdf"}, std::nullopt},
        {"cancelling the only upload sends at once without its name", {text("正文"), a, text("完")}, {a},
            {{0, true}}, {"正文完"}, "正文完"},
        {"cancelling one of two waits for the other", {a, text("+"), b}, {a, b},
            {{1, true}, {0, false, 8, kMiB}}, {"a.pdf+", "[file:8:1]+"}, "[file:8:1]+"},
    };
    // Removing the record first matters after the case that sends nothing: it leaves a waiting
    // record, and the next hand-over would be refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostingBackgroundRecord::remove();
        handOver(c.items);
        // Places are counted, not distinct files, so a.pdf picked twice gives 2 and both uploads
        // have to end before the post goes out.
        long long pending = 0;
        for (const auto& item : c.items)
            pending += std::holds_alternative<std::shared_ptr<localAttachment>>(item);
        ASSERT_EQ(storedCount(), pending);
        const size_t before = sent().size();
        // The reply has to be ready before the events, because the last matching one sends the
        // post without a further call.
        server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 88}}));
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& event = c.events[i];
            const localAttachment& target = event.file < 0 ? *other : *c.files[event.file];
            if (event.cancel)
                PostingBackgroundRecord::uploadCancelled(target);
            else
                PostingBackgroundRecord::uploadSucceeded(target, event.id, event.bytes);
            // Read right after the event, before the loop is pumped. Once the reply to the last
            // send is handled the record is gone and its text could no longer be compared.
            EXPECT_EQ(storedText(), c.texts[i]) << "after event " << i;
        }
        if (c.content) {
            const auto request = receive(before);
            EXPECT_EQ(request.param("content"), *c.content);
            EXPECT_EQ(request.param("subject"), "周末路线");
            settleReply();
            // The count is taken again after everything has settled, which catches a second send
            // that receive() would have returned too early to see.
            EXPECT_EQ(sent().size(), before + 1);
            EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Absent);
            EXPECT_EQ(alertsOnScreen().back(), "提示:话题“周末路线”发表成功");
        } else {
            // Three events came in, yet none filled the place: the two other files do not match,
            // and a.pdf itself ended with id 0. The count therefore stays at 1 and the post goes
            // on waiting.
            waitUntilIdle();
            EXPECT_EQ(sent().size(), before);
            EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Waiting);
            EXPECT_EQ(storedCount(), 1);
            server().clearRequests();
        }
    }
}

// A file whose failed upload was given up before the send would leave the post waiting for ever: the
// hand-over uploads it again, and the post goes out when that upload ends.
TEST_F(PostingBackgroundRecordTest, AFileGivenUpBeforeTheSendUploadsAgainAtTheHandOver)
{
    // Unlike the paths made up by file(), this one exists on disk, because a real upload is run
    // here twice. Uploading a file that has gone would give it up again instead.
    const std::string folder = AttachmentType::GetDownloadPath();
    ASSERT_TRUE(base::writeFileAtomically(folder + "/given-up.pdf", std::string(4096, 'p')));
    auto given = file("given-up.pdf", folder);
    // A reply with ret 0 fails the first upload and brings up its dialog. Cancelling there, before
    // any composer is open, is what marks the file as given up.
    server().enqueue("upload/files", standin::Reply::json({{"ret", 0}, {"msg", "busy"}}));
    AttachmentTool::uploadAttachment(given);
    ASSERT_TRUE(pumpUntil([&] { return !dialogs().empty(); }));
    answer(false);
    ASSERT_TRUE(AttachmentTool::wasGivenUp(*given));

    // Both replies are queued ahead of the send, as the hand-over starts the upload and the end of
    // that upload starts the post. The id 4100 and 2 MiB become [file:4100:2].
    server().enqueue("upload/files",
        standin::Reply::json({{"ret", 1}, {"msg", "上传成功"},
            {"list", base::Json::array({{{"id", 4100}, {"file_size", 2 * kMiB}}})}}));
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 89}}));
    auto composer = open({text("报名表见"), given});
    PostingTool::NewPostingTool(*composer);
    // Checked before the loop is pumped: the record is waiting and the given-up mark is cleared by
    // the time NewPostingTool returns.
    EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Waiting);
    EXPECT_FALSE(AttachmentTool::wasGivenUp(*given));
    const auto request = receive(0);
    EXPECT_EQ(request.param("content"), "报名表见[file:4100:2]");
    // One request is the refused upload and the other comes from the hand-over, so the file was
    // sent again exactly once.
    EXPECT_EQ(server().requests("upload/files").size(), 2u);
}

// With no record a finished or cancelled upload changes and sends nothing.
TEST_F(PostingBackgroundRecordTest, WithoutARecordAnUploadChangesNothing)
{
    // Neither call may create a record as a side effect, which is why the stored key itself is
    // checked and not just the state.
    PostingBackgroundRecord::uploadSucceeded(*file("a.pdf"), 5, kMiB);
    PostingBackgroundRecord::uploadCancelled(*file("a.pdf"));
    waitUntilIdle();
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey(PostingTool::kPostingDataName));
    EXPECT_TRUE(server().requests().empty());
}

// While one post waits or is being sent, another send of the background road keeps its post on screen.
TEST_F(PostingBackgroundRecordTest, ASecondBackgroundSendIsRefusedAndThePostKept)
{
    auto first = file("a.pdf");
    handOver({text("第一篇"), first});
    const base::Json before = stored();

    // The second post also holds an unfinished file, which puts it on the background road, where
    // it meets the waiting record.
    auto composer = open({text("第二篇"), file("b.pdf")}, "第二篇标题");
    // Enabled by hand so that the check after the refusal shows whether the member can still press
    // send.
    composer->sendBarBtn()->enabled = true;
    PostingTool::NewPostingTool(*composer);
    ui.settle();
    EXPECT_EQ(root->presentedViewController(), nav);
    EXPECT_EQ(nav->topViewController(), composer);
    EXPECT_TRUE(composer->sendBarBtn()->enabled);
    auto toast = kits::ProgressHUD::HUDForView(composer->view());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->labelText(), "上一篇话题正在后台发送,请稍后再发");
    // The whole dictionary is compared, so a refused send that changed any part of the first
    // post's record would show.
    EXPECT_EQ(stored(), before);

    // The first one going out does not let the second replace it either.
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}, {"msg", "频道已关闭"}}));
    // The upload ends and the post is sent, but the server refuses it. The record then stays in
    // Sending with no request running, and that state must block another background send just as
    // Waiting does.
    PostingBackgroundRecord::uploadSucceeded(*first, 3, kMiB);
    receive(0);
    settleReply();
    ASSERT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Sending);
    advance(2.5);
    PostingTool::NewPostingTool(*composer);
    ui.settle();
    EXPECT_EQ(nav->topViewController(), composer);
    EXPECT_EQ(storedText(), "第一篇[file:3:1]");
}

// A refusal offers to send again or drop the post; a second failure shows the same dialog again with
// the same content, and the record stays until the member chooses.
TEST_F(PostingBackgroundRecordTest, ARefusalOffersToSendAgainUntilTheMemberChooses)
{
    // The first refusal carries a reason from the server, which the dialog shows after 原因. The
    // steps further down have no usable reason and fall back to 网络繁忙.
    auto a = file("a.pdf");
    handOver({text("正文"), a});
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}, {"msg", "标题重复"}}));
    PostingBackgroundRecord::uploadSucceeded(*a, 40, 2 * kMiB);
    const auto first = receive(0);
    settleReply();
    auto shown = dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(describe(*shown[0]), "提示|原因:标题重复|取消发表|重新发表");
    EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Sending);

    // One failed attempt: the reply to the next send and the message its dialog must show.
    struct Step {
        standin::Reply reply;
        std::string message;
    };
    // The string "null" counts as no reason, and a dropped connection is treated like a refusal
    // without one.
    const std::vector<Step> steps = {
        {standin::Reply::json({{"ret", 0}}), "网络繁忙"},
        {standin::Reply::json({{"ret", 0}, {"msg", "null"}}), "网络繁忙"},
        // A success that names no post cannot be told from a failure: offered again.
        {standin::Reply::json({{"ret", 1}}), "网络繁忙"},
        {standin::Reply::dropped(), "网络繁忙"},
    };
    // Confirming sends at once, so the reply is queued before the tap. The first send was request
    // 1, hence step 0 waits for the count to go from 1 to 2 and step 3 for 4 to 5.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].message + " " + std::to_string(i));
        server().enqueue(kNewPost, steps[i].reply);
        answer(true);
        const auto again = receive(i + 1);
        EXPECT_EQ(again.param("content"), first.param("content"));
        EXPECT_EQ(again.param("subject"), "周末路线");
        settleReply();
        shown = dialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(describe(*shown[0]), "提示|" + steps[i].message + "|取消发表|重新发表");
        EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Sending);
    }
    // Cancelling drops the record without another request: four retries and the first send make
    // the five counted below.
    answer(false);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Absent);
    waitUntilIdle();
    EXPECT_EQ(sent().size(), steps.size() + 1);
}

// An edit goes out as an edit, with its own texts; it never takes the long-post draft.
TEST_F(PostingBackgroundRecordTest, ABackgroundEditSendsTheEditAndLeavesTheDraft)
{
    // The draft is saved first so that the end of the test can show it outlived a successful edit.
    PostingTool::saveDraftWithTitle("草稿标题", {text("草稿正文")});
    auto composer = open({text("改后"), file("a.pdf")}, "新标题");
    const JoinedPost joined = joinBlocks(composer->blocks().items(), JoinMode::Edit);
    // The content given here is the text joined before the upload ended. The request nevertheless
    // carries 改后[file:9:1], so the record's own text, with its places filled, is what gets sent.
    const base::Json parameters = {{"subject", "新标题"}, {"post_id", "3001"}, {"content", joined.content}};
    ASSERT_TRUE(PostingBackgroundRecord::handOver(*composer, joined, parameters, true));
    EXPECT_TRUE(base::boolValue(stored(), PostingTool::kEditingSubjectKey));

    // With no reason in the reply an edit shows its own failure message and button titles, where a
    // new post would show 网络繁忙.
    server().enqueue(kEdit, standin::Reply::json({{"ret", 0}}));
    // A newly built object stands for the picked file here; it matches through its values, so the
    // record does not depend on the original pointer.
    PostingBackgroundRecord::uploadSucceeded(*file("a.pdf"), 9, kMiB);
    const auto request = receive(0, kEdit);
    EXPECT_EQ(request.param("content"), "改后[file:9:1]");
    EXPECT_EQ(request.param("post_id"), "3001");
    settleReply();
    auto shown = dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(describe(*shown[0]), "提示|编辑话题失败|取消编辑|重新更新内容");
    // Still an edit after the refusal: a restart would offer an edit, not a new post.
    EXPECT_TRUE(base::boolValue(stored(), PostingTool::kEditingSubjectKey));

    // A plain ret 1 is enough for an edit, whereas a new post without a post_id in the reply is
    // offered again.
    server().enqueue(kEdit, standin::Reply::json({{"ret", 1}}));
    answer(true);
    receive(1, kEdit);
    settleReply();
    EXPECT_EQ(alertsOnScreen().back(), "提示:话题“新标题”编辑成功");
    EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Absent);
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("title"), "草稿标题");
    EXPECT_TRUE(sent(kNewPost).empty());
}

// A new post sent from the background removes the draft only when none was saved after the hand-over.
TEST_F(PostingBackgroundRecordTest, TheDraftIsRemovedOnlyWhenNoneWasSavedAfterTheHandOver)
{
    // The first round leaves no draft behind and the second keeps 另一篇, although both posts are
    // sent successfully. A draft saved before the hand-over is there in both rounds, so the later
    // save alone makes the difference.
    for (const bool savedAfter : {false, true}) {
        SCOPED_TRACE(savedAfter ? "saved after" : "not saved after");
        PostingTool::saveDraftWithTitle("旧草稿", {text("旧")});
        auto a = file("a.pdf");
        handOver({text("正文"), a});
        if (savedAfter)
            PostingTool::saveDraftWithTitle("另一篇", {text("新写的")});
        server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 5}}));
        // The second round still sees the first round's request, so the count starts from 1 there
        // and not from 0.
        const size_t before = sent().size();
        PostingBackgroundRecord::uploadSucceeded(*a, 4, kMiB);
        receive(before);
        settleReply();
        EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Absent);
        EXPECT_EQ(base::UserDefaults::standard().stringForKey("title"),
            savedAfter ? std::optional<std::string>("另一篇") : std::nullopt);
    }
}

// The record says sending before its request leaves: a process ending while the request runs leaves
// a post that the next launch offers again, never sends by itself.
TEST_F(PostingBackgroundRecordTest, ARestartWhileSendingOffersThePostAgain)
{
    auto a = file("a.pdf");
    handOver({text("正文"), a});
    // The hold keeps the reply back, so the request has reached the server but the app has no
    // answer when the process ends.
    standin::Reply held = standin::Reply::json({{"ret", 1}, {"post_id", 5}});
    held.hold = std::make_shared<standin::Hold>();
    server().enqueue(kNewPost, held);
    PostingBackgroundRecord::uploadSucceeded(*a, 6, kMiB);
    // Waiting for the request here makes sure the restart falls after the send and not before it.
    receive(0);

    restartProcess();
    relaunch();
    ASSERT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Sending);
    PostingBackgroundRecord::showLeftover();
    ui.settle();
    waitUntilIdle();
    // Still the one request from before the restart: showing the leftover record has sent nothing,
    // and the next one comes from the tap below.
    EXPECT_EQ(sent().size(), 1u);
    auto shown = dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(describe(*shown[0]), "提示|网络繁忙|取消发表|重新发表");

    server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 6}}));
    answer(true);
    // The file's tag was stored before the restart, so the retry needs no new upload to send the
    // finished text.
    EXPECT_EQ(receive(1).param("content"), "正文[file:6:1]");
    settleReply();
    EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Absent);
}

// After a restart while the post's request ran, the channel's newest posts are looked at first: the
// member's post with the same title and text, made since the send, is reported published and never
// sent again. A post not found, or a look that fails, is offered again as before.
TEST_F(PostingBackgroundRecordTest, ARestartLooksForThePostBeforeOfferingItAgain)
{
    // Two calls make up the look: the channel's list, which gives author, title and time, and a
    // post's own page, which gives the full text to compare.
    constexpr const char* kList = "lbbs/new_bbs_posts2";
    constexpr const char* kPostPage = "lbbs/post_info2";
    constexpr long long kMember = 20001;
    constexpr long long kOther = 30002;
    const std::string title = "周末路线";
    const std::string content = "正文[file:6:1]";
    auto listed = [](long long id, long long uid, const std::string& subject, long long made) {
        return base::Json{{"post_id", id}, {"uid", uid}, {"subject", subject}, {"create_time", made},
            {"simple", "正文"}, {"kind_id", "105"}};
    };
    auto list = [](std::vector<base::Json> posts) {
        return standin::Reply::json({{"ret", 1}, {"list", base::Json(std::move(posts))}});
    };
    auto shown = [&](long long id, long long uid, const std::string& text) {
        return standin::Reply::json(
            {{"ret", 1}, {"post_id", id}, {"uid", uid}, {"subject", title}, {"content", text}});
    };
    // Posts of others filling a page, the oldest made `oldest` seconds after the send.
    auto othersPage = [&](long long sentAt, long long oldest) {
        // Times fall by one second per row, from sentAt + oldest + 14 down to sentAt + oldest.
        // With oldest 1 all 15 posts are newer than the send and a second page is asked for; with
        // -1 the last row is older and the look stops after one page.
        std::vector<base::Json> posts;
        for (long long i = 0; i < 15; ++i)
            posts.push_back(listed(900 + i, kOther, "别人的帖子", sentAt + oldest + 14 - i));
        return list(std::move(posts));
    };

    // The replies double as expectations: the number of lists and posts returned is also the exact
    // number of requests the test demands. An empty list therefore states that the call must not
    // be made. They are functions because the send time is known only once the case runs.
    struct Case {
        const char* name;
        // The list pages and the post pages the stand-in answers, given the send's time.
        std::function<std::vector<standin::Reply>(long long sentAt)> lists;
        std::function<std::vector<standin::Reply>(long long sentAt)> posts;
        bool published;
        // A record of an older version knows no send time: nothing is looked for.
        bool forgetSendTime = false;
    };
    using Replies = std::vector<standin::Reply>;
    // The time limit includes the second of the send: a post made at that second is found, one
    // made a second earlier is not. Wrong title, author or time rules a post out from the list
    // alone, so no page is requested. The text must match exactly, and one trailing space is
    // enough to fail it.
    const std::vector<Case> cases = {
        {"made in the second of the send",
            [&](long long at) {
                return Replies{list({listed(8, kOther, title, at + 3), listed(7, kMember, title, at)})};
            },
            [&](long long) { return Replies{shown(7, kMember, content)}; }, true},
        {"on the second page",
            [&](long long at) {
                return Replies{othersPage(at, 1), list({listed(7, kMember, title, at + 1)})};
            },
            [&](long long) { return Replies{shown(7, kMember, content)}; }, true},
        {"made before the send",
            [&](long long at) { return Replies{list({listed(7, kMember, title, at - 1)})}; },
            [](long long) { return Replies{}; }, false},
        {"a full page older than the send ends the look",
            [&](long long at) { return Replies{othersPage(at, -1)}; }, [](long long) { return Replies{}; },
            false},
        {"another title",
            [&](long long at) { return Replies{list({listed(7, kMember, "周末路线2", at + 1)})}; },
            [](long long) { return Replies{}; }, false},
        {"another member's", [&](long long at) { return Replies{list({listed(7, kOther, title, at + 1)})}; },
            [](long long) { return Replies{}; }, false},
        {"another text", [&](long long at) { return Replies{list({listed(7, kMember, title, at + 1)})}; },
            [&](long long) { return Replies{shown(7, kMember, content + " ")}; }, false},
        {"the list fails", [](long long) { return Replies{standin::Reply::dropped()}; },
            [](long long) { return Replies{}; }, false},
        {"the list refused",
            [](long long) {
                return Replies{standin::Reply::json({{"ret", 0}, {"msg", "x"}})};
            },
            [](long long) { return Replies{}; }, false},
        {"the post page fails",
            [&](long long at) { return Replies{list({listed(7, kMember, title, at + 1)})}; },
            [](long long) { return Replies{standin::Reply::dropped()}; }, false},
        {"no send time kept", [](long long) { return Replies{}; }, [](long long) { return Replies{}; }, false,
            true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        // The saved phone_uid is the member the listed uid is compared with, so posts by 20001
        // count as the member's own and those by 30002 do not.
        ASSERT_TRUE(SQLDataBase().save(
            {{"phone_uid", std::to_string(kMember)}, {"phone", "13800000001"}, {"session_id", "s"}}));
        auto a = file("a.pdf");
        handOver({text("正文"), a});
        standin::Reply held = standin::Reply::json({{"ret", 1}, {"post_id", 7}});
        held.hold = std::make_shared<standin::Hold>();
        server().enqueue(kNewPost, held);
        // Taken right before the upload that triggers the send and floored to whole seconds,
        // because the stored time is compared for equality and the list's times are whole seconds
        // too.
        const auto sentAt = static_cast<long long>(std::floor(base::clock().wallTime()));
        PostingBackgroundRecord::uploadSucceeded(*a, 6, kMiB);
        EXPECT_EQ(receive(0).param("content"), content);
        EXPECT_EQ(base::longLongValue(stored(), PostingBackgroundRecord::kSentAtKey), sentAt);

        restartProcess();
        relaunch();
        // The key is erased after the restart and before the record is shown, so the look finds a
        // sending record without a time. It must then ask for no list at all and offer the post.
        if (c.forgetSendTime) {
            base::Json older = stored();
            older.erase(PostingBackgroundRecord::kSentAtKey);
            base::UserDefaults::standard().setObject(PostingTool::kPostingDataName, older);
        }
        const Replies lists = c.lists(sentAt);
        const Replies posts = c.posts(sentAt);
        for (const auto& reply : lists)
            server().enqueue(kList, reply);
        for (const auto& reply : posts)
            server().enqueue(kPostPage, reply);
        PostingBackgroundRecord::showLeftover();
        ui.settle();
        waitUntilIdle();
        ui.settle();

        // The size is asserted before the loop reads the entries. Pages start at multiples of 15,
        // so the second request has begin 15.
        const auto asked = sent(kList);
        ASSERT_EQ(asked.size(), lists.size());
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].param("id"), "105");
            EXPECT_EQ(asked[i].param("begin"), std::to_string(15 * i));
        }
        // In the first case the list also holds post 8, by another member with the same title.
        // Asking for post 7 alone shows that the author was checked first.
        ASSERT_EQ(sent(kPostPage).size(), posts.size());
        for (const auto& request : sent(kPostPage))
            EXPECT_EQ(request.param("post_id"), "7");
        // Found or not, the post has not been sent a second time at this point; the single request
        // is the held one.
        EXPECT_EQ(sent().size(), 1u);
        if (c.published) {
            EXPECT_TRUE(dialogs().empty());
            ASSERT_FALSE(alertsOnScreen().empty());
            EXPECT_EQ(alertsOnScreen().back(), "提示:话题“周末路线”发表成功");
            EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Absent);
        } else {
            auto offered = dialogs();
            ASSERT_EQ(offered.size(), 1u);
            EXPECT_EQ(describe(*offered[0]), "提示|网络繁忙|取消发表|重新发表");
            EXPECT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Sending);
            // Dropping the post clears the record, without which the next case's hand-over would
            // be refused.
            answer(false);
            ASSERT_EQ(PostingBackgroundRecord::state(), PostingBackgroundRecord::State::Absent);
        }
    }
}

// A record left waiting shows each pending upload's failure dialog at launch; a file that has gone
// counts as given up, so the post goes out only after the member's taps.
TEST_F(PostingBackgroundRecordTest, ARestartWhileWaitingShowsEachPendingUpload)
{
    // One file is written to disk and the other is not, so the same button, upload again, can be
    // tried on a file that has gone.
    const std::string folder = AttachmentType::GetDownloadPath();
    auto gone = file("gone.pdf", folder);
    auto kept = file("kept.pdf", folder);
    ASSERT_TRUE(base::writeFileAtomically(kept->AttachmentPath, "%PDF-1.4 kept"));
    handOver({text("两个附件"), kept, text("/"), gone});

    restartProcess();
    relaunch();
    // A waiting record brings up upload dialogs, one for each of the two files and in the order of
    // the post, instead of the dialog that offers to publish again.
    PostingBackgroundRecord::showLeftover();
    ui.settle();
    auto shown = dialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(describe(*shown[0]), "提示|附件“kept.pdf”上传失败|取消上传|重新上传");
    EXPECT_EQ(describe(*shown[1]), "提示|附件“gone.pdf”上传失败|取消上传|重新上传");

    // "重新上传" on a file that has gone gives it up.
    ui.tap(shown[1]->confirmButton());
    advance(0.5);
    ui.settle();
    // Giving the file up removes its name from the text and lowers the count from 2 to 1. One
    // upload is still undecided, so nothing is sent yet.
    EXPECT_EQ(storedText(), "两个附件kept.pdf/");
    EXPECT_EQ(storedCount(), 1);
    waitUntilIdle();
    EXPECT_TRUE(sent().empty());

    server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 7}}));
    // The last pending file is cancelled, the count reaches zero and the post goes out with both
    // names gone, leaving 两个附件/.
    ui.tap(shown[0]->cancelButton());
    advance(0.5);
    EXPECT_EQ(receive(0).param("content"), "两个附件/");
}

// Whatever the stored record holds, reading, updating and showing it neither crash nor send a text
// whose file places cannot be told.
TEST_F(PostingBackgroundRecordTest, ADamagedRecordIsReadSafely)
{
    // The path equals the one file("a.pdf") builds, so a record that kept this entry would match
    // the upload below and could send the post.
    const base::Json running = {{"name", "a.pdf"}, {"path", "/files/a.pdf"}, {"upload", "running"}};
    // Each value breaks one assumption of the reader, such as index 3 or -1 where the single
    // attachment allows 0 alone, or a piece that claims to be text and file at once.
    const std::vector<std::pair<const char*, base::Json>> cases = {
        {"not a dictionary", "PostingDataKey"},
        {"a list", base::Json::array({1, 2})},
        {"text of a wrong type and parameters a list",
            {{"PostingDataKey", 5}, {"PostParametersKey", base::Json::array()}, {"backgroundtosend", true}}},
        {"a piece naming a missing file",
            {{"PostingDataKey", "a.pdf"}, {"backgroundtosend", true}, {"UnfinishedCountKey", 1},
                {"PostingPiecesKey", base::Json::array({{{"attachment", 3}}})},
                {"PendingAttachmentsKey", base::Json::array({running})}}},
        {"a negative index",
            {{"PostingDataKey", "a.pdf"}, {"backgroundtosend", true},
                {"PostingPiecesKey", base::Json::array({{{"attachment", -1}}})},
                {"PendingAttachmentsKey", base::Json::array({running})}}},
        {"an unknown upload state",
            {{"PostingDataKey", "a.pdf"}, {"backgroundtosend", true},
                {"PostingPiecesKey", base::Json::array({{{"attachment", 0}}})},
                {"PendingAttachmentsKey",
                    base::Json::array({{{"name", "a.pdf"}, {"path", "/files/a.pdf"}, {"upload", "x"}}})}}},
        {"a piece both text and file",
            {{"PostingDataKey", "a.pdf"}, {"backgroundtosend", true},
                {"PostingPiecesKey", base::Json::array({{{"attachment", 0}, {"text", "x"}}})},
                {"PendingAttachmentsKey", base::Json::array({running})}}},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        base::UserDefaults::standard().setObject(PostingTool::kPostingDataName, value);
        const auto record = PostingBackgroundRecord::read();
        // Reading may reject the value or return a record. If it returns one, the attachments must
        // be dropped and the text kept whole, so that no place is filled by guesswork.
        if (record) {
            EXPECT_TRUE(record->attachments.empty());
            EXPECT_EQ(record->joinedText(), record->content);
        }
        // Nothing in it can be told to be a.pdf's place: the upload leaves it alone.
        PostingBackgroundRecord::uploadSucceeded(*file("a.pdf"), 1, 1);
        PostingBackgroundRecord::showLeftover();
        ui.settle();
        // The dialogs are taken off the screen without tapping a button, so no choice is made for
        // the member and the next case starts with none showing.
        for (const auto& dialog : dialogs())
            dialog->removeFromSuperview();
    }
    // One wait after the loop covers a late send from any of the cases.
    waitUntilIdle();
    EXPECT_TRUE(sent().empty());
}

} // namespace background_record
