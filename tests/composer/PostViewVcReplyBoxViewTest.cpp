#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "composer/public/PostViewVcReplyBoxView.h"

#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <optional>

using namespace velmora::test;

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

struct Outcome {
    std::string call;
    std::vector<std::string> values;
};

class Host : public ui::ViewController, public PostViewVcReplyBoxViewDelegate {
public:
    void failedReplyWithPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& /*box*/, const std::string& msg) override
    {
        outcomes.push_back({"failed", {msg}});
    }
    void finishedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView& /*box*/, const std::string& msg,
        const std::string& point, const std::string& exp) override
    {
        outcomes.push_back({"finished", {msg, point, exp}});
    }
    void subReplySuccessPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& /*box*/, const std::string& content) override
    {
        outcomes.push_back({"subReply", {content}});
    }
    std::vector<Outcome> outcomes;
};

bool showsText(const ui::View& view, const std::string& text)
{
    if (!view.isHidden() && UIDriver::textOf(view) == text)
        return true;
    for (const auto& sub : view.subviews())
        if (showsText(*sub, text))
            return true;
    return false;
}

class PostViewVcReplyBoxViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        KRAppSetting::standardSetting().address = "杭州西湖";
        host = std::make_shared<Host>();
        navigation = std::make_shared<ui::NavigationController>(host);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // The bar as the post page opens it: inside a full-screen backdrop, with the keyboard up.
    std::shared_ptr<PostViewVcReplyBoxView> openBox(bool twoReply)
    {
        const double width = host->view()->bounds().size.width;
        auto box = std::make_shared<PostViewVcReplyBoxView>(
            ui::Rect{0, host->view()->bounds().size.height - 44, width, 44});
        if (twoReply)
            box->setReplyId("9001");
        else
            box->setPostId("51");
        box->setPlaceHolderStr("");
        box->setTwoReply(twoReply);
        box->delegate = host;
        box->replyDelegate = host;
        backdrop = ui::Button::make(ui::ButtonType::Custom, ui::Screen::main().bounds());
        navigation->view()->addSubview(backdrop);
        backdrop->addSubview(box);
        box->inputTV()->becomeFirstResponder();
        ui.settle();
        return box;
    }

    void send(PostViewVcReplyBoxView& box, const std::string& text)
    {
        if (!text.empty())
            ui.type(text);
        ui.settle();
        box.sendMessage();
    }

    bool answered()
    {
        return pumpUntil([this] { return !host->outcomes.empty(); });
    }

    UIDriver ui;
    std::shared_ptr<Host> host;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> backdrop;
};

TEST_F(PostViewVcReplyBoxViewTest, AnswersThePostOrAReplyWithItsOwnActionAndKeys)
{
    struct Case {
        const char* name;
        bool twoReply;
        const char* route;
        const char* idKey;
        const char* idValue;
        const char* absentKey;
        std::string call;
        std::vector<std::string> values;
    };
    const std::vector<Case> cases = {
        {"post", false, "lbbs/new_reply_plus", "post_id", "51", "reply_id", "finished", {"好评", "5", "3"}},
        {"reply", true, "lbbs/post_sub_reply", "reply_id", "9001", "post_id", "subReply", {"ab c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        host->outcomes.clear();
        server().enqueue(
            c.route, standin::Reply::json({{"ret", 1}, {"msg", "好评"}, {"point", 5}, {"exp", "3"}}));
        auto box = openBox(c.twoReply);
        send(*box, "ab c");
        EXPECT_FALSE(box->sendBtn()->isEnabled());
        ASSERT_TRUE(answered());

        const auto sent = server().requests(c.route);
        ASSERT_EQ(sent.size(), 1U);
        Keys own;
        for (const auto& [key, value] : sent[0].query)
            if (key == "content" || key == "uid" || key == "xid" || key == "xkind" || key == "xlen"
                || key == "addr" || key == c.idKey)
                own.emplace_back(key, value);
        EXPECT_EQ(own,
            (Keys{{"content", "ab c"}, {"uid", "20001"}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
                {"addr", "杭州西湖"}, {c.idKey, c.idValue}}));
        EXPECT_EQ(sent[0].param("gps_lng"), "0.000000");
        EXPECT_FALSE(sent[0].hasParam(c.absentKey));

        ASSERT_EQ(host->outcomes.size(), 1U);
        EXPECT_EQ(host->outcomes[0].call, c.call);
        EXPECT_EQ(host->outcomes[0].values, c.values);
        // Sent: the bar is cleared, usable again, and its backdrop is gone.
        EXPECT_EQ(box->inputTV()->text(), "");
        EXPECT_EQ(box->content(), "");
        EXPECT_TRUE(box->sendBtn()->isEnabled());
        EXPECT_EQ(backdrop->superview(), nullptr);
        EXPECT_EQ(showsText(*box, "回复成功"), c.twoReply);
        box->removeFromSuperview();
    }
}

TEST_F(PostViewVcReplyBoxViewTest, RefusedOrLostRepliesKeepTheText)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* msg;
    };
    const std::vector<Case> cases = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "禁言中"}}), "禁言中"},
        {"session error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}), "session_error"},
        {"no ret", standin::Reply::json({{"msg", "?"}}), "?"},
        {"wrong types", standin::Reply::json({{"ret", "abc"}, {"msg", base::Json::array()}}), "[]"},
        {"html", standin::Reply::text("<html>502</html>", "text/html"), ""},
        {"truncated", standin::Reply::text("{\"ret\":1,\"msg\":", "application/json"), ""},
        {"dropped", standin::Reply::dropped(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->outcomes.clear();
        server().enqueue("lbbs/new_reply_plus", c.reply);
        auto box = openBox(false);
        send(*box, "再试");
        ASSERT_TRUE(answered());
        ASSERT_EQ(host->outcomes.size(), 1U);
        EXPECT_EQ(host->outcomes[0].call, "failed");
        EXPECT_EQ(host->outcomes[0].values, std::vector<std::string>{c.msg});
        EXPECT_EQ(box->inputTV()->text(), "再试");
        EXPECT_TRUE(box->sendBtn()->isEnabled());
        box->removeFromSuperview();
    }
}

TEST_F(PostViewVcReplyBoxViewTest, EmptyTextSendsNothingButSpacesGoAsTheyAre)
{
    auto box = openBox(false);
    send(*box, "");
    ui.settle();
    EXPECT_NE(ui.findText("输入内容为空!"), nullptr);
    EXPECT_NE(backdrop->superview(), nullptr);
    EXPECT_TRUE(box->inputTV()->isFirstResponder());

    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    send(*box, "   ");
    ASSERT_TRUE(answered());
    const auto sent = server().requests("lbbs/new_reply_plus");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].param("content"), "   ");
    EXPECT_EQ(host->outcomes[0].values, (std::vector<std::string>{"", "", ""}));
}

TEST_F(PostViewVcReplyBoxViewTest, ABarGoneBeforeTheAnswerHearsNothing)
{
    server().enqueue("lbbs/new_reply_plus", standin::Reply{.body = R"({"ret":1})", .delay = 0.5});
    auto box = openBox(false);
    send(*box, "走了");
    // The answer is held back while the host drops the bar.
    ASSERT_TRUE(pumpUntil([this] { return !server().requests("lbbs/new_reply_plus").empty(); }));
    box->removeFromSuperview();
    backdrop.reset();
    box.reset();
    waitUntilIdle();
    EXPECT_TRUE(host->outcomes.empty());
}

TEST_F(PostViewVcReplyBoxViewTest, TakesItsHeightRidesOnTheKeyboardAndWakesTheSendButtonWithText)
{
    {
        auto box = openBox(false);
        EXPECT_EQ(box->frame().size.height, 220);
        EXPECT_EQ(box->frame().origin.y, 667 - ui::Keyboard::kHeight - 220);
        EXPECT_EQ(box->inputTV()->placeholder(), "我来说一嘴...");
        EXPECT_FALSE(box->sendBtn()->isUserInteractionEnabled());
        ui.type("a");
        EXPECT_TRUE(box->sendBtn()->isUserInteractionEnabled());
        ui.press(ui::Key::Backspace);
        EXPECT_FALSE(box->sendBtn()->isUserInteractionEnabled());
        box->inputTV()->resignFirstResponder();
        ui.settle();
        EXPECT_EQ(box->frame().origin.y, 667);
        box->setPlaceHolderStr("回复 小明:");
        EXPECT_EQ(box->inputTV()->placeholder(), "回复 小明:");
        EXPECT_EQ(box->inputTV()->placeholderColor(), ui::Color::rgb(170, 170, 170));
        backdrop->removeFromSuperview();
    }
    ui::Screen::main().setSize({320, 480});
    PostViewVcReplyBoxView shortBox({0, 0, 320, 44});
    EXPECT_EQ(shortBox.frame().size.height, 180);
}

} // namespace
