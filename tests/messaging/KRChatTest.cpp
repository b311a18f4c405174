#include "messaging/conversations/KRChat.h"
#include "messaging/conversations/MyMsgLeftCell.h"

#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRRichTextView.h"
#include "support/HugeText.h"
#include "support/VelmoraTest.h"

#include "base/Dates.h"
#include "core/util/TimeUtil.h"
#include "gfx/TextMeasure.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

using namespace velmora::test;

namespace {

class KRChatTest : public VelmoraTest { };

TEST_F(KRChatTest, ReadsTheRecordLeniently)
{
    auto chat = KRChat::chatFromJson({{"uid", "15"}, {"msg", "hi"}, {"time", 0}});
    EXPECT_EQ(chat->uid, 15);
    EXPECT_EQ(chat->msg, "hi");
    EXPECT_EQ(chat->createTime, 0);
    EXPECT_EQ(chat->msgID, 0);
    EXPECT_EQ(chat->combinationCreateTime, "1970-01-01");

    auto nulls = KRChat::prepared({{"uid", nullptr}, {"msg", nullptr}, {"tx_id", "7"}, {"img_wh", nullptr}});
    EXPECT_EQ(nulls->uid, 0);
    EXPECT_FALSE(nulls->msg);
    EXPECT_TRUE(nulls->regularMatchArray.empty());
    EXPECT_EQ(nulls->rect.height(), 0);
    EXPECT_EQ(nulls->userImageID, 7);
}

TEST_F(KRChatTest, FoldsAVoiceMessageIntoItsText)
{
    struct Case {
        const char* name;
        base::Json record;
        base::Json folded;
    };
    const std::vector<Case> cases{
        {"voice", {{"xkind", "audio"}, {"xid", 88}, {"xlen", 3}, {"msg", ""}},
            {{"xkind", "audio"}, {"msg", "\n[yy:88:3]\n"}}},
        {"text ids as sent", {{"xkind", "audio"}, {"xid", "5"}, {"xlen", "7"}, {"msg", "听"}},
            {{"xkind", "audio"}, {"msg", "听\n[yy:5:7]\n"}}},
        {"no length", {{"xkind", "audio"}, {"xid", 88}, {"xlen", 0}, {"msg", "a"}},
            {{"xkind", "audio"}, {"xid", 88}, {"xlen", 0}, {"msg", "a"}}},
        {"no id", {{"xkind", "audio"}, {"xid", 0}, {"xlen", 7}, {"msg", "a"}},
            {{"xkind", "audio"}, {"xid", 0}, {"xlen", 7}, {"msg", "a"}}},
        {"not audio", {{"xkind", "img"}, {"xid", 1}, {"xlen", 7}},
            {{"xkind", "img"}, {"xid", 1}, {"xlen", 7}}},
        // A voice record without a text shows its clip alone.
        {"no text", {{"xkind", "audio"}, {"xid", 9}, {"xlen", 2000}},
            {{"xkind", "audio"}, {"msg", "\n[yy:9:2000]\n"}}},
    };
    for (const auto& c : cases) {
        base::Json record = c.record;
        KRChat::foldVoice(record);
        EXPECT_EQ(record, c.folded) << c.name;
    }
    base::Json voice = {{"xkind", "audio"}, {"xid", 5}, {"xlen", 7}, {"msg", "听"}};
    KRChat::foldVoice(voice);
    const auto elements = KRChat::prepared(voice)->regularMatchArray;
    EXPECT_TRUE(std::any_of(elements.begin(), elements.end(),
        [](const auto& element) { return element->kind == KRCoreTextRegularMatch::Voice; }));
}

TEST_F(KRChatTest, SizesTheTextForTheBubbleWidthOfTheScreen)
{
    for (const auto& [screen, width] : std::vector<std::pair<double, double>>{{320, 180}, {375, 235}}) {
        ui::Screen::main().setSize({screen, 667});
        auto chat = KRChat::prepared({{"msg", "山顶的风景真好"}});
        EXPECT_EQ(chat->rect.width(), width);
        EXPECT_GT(chat->rect.height(), 0);
        EXPECT_EQ(chat->rowHeight(), chat->rect.height() + 60);
    }
}

TEST_F(KRChatTest, APageComesOldestFirstWithoutWhatIsNoRecord)
{
    const base::Json reply = {{"ret", 1}, {"not_have", "1"},
        {"list",
            {{{"msg", "A"}, {"msg_id", 3}}, "junk", {{"msg", "B"}, {"msg_id", 2}}, 7,
                {{"msg", "C"}, {"msg_id", 1}}}}};
    const ChatPage page = ChatPage::read(reply);
    ASSERT_TRUE(page.answered);
    EXPECT_EQ(page.notHave, 1);
    ASSERT_EQ(page.chats.size(), 3U);
    EXPECT_EQ(page.chats[0]->msg, "C");
    EXPECT_EQ(page.chats[2]->msg, "A");
    EXPECT_FALSE(ChatPage::read({{"NSLocalizedDescription", "timed out"}}).answered);
    EXPECT_TRUE(ChatPage::read({{"ret", 0}, {"list", "session_error"}}).chats.empty());
}

// The bubble is as tall as the text it draws: the text is drawn with the line spacing it was measured
// with, and a huge one is cut, once, to what is both measured and drawn.
TEST_F(KRChatTest, TheBubbleIsAsTallAsTheTextItDraws)
{
    std::string lines;
    for (int i = 0; i < 12; ++i)
        lines += "山顶的风景真好，下次还一起去。";
    const std::string huge = velmora::test::megabyteOfText();
    for (const std::string* text : {&std::as_const(lines), &huge}) {
        SCOPED_TRACE(text->size());
        gfx::resetLongestLaidOutText();
        auto chat = KRChat::prepared({{"uid", "20002"}, {"msg", *text}});
        auto cell = std::make_shared<MyMsgLeftCell>();
        cell->setChat(chat);
        cell->updateUI();
        cell->setFrame({0, 0, ui::Screen::main().size().width, chat->rowHeight()});
        cell->layoutIfNeeded();
        EXPECT_LE(gfx::longestLaidOutText(), ui::Label::kNoticeCharacters * 4 + std::string_view("…").size());
        const auto& views = cell->contentTextView()->subviews();
        ASSERT_EQ(views.size(), 1U);
        auto written = std::dynamic_pointer_cast<KRRichTextView>(views[0]);
        ASSERT_TRUE(written && written->text());
        const double width = written->frame().width();
        const double drawn = KRRichTextView::boundingRectWithSize(
            {width, 1e7}, written->font(), *written->text(), written->lineSpace())
                                 .height();
        const double line = written->font().lineHeight();
        EXPECT_NEAR(written->frame().height(), drawn, line) << "measured against drawn";
        EXPECT_LE(cell->msgView()->frame().maxY(), cell->frame().height());
        EXPECT_NEAR(cell->msgView()->frame().height(), drawn + 22, line);
    }
}

// Bubbles on a 320-point screen (R = 180) with the text measured as given.
class ChatBubblesTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        ui::Screen::main().setSize({320, 568});
    }
    static ChatBubbleLayout layout(const base::Json& record, bool own, double textWidth)
    {
        auto chat = KRChat::prepared(record);
        return ChatBubbleLayout::make(*chat, own, 320, 320, textWidth);
    }
};

TEST_F(ChatBubblesTest, TextBubblesFollowTheirMeasuredText)
{
    struct Case {
        bool own;
        double textWidth;
        double x, y, width;
    };
    const std::vector<Case> cases{
        {false, 40, 50, 20, 80},
        {false, 300, 50, 20, 215},
        {true, 40, 195, 22, 75},
        {true, 300, 55, 20, 215},
    };
    for (const auto& c : cases) {
        const auto bubble = layout({{"msg", "你好"}}, c.own, c.textWidth).bubble;
        EXPECT_EQ(bubble.x(), c.x) << c.own << " " << c.textWidth;
        EXPECT_EQ(bubble.y(), c.y) << c.own << " " << c.textWidth;
        EXPECT_EQ(bubble.width(), c.width) << c.own << " " << c.textWidth;
    }
}

TEST_F(ChatBubblesTest, PictureBubblesAreThePictureWithinTheTextWidth)
{
    struct Case {
        const char* sizes;
        bool own;
        ui::Rect bubble;
    };
    const std::vector<Case> cases{
        {R"({"w1234": 100, "h1234": 50})", false, {50, 25, 100, 50}},
        {R"({"w1234": 400, "h1234": 200})", false, {50, 25, 180, 90}},
        {R"({"w1234": "183", "h1234": "100"})", false, {50, 25, 183, 100}},
        {R"({"w1234": 100, "h1234": 50})", true, {170, 30, 100, 50}},
        {R"({"w1234": 400, "h1234": 200})", true, {90, 30, 180, 90}},
    };
    for (const auto& c : cases) {
        const auto result
            = layout({{"msg", "[img:1234]"}, {"img_wh", base::Json::parse(c.sizes)}}, c.own, 90);
        EXPECT_TRUE(result.picture) << c.sizes;
        EXPECT_EQ(result.imageId, 1234);
        EXPECT_EQ(result.bubble, c.bubble) << c.sizes << " own " << c.own;
    }
    // An own picture without sizes: R wide, its right edge at S − 55, h + 22 high.
    auto unsized = KRChat::prepared({{"msg", "[img:1234]"}});
    const auto own = ChatBubbleLayout::make(*unsized, true, 320, 320, 90).bubble;
    EXPECT_EQ(own, ui::Rect(85, 20, 180, unsized->rect.height() + 22));
    // An incoming one shows the placeholder square, inside its row.
    const auto incoming = ChatBubbleLayout::make(*unsized, false, 320, 320, 90).bubble;
    EXPECT_EQ(incoming.width(), incoming.height());
    EXPECT_GT(incoming.width(), 0);
    EXPECT_LE(incoming.maxY(), unsized->rowHeight());
    // A picture followed by text is a text bubble holding both.
    EXPECT_FALSE(
        layout({{"msg", "[img:1234]看"}, {"img_wh", {{"w1234", 100}, {"h1234", 50}}}}, false, 90).picture);
}

// The bubble holds the clip and the line under it, with the text bubbles' margin below (the clip's
// progress line ran past the bubble's bottom).
TEST_F(ChatBubblesTest, VoiceBubblesSpanTheTextWidthOnBothSidesAndHoldTheClip)
{
    for (const char* msg : {"\n[yy:5:7000]\n", "路线在这，你听听我说的集合点\n[yy:88:12000]\n"}) {
        for (bool own : {false, true}) {
            SCOPED_TRACE(std::string(msg) + (own ? " own" : ""));
            const auto result = layout({{"msg", msg}}, own, 100);
            EXPECT_TRUE(result.voice);
            EXPECT_FALSE(result.picture);
            EXPECT_EQ(result.bubble.x(), 50);
            EXPECT_EQ(result.bubble.maxX(), 50 + 180 + 40);
            EXPECT_GE(result.bubble.maxY(), result.content.maxY() + 7);
            EXPECT_LE(result.bubble.maxY(), KRChat::prepared({{"msg", msg}})->rowHeight());
        }
    }
}

} // namespace
