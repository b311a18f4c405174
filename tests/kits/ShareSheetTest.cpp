/*
 * Drives the share sheet and the share editor in a test window and checks the answer that each
 * share gives. Picking a service, cancelling or sending leads to a callback, which the tests
 * collect in a list. Answers arrive on a later turn of the loop, so the tests settle the UI before
 * reading them. The sheet is one shared object that also keeps the scripted result, the last
 * shared content and a log of the calls that reached a service.
 */
#include "kits/ShareSheet.h"

#include "support/UIDriver.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kits::ShareSheet;
using kits::Sharing;

// Holds the arguments of one callback, so the length of the list tells how many answers came and
// its order tells which share gave them.
struct ShareOutcome {
    Sharing::Service service;
    ShareSheet::State state;
    std::string error;
};

class ShareSheetTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        // The root controller supplies the view that anchor() returns, which gives the sheet a
        // window to show in.
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        ui.settle();
    }
    void share(const std::shared_ptr<ui::View>& anchor)
    {
        kits::ShareContent content;
        content.title = "活动";
        content.url = "http://127.0.0.1/site/event.html";
        // Two services give three actions: index 0 is WeChat, 1 is Sina Weibo and 2 is the cancel
        // action that the sheet adds itself. The tests tap by these numbers.
        ShareSheet::shared().show(anchor, {Sharing::Service::WeChatSession, Sharing::Service::SinaWeibo},
            content, {}, [this](Sharing::Service service, ShareSheet::State state, const std::string& error) {
                outcomes.push_back({service, state, error});
            });
        ui.settle();
    }
    std::shared_ptr<ui::View> anchor() { return window->rootViewController()->view(); }

    std::shared_ptr<ui::Window> window;
    std::vector<ShareOutcome> outcomes;
};

TEST_F(ShareSheetTest, PickedServiceGetsTheContentAndAnswersOnce)
{
    share(anchor());
    auto sheet = ShareSheet::shared().sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->actions().size(), 3u);
    EXPECT_EQ(sheet->actions()[0]->title, "微信好友");
    EXPECT_EQ(sheet->actions()[1]->title, "新浪微博");
    EXPECT_EQ(sheet->actions()[2]->style, ui::AlertActionStyle::Cancel);

    sheet->tapAction(1);
    ui.settle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].service, Sharing::Service::SinaWeibo);
    EXPECT_EQ(outcomes[0].state, ShareSheet::State::Success);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(ShareSheet::shared().lastShared());
    EXPECT_EQ(ShareSheet::shared().lastShared()->url, "http://127.0.0.1/site/event.html");
    ASSERT_EQ(ShareSheet::shared().calls().size(), 1u);
    EXPECT_EQ(ShareSheet::shared().calls()[0].arguments[0], "SinaWeibo");
    EXPECT_EQ(ShareSheet::shared().sheet(), nullptr);
}

TEST_F(ShareSheetTest, ScriptedFailureCancelAndNoWindowAnswerWithoutSharing)
{
    // Decides the answer of the next share that reaches a service, in place of the success given
    // by default.
    ShareSheet::shared().scriptResult(ShareSheet::State::Fail, "网络错误");
    share(anchor());
    ShareSheet::shared().sheet()->tapAction(0);
    ui.settle();
    // The script is used once.
    share(anchor());
    ShareSheet::shared().sheet()->tapAction(2);
    ui.settle();
    // This view belongs to no window, so there is nowhere to show the sheet. The share still
    // answers, with a failure and an error text.
    share(std::make_shared<ui::View>());
    ui.settle();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].state, ShareSheet::State::Fail);
    EXPECT_EQ(outcomes[0].error, "网络错误");
    EXPECT_EQ(outcomes[1].state, ShareSheet::State::Cancel);
    EXPECT_EQ(outcomes[2].state, ShareSheet::State::Fail);
    EXPECT_FALSE(outcomes[2].error.empty());
    // Of the three shares only the first reached a service. A refusal by the service is logged as
    // a call, but a cancel or a missing window is not.
    EXPECT_EQ(ShareSheet::shared().calls().size(), 1u);
}

TEST_F(ShareSheetTest, DirectShareAnswersLaterAndKeepsAShowingSheet)
{
    share(anchor());
    ASSERT_NE(ShareSheet::shared().sheet(), nullptr);
    kits::ShareContent content;
    content.url = "http://127.0.0.1/p/1";
    ShareSheet::shared().shareContent(Sharing::Service::QQ, content,
        [this](Sharing::Service service, ShareSheet::State state, const std::string& error) {
            outcomes.push_back({service, state, error});
        });
    EXPECT_TRUE(outcomes.empty()) << "a service answers later, never inside the call";
    ui.settle();
    // The open sheet has had no tap and so adds no outcome; the single one belongs to the direct
    // share.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].service, Sharing::Service::QQ);
    EXPECT_EQ(outcomes[0].state, ShareSheet::State::Success);
    EXPECT_EQ(ShareSheet::shared().calls().back().arguments[0], "QQ");
    EXPECT_NE(ShareSheet::shared().sheet(), nullptr) << "the sheet on show stays";

    // Numbers without a service, here 0 and 7, must give nullopt and not fall back to some
    // service.
    const std::vector<std::pair<long, std::optional<Sharing::Service>>> types{{1, Sharing::Service::SinaWeibo},
        {6, Sharing::Service::QZone}, {22, Sharing::Service::WeChatSession},
        {23, Sharing::Service::WeChatTimeline}, {24, Sharing::Service::QQ}, {0, std::nullopt}, {7, std::nullopt}};
    for (const auto& [type, service] : types)
        EXPECT_EQ(Sharing::serviceFromType(type), service) << type;
}

TEST_F(ShareSheetTest, EditorIsStyledBeforeItShowsAndSendsTheEditedText)
{
    // The last field tells whether the content reached the service, not whether it was accepted,
    // so a refused share has it true as well.
    struct Case {
        const char* name;
        std::optional<ShareSheet::State> scripted;
        const char* button;
        ShareSheet::State state;
        bool shared;
    } cases[] = {
        {"send", std::nullopt, "发送", ShareSheet::State::Success, true},
        {"service refuses", ShareSheet::State::Fail, "发送", ShareSheet::State::Fail, true},
        {"cancel", std::nullopt, "取消", ShareSheet::State::Cancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outcomes.clear();
        // The log is not cleared between cases, so each one looks at the growth only. The first
        // two add one call each; the cancelled third starts at a count of 2 higher than the first
        // and must add none.
        const size_t callsBefore = ShareSheet::shared().calls().size();
        if (c.scripted)
            ShareSheet::shared().scriptResult(*c.scripted, "拒绝");
        kits::ShareContent content;
        content.content = "原文";
        kits::ShareOptions options;
        options.title = "分享话题";
        std::vector<std::string> styled;
        // Captures this iteration's locals by reference, which holds because the editor is shown
        // and gone again before the iteration ends.
        options.viewOnWillDisplay = [&](ui::ViewController& editor, Sharing::Service service) {
            // Styled while not yet on screen, with its bar buttons in place to tint.
            EXPECT_FALSE(editor.view()->window());
            EXPECT_NE(editor.navigationItem().rightBarButtonItem(), nullptr);
            styled.push_back(Sharing::serviceName(service));
        };
        ShareSheet::shared().showShareView(Sharing::Service::QZone, content, options,
            [this](Sharing::Service service, ShareSheet::State state, const std::string& error) {
                outcomes.push_back({service, state, error});
            });
        ui.settle();
        EXPECT_EQ(styled, std::vector<std::string>{"QZone"});
        auto editor = ShareSheet::shared().editor();
        ASSERT_NE(editor, nullptr);
        auto text = ui.findText("原文");
        ASSERT_NE(text, nullptr);
        // Changed after the editor opened with the original text, so finding the new text in
        // lastShared() proves that the field is read on sending.
        std::static_pointer_cast<ui::TextView>(text)->setText("改过的话");
        EXPECT_TRUE(outcomes.empty()) << "nothing is shared before the member sends";

        auto& bar = editor->navigationItem();
        // Fetched before the tap, so that its action can be called directly while the editor is on
        // its way out and the button may no longer be reachable by a tap.
        auto item = std::string(c.button) == "发送" ? bar.rightBarButtonItem() : bar.leftBarButtonItem();
        ASSERT_TRUE(ui.tap(c.button));
        // A second tap while the editor slides away.
        item->action(*item);
        ui.settle();
        ASSERT_EQ(outcomes.size(), 1u) << "one answer, however often the member taps";
        EXPECT_EQ(outcomes[0].service, Sharing::Service::QZone);
        EXPECT_EQ(outcomes[0].state, c.state);
        EXPECT_EQ(ShareSheet::shared().calls().size() - callsBefore, c.shared ? 1u : 0u);
        if (c.shared) {
            EXPECT_EQ(ShareSheet::shared().lastShared()->content, "改过的话");
        }
        EXPECT_EQ(ShareSheet::shared().editor(), nullptr);
        EXPECT_EQ(ui.findText("改过的话"), nullptr) << "the editor is gone";
    }
}

TEST_F(ShareSheetTest, EditorWithoutAWindowFailsLater)
{
    // Hides the fixture's window, so the editor has none to appear in.
    window->setVisible(false);
    ui.settle();
    ShareSheet::shared().showShareView(Sharing::Service::QQ, {}, {},
        [this](Sharing::Service service, ShareSheet::State state, const std::string& error) {
            outcomes.push_back({service, state, error});
        });
    // Even a failure known at once must wait for the loop, so callers never get their answer
    // inside the call.
    EXPECT_TRUE(outcomes.empty());
    ui.settle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].state, ShareSheet::State::Fail);
    EXPECT_EQ(ShareSheet::shared().editor(), nullptr);
}

} // namespace
