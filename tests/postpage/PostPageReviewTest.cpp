#include "PostPageFixture.h"
#include "support/LongWordsLanguage.h"
#include "support/UIDriver.h"

#include "postpage/page/PostViewController.h"
#include "postpage/replies/SubReplyViewController.h"
#include "postpage/review/ReviewView.h"

#include "channeladmin/public/GZOpproveView.h"
#include "models/certification/applyModel.h"
#include "models/replies/KRReply.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/support/KRVStaticUtil.h"
#include "uikit/text/LetterSize.h"

#include "base/JsonValue.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

// Named: the test files of a folder are compiled together.
namespace review_page {

constexpr const char* kPostInfo = "lbbs/post_info2";
constexpr const char* kReview = "lbbs/auth_post";
constexpr const char* kDefaultLabel = "觉得我说得好，请随意打赏。";

// A post-info reply of application 51 in certification channel 107.
base::Json postInfo(base::Json extra = base::Json::object())
{
    // The defaults carry no `k_status`, so on its own this reply leaves the review state to the
    // application handed over at opening. The single entry in `list` agrees with `reply_num` and
    // gives the sub-reply test a row to refresh.
    base::Json info = {{"ret", 1}, {"post_id", 51}, {"uid", 20007}, {"subject", "申请认证"},
        {"content", "三年带队经验"}, {"kind_id", 107}, {"reply_num", 1},
        {"list",
            {{{"reply_id", 1}, {"uid", 301}, {"user_name", "读者"}, {"content", "加油"}, {"layer", 1}}}}};
    // Keys in `extra` replace the defaults of the same name and add the rest, so passing `subject`
    // swaps the title while everything else stays.
    for (auto& [key, value] : extra.items())
        info[key] = value;
    return info;
}

// With `k_status` 128 and `auth_status` 0, a stored level of 1 gets a tappable 审核 button, the
// starting point of the tests that send a review.
base::Json waitingApplication()
{
    return postInfo({{"k_status", 128}, {"auth_status", 0}});
}

// Which of the button's three pictures shows.
std::string pictureOf(const ui::Button& button)
{
    // The picture is recognised by shared pixels, since the button keeps an image and not its
    // name. A name that yields no image is skipped, and "other" equals none of the expected
    // pictures, so an unknown one fails the comparison.
    const gfx::Image shown = button.currentBackgroundImage();
    for (const char* name : {"3.0_purchase.png", "3.0_Purchased.png", "打赏按钮.png"})
        if (auto image = gfx::Image::named(name); image && shown.sharesPixelsWith(*image))
            return name;
    return "other";
}

// Only having a superview counts here, not being visible or unhidden. A null view is off screen,
// so a dialog that was never built passes the "closed" checks too.
bool onScreen(const std::shared_ptr<ui::View>& view)
{
    return view && view->superview() != nullptr;
}

// Both helpers count the matching requests before they act and wait for one more, so they can be
// used repeatedly in one test without being satisfied by an earlier page's request.
class PostPageReviewTest : public PostPageFixture {
protected:
    // Pushes a post page over a plain list screen; `reply` null lets the stand-in's sample answer.
    std::shared_ptr<PostViewController> open(const std::optional<base::Json>& reply,
        const std::function<void(postpage::PostOpening&)>& opened = {}, const std::string& postId = "51")
    {
        // Taken before the push, because pushing the page is what sends the request. In a loop
        // over cases the log already holds the earlier ones; with 3 logged, the wait ends at 4.
        const size_t before = server().requests(kPostInfo).size();
        if (reply)
            server().enqueue(kPostInfo, standin::Reply::json(*reply));
        // `opproveChannel` is set first so that `opened` has the last word on every field of the
        // opening.
        auto page = pushPage(postId, [&](postpage::PostOpening& p) {
            p.opproveChannel = true;
            if (opened)
                opened(p);
        });
        // A request seen is not yet an answer applied: the idle wait lets the reply arrive and
        // `settle()` lets the views follow. This is an EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(pumpUntil([&] { return server().requests(kPostInfo).size() > before; }));
        waitUntilIdle();
        ui.settle();
        return page;
    }

    // The review requests sent so far, as the stand-in received them.
    std::vector<standin::Request> reviews() { return server().requests(kReview); }

    // Sends the review through the dialogs and waits for its answer. An empty reason passes.
    void review(PostViewController& page, const std::string& reason = {})
    {
        // The caller must have queued the answer, or be running on the sample data. A failed
        // ASSERT in here leaves only this helper, so the calling test carries on to its own
        // checks.
        const size_t before = reviews().size();
        probe(page).taps().postViewClickedReview();
        ui.settle();
        if (reason.empty()) {
            ASSERT_TRUE(ui.tap("审核通过"));
        } else {
            ASSERT_TRUE(ui.tap("审核不通过"));
            // The reason can be typed only after the reject tap has brought up the second dialog.
            // It is set directly on the text view, without the keyboard.
            probe(page).review().opproveView2()->textView->setText(reason);
            ASSERT_TRUE(ui.tap("确定"));
        }
        ASSERT_TRUE(pumpUntil([&] { return reviews().size() > before; }));
        waitUntilIdle();
        ui.settle();
    }
};

// One row of the button table: what the page is given, then what it must show. `reply` is the
// post's own state and `application` the dictionary behind `opproveModel`; either may decide the
// look, and the rows cover their combinations.
struct ButtonCase {
    const char* name;
    // In the rows below -1 stands for no review rights, while 0, 1 and 2 all act as reviewers.
    long long userPm;
    base::Json reply;
    std::optional<base::Json> application; // what the certification list handed over
    // Set only in the "notice" row, where it makes the reward look win although both the
    // application and the post say 0.
    bool affiche;
    // Expected:
    const char* picture;
    const char* title;
    const char* label;
    // The text is compared even when the label is hidden: a waiting post seen without rights keeps
    // the default sentence in a hidden label.
    bool labelHidden;
    // Taps are open for a waiting application seen by a reviewer and for the reward look; a
    // decided application is closed to everyone.
    bool enabled;
};

// Every row opens a fresh page, so no row inherits the look of the one before. The first group
// pins what the handed-over application does alone, the second what remains once the post brings
// `k_status` 128.
TEST_F(PostPageReviewTest, ReviewButtonFollowsTheApplicationThenTheLoadedState)
{
    const base::Json plain = postInfo();
    // The two status keys are written after `extra` is taken, so a row cannot override them by
    // accident; `extra` serves for additions such as `auth_reason`.
    auto certification = [](int status, base::Json extra = base::Json::object()) {
        extra["k_status"] = 128;
        extra["auth_status"] = status;
        return postInfo(extra);
    };
    // Shared by several rows to pin which reason wins. A reviewer whose post says 另有原因 still sees
    // 不通过的原因：照片模糊, so the application's reason beats the post's and carries the prefix; without
    // rights the same application shows just 照片模糊.
    const base::Json rejected = {{"auth_status", 2}, {"reason", "照片模糊"}};
    // One application gives its status as the string "0" and another as the number 0. Both must
    // read as waiting, so a change to the model's parsing has to keep accepting either form.
    const std::vector<ButtonCase> cases = {
        // The application alone (a post outside certification channels).
        {"application waiting, reviewer", 0, plain, base::Json{{"auth_status", 0}}, false, "3.0_purchase.png",
            "审核", "", false, true},
        {"application waiting, no rights", -1, plain, base::Json{{"auth_status", "0"}}, false,
            "3.0_purchase.png", "待审核", "", true, false},
        {"application passed", 1, plain, base::Json{{"auth_status", 1}}, false, "3.0_Purchased.png", "通过",
            "", false, false},
        {"application rejected", -1, plain, rejected, false, "3.0_Purchased.png", "不通过",
            "不通过的原因：照片模糊", false, false},
        {"application in another state", 1, plain, base::Json{{"auth_status", 9}}, false, "打赏按钮.png",
            "打赏", "", false, true},
        // After the post's own state arrives.
        {"notice", -1, certification(0), base::Json{{"auth_status", 0}}, true, "打赏按钮.png", "打赏",
            kDefaultLabel, false, true},
        {"waiting, no rights", -1, certification(0), std::nullopt, false, "3.0_purchase.png", "待审核",
            kDefaultLabel, true, false},
        {"passed, no rights", -1, certification(1), std::nullopt, false, "3.0_Purchased.png", "通过",
            kDefaultLabel, false, false},
        {"rejected, no rights: the bare reason", -1, certification(2), rejected, false, "3.0_Purchased.png",
            "不通过", "照片模糊", false, false},
        // Its author, opened on the post alone: the reason the post itself carries.
        {"rejected, no rights, no application: the post's own reason", -1,
            certification(2, {{"auth_reason", "证书过期"}}), std::nullopt, false, "3.0_Purchased.png",
            "不通过", "证书过期", false, false},
        {"waiting, reviewer", 2, certification(0), std::nullopt, false, "3.0_purchase.png", "审核",
            kDefaultLabel, false, true},
        {"passed, reviewer", 0, certification(1), std::nullopt, false, "3.0_Purchased.png", "通过",
            kDefaultLabel, false, false},
        {"rejected, reviewer, with the application", 1, certification(2, {{"auth_reason", "另有原因"}}),
            rejected, false, "3.0_Purchased.png", "不通过", "不通过的原因：照片模糊", false, false},
        {"rejected, reviewer, the post's own reason", 1, certification(2, {{"auth_reason", "证书过期"}}),
            std::nullopt, false, "3.0_Purchased.png", "不通过", "证书过期", false, false},
        {"rejected, reviewer, no reason anywhere", 1, certification(2), std::nullopt, false,
            "3.0_Purchased.png", "不通过", "", false, false},
        {"another state", 1, certification(5), std::nullopt, false, "打赏按钮.png", "打赏", kDefaultLabel,
            false, true},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the page opens, because the button is already dressed by the time `open()`
        // returns.
        KRVStaticUtil::setStoredUserPm(c.userPm);
        auto page = open(c.reply, [&](postpage::PostOpening& p) {
            // Without an application the model keeps the opening's default, which is how a page
            // opened on the post alone looks.
            if (c.application)
                p.opproveModel = applyModel::modelWithdict(*c.application);
            p.affiche = c.affiche;
        });
        const auto& button = probe(page).postView()->prizeBtn();
        const auto& label = probe(page).postView()->prizeUserLabel();
        EXPECT_EQ(pictureOf(*button), c.picture);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(label->text(), c.label);
        EXPECT_EQ(label->isHidden(), c.labelHidden);
        EXPECT_EQ(button->isUserInteractionEnabled(), c.enabled);
    }
}

// Pins the two request formats. A pass sends `app_king` and `reson`, a rejection `app_kind` and
// `reason`; these spellings are what goes over the wire, so making them uniform breaks this test.
// It also follows the dialogs from cover to first sheet to reason sheet and back to a bare page.
TEST_F(PostPageReviewTest, PassAndRejectSendTheirOwnKeysAndDressTheButton)
{
    KRVStaticUtil::setStoredUserPm(1);
    auto page = open(waitingApplication());
    const double width = page->view()->bounds().width();
    // Both sheets start a third of the way down the screen, 30 points in from each side. On a 375
    // by 667 screen the first is 315 by 175 at y 222.3, and the reason sheet has the same origin
    // and width but is 255 tall.
    const double third = ui::Screen::main().size().height / 3;

    probe(page).taps().postViewClickedReview();
    ui.settle();
    // The dialogs hang on the navigation controller's view and not on the page's, so the cover
    // also lies over the navigation bar.
    const auto host = navigation->view();
    ASSERT_TRUE(onScreen(probe(page).review().coverView()));
    EXPECT_EQ(probe(page).review().coverView()->superview(), host);
    EXPECT_EQ(probe(page).review().coverView()->frame(), host->bounds());
    EXPECT_EQ(probe(page).review().opproveView()->superview(), host);
    expectFrame(probe(page).review().opproveView()->frame(), {30, third, width - 60, width - 200});
    EXPECT_TRUE(ui.snapshot(home() + "/review-pass-or-reject.png"));

    ASSERT_TRUE(ui.tap("审核不通过"));
    EXPECT_FALSE(onScreen(probe(page).review().opproveView()));
    ASSERT_TRUE(onScreen(probe(page).review().opproveView2()));
    EXPECT_EQ(probe(page).review().opproveView2()->superview(), host);
    expectFrame(probe(page).review().opproveView2()->frame(), {30, third, width - 60, width - 120});
    probe(page).review().opproveView2()->textView->setText("证书照片看不清");
    ui.settle();
    EXPECT_TRUE(ui.snapshot(home() + "/review-reason.png"));

    // Queued before 确定 is tapped, since that tap sends the request at once.
    server().enqueue(kReview, standin::Reply::json({{"ret", 1}, {"msg", "ok"}}));
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(pumpUntil([&] { return reviews().size() == 1; }));
    waitUntilIdle();
    ui.settle();

    const auto rejection = reviews().at(0);
    EXPECT_EQ(rejection.method, "POST");
    EXPECT_EQ(rejection.param("post_id"), "51");
    EXPECT_EQ(rejection.param("app_kind"), QuilTools::getApp_kind());
    EXPECT_EQ(rejection.param("uid"), BrintUtil::getUdidStr());
    EXPECT_EQ(rejection.param("reason"), "证书照片看不清");
    EXPECT_EQ(rejection.param("s_id"), BrintUtil::getSessionIdStr());
    EXPECT_EQ(rejection.param("auth_status"), "2");
    // The absence of the pass's keys is checked as well, so a request that sent both spellings
    // would fail.
    EXPECT_FALSE(rejection.hasParam("reson"));
    EXPECT_FALSE(rejection.hasParam("app_king"));

    const auto& button = probe(page).postView()->prizeBtn();
    EXPECT_EQ(button->currentTitle(), "不通过");
    EXPECT_EQ(pictureOf(*button), "3.0_Purchased.png");
    EXPECT_FALSE(button->isUserInteractionEnabled());
    // A rejection made on this page shows its reason with the prefix, the same look as a rejected
    // application handed over at opening.
    EXPECT_EQ(probe(page).postView()->prizeUserLabel()->text(), "不通过的原因：证书照片看不清");
    EXPECT_EQ(probe(page).review().opproveView2()->textView->text(), "")
        << "an accepted rejection forgets its reason";
    EXPECT_FALSE(onScreen(probe(page).review().coverView()));
    EXPECT_FALSE(onScreen(probe(page).review().opproveView2()));
    EXPECT_FALSE(kits::ProgressHUD::isVisible());

    // The pass of another application.
    page = open(waitingApplication());
    server().enqueue(kReview, standin::Reply::json({{"ret", 1}}));
    review(*page);
    // Index 1, because the log still holds the rejection sent from the first page at index 0.
    const auto pass = reviews().at(1);
    EXPECT_EQ(pass.param("app_king"), QuilTools::getApp_kind());
    // Presence is checked apart from the value: a pass has no reason, yet the key must be sent,
    // empty.
    EXPECT_TRUE(pass.hasParam("reson"));
    EXPECT_EQ(pass.param("reson"), "");
    EXPECT_FALSE(pass.hasParam("reason"));
    EXPECT_EQ(pass.param("auth_status"), "1");
    EXPECT_EQ(probe(page).postView()->prizeBtn()->currentTitle(), "通过");
    EXPECT_FALSE(probe(page).postView()->prizeBtn()->isUserInteractionEnabled());
    EXPECT_EQ(probe(page).postView()->prizeUserLabel()->text(), kDefaultLabel);
    EXPECT_FALSE(onScreen(probe(page).review().coverView()));
    EXPECT_FALSE(onScreen(probe(page).review().opproveView()));
}

// "Approved" was cut in the round button's 55 points: the button widens to its word about the same
// centre, and stays round where the word fits (in Chinese), also when a review changes the word.
TEST_F(PostPageReviewTest, TheReviewWordShowsWholeInEveryLanguage)
{
    // Adds a language whose words for 通过 and 待审核 are far too long for a 55-point disc, so the
    // widening is exercised whatever the real translations look like.
    LongWordsLanguage longWords(home() + "/long-words",
        {{"通过", "Approved by the reviewers"}, {"待审核", "Waiting for a reviewer"}});
    pointAtStandIn();
    // Checks the button against the word for `key` in the current language, so the language must
    // be set before the page opens and stay set until this returns. Its ASSERT ends only the
    // lambda, and the remaining cases still run.
    const auto expectWhole = [this](PostViewController& page, const char* key) {
        SCOPED_TRACE(key);
        const auto& header = probe(page).postView();
        const auto& button = header->prizeBtn();
        const auto drawn = button->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, QLLocalizable::localizedString(key));
        EXPECT_FALSE(drawn->cut) << drawn->text;
        // The ink is measured in the label's coordinates; it is moved into the button's so that
        // the bounds and middle below compare like with like.
        const ui::Rect ink = button->titleLabel()->convertRectTo(drawn->ink, button.get());
        EXPECT_TRUE(button->bounds().contains(ink));
        // Its letters as tall as the Chinese word's, in the middle of the disc: Tibetan's, at the
        // Chinese size, were half as tall and sat high. Tibetan's "ma", a letter of the body's height
        // only, stands for the word.
        const double size = button->titleLabel()->font().pointSize();
        // Only Tibetan may use another font size, and it must reach 90% of the Chinese word's ink
        // height at 14: if that is 13 points, the letter must be at least 11.7 tall. Every other
        // language stays at exactly 14.
        if (QLLocalizable::userLanguage() == "bo-CN") {
            EXPECT_GE(LetterSize::inkHeight("\u0f58", size), LetterSize::inkHeight(key, 14) * 0.9) << size;
        } else {
            EXPECT_EQ(size, 14);
        }
        EXPECT_NEAR(ink.midY(), button->bounds().midY(), 1.5);
        // The height never changes and the width only grows, evenly to both sides, so the button's
        // middle stays on the header's. For Chinese the width must be exactly 55, a true circle.
        const ui::Rect frame = button->frame();
        EXPECT_EQ(frame.height(), 55);
        EXPECT_GE(frame.width(), 55);
        EXPECT_NEAR(frame.midX(), header->bounds().midX(), 0.5);
        if (QLLocalizable::userLanguage() == "zh-Hans") {
            EXPECT_EQ(frame.width(), 55);
        }
        // Widened, its ends stay round and its top straight (a stretched circle was an oval): a
        // radius in from the left, near the top, is drawn as its middle is.
        const ui::Rect shown = ui.frameOf(*button);
        // The snapshot is addressed in pixels and frames are in points, hence the scale: at scale
        // 2, a point at x 30.5 is read from column 61.
        const gfx::Image shot = ui.snapshot();
        const auto at = [&](double x, double y) {
            return shot.pixel(static_cast<int>(x * shot.scale()), static_cast<int>(y * shot.scale()));
        };
        // Take a button 120 wide and 55 high, 3 points below its top. With round ends the colour
        // at x 27.5 equals that at x 60. A stretched oval would begin only at about x 32.8 on that
        // row, so the first sample would hit the background. At a width of 55 both samples are the
        // same point.
        EXPECT_EQ(
            at(shown.minX() + shown.height() / 2, shown.minY() + 3), at(shown.midX(), shown.minY() + 3));
    };
    struct Case {
        long long userPm;
        int status;
        const char* key;
    };
    // The four looks of the review: waiting with and without rights, passed, rejected. The Chinese
    // word doubles as the lookup key for the translation.
    const Case cases[] = {{1, 0, "审核"}, {-1, 0, "待审核"}, {1, 1, "通过"}, {1, 2, "不通过"}};
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        for (const Case& c : cases) {
            KRVStaticUtil::setStoredUserPm(c.userPm);
            auto page = open(postInfo({{"k_status", 128}, {"auth_status", c.status}}));
            expectWhole(*page, c.key);
        }
        // A pass turns the reviewer's word into the passed one after the header's layout.
        KRVStaticUtil::setStoredUserPm(1);
        auto page = open(waitingApplication());
        probe(page).review().handleReviewReply(true, 1, "");
        ui.settle();
        expectWhole(*page, "通过");
    }
    // The language is shared by the whole process, so it is put back for the tests that follow.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The review's disc and the reward line under it never overlap, nor the rewarders under that: in
// every language, on narrow and wide screens, under a title of one line or several, with rewarders or
// none, in each state of the review.
TEST_F(PostPageReviewTest, TheReviewDiscLeavesTheRewardLineClear)
{
    const std::string longTitle = "一篇标题很长的认证申请，长得足以在窄屏上折成好几行：三年带队经验，"
                                  "走过西山环线和北坡，带过二十多次夜行";
    // Three rewarders, matching `count`; the header must build one view for each, which the size
    // check at the end of the loop confirms.
    const base::Json rewards = {{"ret", 1}, {"count", 3},
        {"list",
            base::Json::array({{{"uid", 1}, {"user_name", "读者1"}, {"img_id", 1001}},
                {{"uid", 2}, {"user_name", "读者2"}, {"img_id", 1002}},
                {{"uid", 3}, {"user_name", "读者3"}, {"img_id", 1003}}})}};
    struct State {
        long long userPm;
        int status;
    };
    const State states[] = {{1, 0}, {-1, 0}, {1, 1}, {1, 2}};
    const ui::Size screen = ui::Screen::main().size();
    // The combinations come to 3 languages × 2 widths × 2 titles × 2 reward states × 4 review
    // states, 96 pages. The trace names the failing one, as the checks themselves do not.
    for (const char* language : {"zh-Hans", "en", "bo-CN"})
        for (double width : {320.0, 414.0})
            for (bool severalLines : {false, true})
                for (bool rewarded : {false, true})
                    for (const State& state : states) {
                        SCOPED_TRACE(::testing::Message()
                            << language << " " << width << " pt, "
                            << (severalLines ? "long title" : "short title") << (rewarded ? ", rewarded" : "")
                            << ", status " << state.status << " as pm " << state.userPm);
                        // Language, screen size and permission must all be in place before the
                        // page opens, because the header is built and measured from them.
                        QLLocalizable::setUserlanguage(language);
                        ui::Screen::main().setSize({width, 667});
                        KRVStaticUtil::setStoredUserPm(state.userPm);
                        if (rewarded)
                            server().enqueue("/wallet/reward/reward_list", standin::Reply::json(rewards));
                        auto page = open(postInfo({{"k_status", 128}, {"auth_status", state.status},
                            {"subject", severalLines ? longTitle : std::string("申请认证")}}));
                        const auto& header = probe(page).postView();
                        // Forces any pending layout, so the frames read below are current and not
                        // those from before the rewarders or the title arrived.
                        header->layoutIfNeeded();
                        const auto& disc = header->prizeBtn();
                        const auto& line = header->prizeUserLabel();
                        ASSERT_FALSE(disc->isHidden());
                        const ui::Rect discFrame = disc->frame();
                        EXPECT_GE(discFrame.minX(), 0);
                        EXPECT_LE(discFrame.maxX(), header->bounds().width());
                        // Nothing is drawn in these cases, so there is nothing to overlap. That is
                        // the waiting state without rights, which hides the line, and a rejection
                        // with no reason, which leaves it empty.
                        if (line->isHidden() || line->text().empty())
                            continue;
                        const ui::Rect lineFrame = line->frame();
                        EXPECT_FALSE(discFrame.intersects(lineFrame)) << line->text();
                        // What the line draws stays in its place, under the disc.
                        const auto drawn = line->drawnText();
                        ASSERT_TRUE(drawn);
                        // The frame alone proves too little, as text can draw outside it. The ink
                        // is therefore brought into the header's coordinates and checked against
                        // the disc, and the rewarders must start below the lower edge of both
                        // frame and ink.
                        const ui::Rect ink = line->convertRectTo(drawn->ink, header.get());
                        EXPECT_GE(ink.minY(), discFrame.maxY()) << line->text();
                        for (const auto& rewarder : header->prizeListArrM())
                            EXPECT_GE(rewarder->frame().minY(), std::max(lineFrame.maxY(), ink.maxY()));
                        EXPECT_EQ(header->prizeListArrM().size(), rewarded ? 3u : 0u);
                    }
    QLLocalizable::setUserlanguage("zh-Hans");
    ui::Screen::main().setSize(screen);
}

// One way a review can go wrong and what must remain afterwards. `reason` both picks the dialog
// and is the text typed into it.
struct OutcomeCase {
    const char* name;
    std::string reason; // empty: a pass
    // A function, so that each answer is built when its row runs.
    std::function<standin::Reply()> reply;
    // Only a dropped connection raises the alert; a refusal, or an answer that is no object,
    // closes the dialogs without one.
    bool alert;
    // Read for rejections only, since a pass has no reason to keep.
    bool reasonKept;
};

// The counterpart of the accepted review: the button stays 审核 and tappable so the reviewer can try
// again, and the typed reason survives, whereas an accepted rejection clears it.
TEST_F(PostPageReviewTest, RefusalsAndFailuresLeaveTheButtonAndKeepTheReason)
{
    KRVStaticUtil::setStoredUserPm(1);
    const std::vector<OutcomeCase> cases = {
        {"pass refused", "",
            [] {
                return standin::Reply::json({{"ret", 0}, {"msg", "无权审核"}});
            },
            false, false},
        {"pass failed", "", [] { return standin::Reply::dropped(); }, true, false},
        {"rejection refused", "资料不全",
            [] {
                return standin::Reply::json({{"ret", 0}});
            },
            false, true},
        {"rejection failed", "资料不全", [] { return standin::Reply::dropped(); }, true, true},
        {"rejection answered with no object", "资料不全",
            [] { return standin::Reply::json(base::Json::array()); }, false, true},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(waitingApplication());
        server().enqueue(kReview, c.reply());
        review(*page, c.reason);

        const auto& button = probe(page).postView()->prizeBtn();
        EXPECT_EQ(button->currentTitle(), "审核");
        EXPECT_TRUE(button->isUserInteractionEnabled());
        EXPECT_EQ(probe(page).postView()->prizeUserLabel()->text(), kDefaultLabel);
        EXPECT_FALSE(onScreen(probe(page).review().coverView()));
        EXPECT_FALSE(onScreen(probe(page).review().opproveView()));
        EXPECT_FALSE(onScreen(probe(page).review().opproveView2()));
        EXPECT_FALSE(kits::ProgressHUD::isVisible());
        // The whole list is compared, so a second alert or an unexpected one fails just as a
        // missing one does.
        const auto alerts = alertsOnScreen();
        EXPECT_EQ(
            alerts, c.alert ? std::vector<std::string>{"审核失败,请重试:"} : std::vector<std::string>{});
        if (!c.reason.empty()) {
            EXPECT_EQ(probe(page).review().opproveView2()->textView->text(), c.reasonKept ? c.reason : "");
            // The next opening shows the kept reason again.
            probe(page).taps().postViewClickedReview();
            ui.settle();
            ASSERT_TRUE(ui.tap("审核不通过"));
            EXPECT_EQ(probe(page).review().opproveView2()->textView->text(), c.reason);
        }
        // An alert left open would still be on screen in the next row and be counted there. The
        // filter lets only alert views through, which makes the static cast valid.
        for (const auto& view :
            ui.findAll([](const ui::View& v) { return dynamic_cast<const ui::AlertView*>(&v); }))
            std::static_pointer_cast<ui::AlertView>(view)->dismissWithClickedButtonIndex(0, false);
        ui.settle();
    }
}

// Three ways out of the dialogs that must send nothing: confirming without a reason, cancelling,
// and tapping beside the sheet.
TEST_F(PostPageReviewTest, EmptyReasonCancelAndCoverTap)
{
    KRVStaticUtil::setStoredUserPm(1);
    auto page = open(waitingApplication());
    probe(page).taps().postViewClickedReview();
    ui.settle();
    ASSERT_TRUE(ui.tap("审核不通过"));

    // Confirming an empty reason stops before the network: no request is logged, a hint is shown,
    // and the sheet and its cover stay.
    ASSERT_TRUE(ui.tap("确定"));
    waitUntilIdle();
    EXPECT_TRUE(reviews().empty());
    ASSERT_TRUE(kits::ProgressHUD::isVisible());
    EXPECT_EQ(kits::ProgressHUD::sharedHUD()->labelText(), "请输入审核原因");
    EXPECT_TRUE(onScreen(probe(page).review().opproveView2())) << "the dialog waits for a reason";
    EXPECT_TRUE(onScreen(probe(page).review().coverView()));
    advance(5);

    probe(page).review().opproveView2()->textView->setText("不想要了");
    ASSERT_TRUE(ui.tap("取消"));
    // Cancelling drops the typed reason, unlike a failed send, which keeps it for the next
    // attempt.
    EXPECT_EQ(probe(page).review().opproveView2()->textView->text(), "");
    EXPECT_FALSE(onScreen(probe(page).review().opproveView2()));
    EXPECT_FALSE(onScreen(probe(page).review().coverView()));

    // A tap on the dim cover closes whichever dialog shows.
    for (bool rejecting : {false, true}) {
        SCOPED_TRACE(rejecting);
        probe(page).taps().postViewClickedReview();
        ui.settle();
        if (rejecting) {
            ASSERT_TRUE(ui.tap("审核不通过"));
        }
        // Both sheets begin at x 30 and a third of the way down, so this point lies on the cover
        // and outside either of them.
        ui.tapAt({10, 100});
        ui.settle();
        EXPECT_FALSE(onScreen(probe(page).review().coverView()));
        EXPECT_FALSE(onScreen(probe(page).review().opproveView()));
        EXPECT_FALSE(onScreen(probe(page).review().opproveView2()));
    }
    EXPECT_TRUE(reviews().empty());
}

// The sheet rises by exactly the height the keyboard would cover and returns to its old place. Its
// edges are measured before any keyboard shows, as every later position is compared with them.
TEST_F(PostPageReviewTest, ReasonSheetMovesOnlyWhenTheKeyboardCoversIt)
{
    KRVStaticUtil::setStoredUserPm(1);
    auto page = open(waitingApplication());
    probe(page).taps().postViewClickedReview();
    ui.settle();
    ASSERT_TRUE(ui.tap("审核不通过"));
    const double top = probe(page).review().opproveView2()->frame().y();
    const double bottom = probe(page).review().opproveView2()->frame().maxY();
    const double screen = ui::Screen::main().size().height;

    struct Case {
        double keyboard;
        double shift;
    };
    // On a 375 by 667 screen the sheet ends at about 477.3, leaving 189.7 points below. A keyboard
    // of 229.7 covers 40 of the sheet, so it moves up 40; one of 188.7 stops a point short, so it
    // stays.
    const double covering = screen - bottom + 40;
    for (const Case& c : {Case{covering, 40}, Case{screen - bottom - 1, 0}}) {
        SCOPED_TRACE(c.keyboard);
        ui::Keyboard::shared().show(c.keyboard);
        ui.settle();
        EXPECT_DOUBLE_EQ(probe(page).review().opproveView2()->frame().y(), top - c.shift);
        ui::Keyboard::shared().hide();
        ui.settle();
        // Back to the original top after each round; a leftover shift would add up over repeated
        // keyboards.
        EXPECT_DOUBLE_EQ(probe(page).review().opproveView2()->frame().y(), top);
    }

    // A keyboard of another input, shown while the sheet is away, does not move the next sheet.
    probe(page).review().hidView();
    // The keyboard comes up while no sheet is on screen and goes down once one is. If either event
    // were applied to the new sheet, it would end away from `top`.
    ui::Keyboard::shared().show(covering);
    probe(page).taps().postViewClickedReview();
    ui.settle();
    ASSERT_TRUE(ui.tap("审核不通过"));
    ui::Keyboard::shared().hide();
    ui.settle();
    EXPECT_DOUBLE_EQ(probe(page).review().opproveView2()->frame().y(), top);

    // A touch on the page ends the typing of the reason.
    ASSERT_TRUE(probe(page).review().opproveView2()->textView->becomeFirstResponder());
    page->touchesBegan(ui::Touch{});
    EXPECT_FALSE(probe(page).review().opproveView2()->textView->isFirstResponder());
}

TEST_F(PostPageReviewTest, AReviewPanelReachesTheSamePageMethods)
{
    KRVStaticUtil::setStoredUserPm(1);
    auto page = open(waitingApplication());
    auto panel = ReviewView::make({30, 200, 315, 300});
    // This pointer shares ownership of the page but points at its review part. The part is a
    // member of the page and cannot be owned by itself, so holding the pointer keeps the whole
    // page alive.
    panel->delegate = std::shared_ptr<ReviewViewDelegate>(page, &probe(page).review());
    probe(page).taps().postViewClickedReview();
    ui.settle();

    panel->clickNo();
    ui.settle();
    EXPECT_TRUE(onScreen(probe(page).review().opproveView2()))
        << "its cancel asks for a reason, as the dialog's reject does";

    server().enqueue(kReview, standin::Reply::json({{"ret", 1}}));
    // The panel's yes takes the same route as the dialog's pass, down to the `app_king` key.
    panel->clickYes();
    ASSERT_TRUE(pumpUntil([&] { return reviews().size() == 1; }));
    EXPECT_EQ(reviews().at(0).param("auth_status"), "1");
    EXPECT_TRUE(reviews().at(0).hasParam("app_king"));
}

TEST_F(PostPageReviewTest, ASubReplyPageTellsThePageWhichReplyToRefresh)
{
    ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("13800000000", "phone"));
    auto page = open(postInfo());
    ASSERT_FALSE(probe(page).replyList().empty());

    // The page's reply list hears the answer.
    auto writer = std::make_shared<SubReplyViewController>(SubReplyParams{.replyId = 1,
        .index = 0,
        .delegate = std::shared_ptr<SubReplyDelegate>(page, &probe(page).replies())});
    navigation->pushViewController(writer, false);
    ui.settle();
    ASSERT_TRUE(writer->contentTV());
    writer->contentTV()->setText("说得好");

    server().enqueue("lbbs/post_sub_reply", standin::Reply::json({{"ret", 1}}));
    // Counted just before the reply is sent, so a reply request made earlier by the page is not
    // taken for the refresh.
    const size_t before = server().requests("lbbs/post_replys").size();
    writer->reply();
    ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/post_replys").size() > before; }));
    const auto refresh = server().requests("lbbs/post_replys").back();
    // Only the answered row is fetched again: the request begins at that row's own position and
    // asks for one reply, not the whole page of them.
    EXPECT_EQ(refresh.param("begin"), std::to_string(probe(page).replyList().at(0)->range.location));
    EXPECT_EQ(refresh.param("len"), "1");
}

// The sample community answers the permission and the review by the member of the session.
TEST_F(PostPageReviewTest, SampleReviewerPassesTheWaitingApplicationForGood)
{
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    struct PmCase {
        const char* uid;
        const char* phone;
        const char* pm;
        std::vector<std::string> kinds;
    };
    // A device session, a member, a super manager and the channel's manager.
    for (const PmCase& c : {PmCase{"", "", "-1", {}}, PmCase{"20002", "13900000002", "-1", {}},
             PmCase{"20001", "13800000000", "1", {"101"}}, PmCase{"20003", "13700000003", "2", {"107"}}}) {
        SCOPED_TRACE(c.pm);
        // The first row has no member and must run before any login, as it relies on the bare
        // device session.
        if (*c.uid)
            logInAs(c.uid, c.phone);
        // The answer is shared between pages. Cleared first, so the wait below ends on this
        // session's answer and not on the previous row's.
        PostMenu::sharedUserPm().reset();
        auto page = open(std::nullopt, {}, "900007");
        ASSERT_TRUE(pumpUntil([] { return PostMenu::sharedUserPm() != nullptr; }));
        EXPECT_EQ(PostMenu::sharedUserPm()->pm, c.pm);
        std::vector<std::string> kinds;
        for (const auto& kind : PostMenu::sharedUserPm()->kind_ids)
            kinds.push_back(base::stringValue(kind, "kind_id"));
        EXPECT_EQ(kinds, c.kinds);
    }

    // A member without rights is refused, whatever the button showed.
    logInAs("20002", "13900000002");
    // The stored level makes the button offer a review the session has no right to. The pass is
    // sent and refused, and the button must still read 审核: the server decides, not the local
    // level.
    KRVStaticUtil::setStoredUserPm(0);
    auto page = open(std::nullopt, {}, "900007");
    ASSERT_EQ(probe(page).postView()->prizeBtn()->currentTitle(), "审核");
    review(*page);
    EXPECT_EQ(probe(page).postView()->prizeBtn()->currentTitle(), "审核");

    logInAs("20003", "13700000003");
    KRVStaticUtil::setStoredUserPm(2);
    page = open(std::nullopt, {}, "900007");
    review(*page, "证书过期");
    EXPECT_EQ(probe(page).postView()->prizeBtn()->currentTitle(), "不通过");

    // The post remembers: a reload shows the rejection and its reason.
    page = open(std::nullopt, {}, "900007");
    EXPECT_EQ(probe(page).postView()->prizeBtn()->currentTitle(), "不通过");
    // No application is handed over on reopening, so the reason comes from the post itself and
    // shows without the prefix.
    EXPECT_EQ(probe(page).postView()->prizeUserLabel()->text(), "证书过期");
    EXPECT_EQ(base::stringValue(probe(page).post()->auth_reason), "证书过期");
}

} // namespace review_page
