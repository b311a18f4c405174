/*
 * Feeds made-up link replies to KRSuperPV and checks the control, size, name and target address it
 * builds from them. The fixture sends each reply through readReply on a fresh object, with an
 * Owner as delegate that records what it is told. The tests then compare the object's own fields
 * with that record. The page height rule at the end is a plain function and needs no fixture.
 */
#include "richtext/core/KRSuperPV.h"
#include "support/VelmoraTest.h"

#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/WebView.h"

#include <memory>
#include <optional>
#include <string>

using namespace velmora::test;

namespace {

// Records the delegate calls. The optionals tell "was not called" from "was called with 0 or an
// empty object".
class Owner : public KRSuperPVDelegate {
public:
    void superPVClickedImageWithInfo(KRSuperPV&, const base::Json& info) override { clicked = info; }
    void superPVDisplayPhotoPVWithButton(KRSuperPV&, ui::Button& button, const std::string& id) override
    {
        // The tag is copied during the call, so a button handed over before its tag was set would
        // show up as a mismatch.
        buttonTag = button.tag();
        imageId = id;
    }
    std::optional<base::Json> clicked;
    std::optional<int> buttonTag;
    std::string imageId;
};

class ResolvedLinkTest : public VelmoraTest {
protected:
    // Takes the reply by value because it adds the accepting "ret" to it. The "9" comes back as
    // vl_uid in the expected addresses.
    std::shared_ptr<KRSuperPV> read(base::Json reply)
    {
        reply["ret"] = 1;
        auto pv = KRSuperPV::make();
        // Set before readReply, since the picture button is handed to the delegate while the reply
        // is read.
        pv->delegate = owner;
        pv->readReply(reply, "9");
        return pv;
    }
    // Read from the bundle, so the expected addresses follow whatever kind the test bundle
    // carries.
    std::string kind() const { return base::Bundle::main().infoString("app_kind"); }
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(ResolvedLinkTest, PicturePreviewScalesToTheScreenAndFallsBackToASquare)
{
    struct Case {
        const char* name;
        const char* prevalue;
        double height; // on the 375-point screen
        int tag;
    };
    // The height is 375 * h / w, so 640 by 320 gives 187.5. A side that is zero, negative,
    // infinite or not a number gives the 375 square instead, and so does a ratio that overflows:
    // 1e300 / 1e-300 is beyond a double. An id above 2147483647 becomes tag 0 but still yields a
    // button.
    const Case cases[] = {
        {"numbers", R"({"img_id":5102,"w":640,"h":320})", 187.5, 5102},
        {"texts", R"({"img_id":"5102","w":"640","h":"320"})", 187.5, 5102},
        {"w 0", R"({"img_id":"7","w":0,"h":320})", 375, 7},
        {"h negative", R"({"img_id":"7","w":640,"h":-1})", 375, 7},
        {"w not a number", R"({"img_id":"7","w":"wide","h":320})", 375, 7},
        {"w infinite", R"({"img_id":"7","w":"1e999","h":320})", 375, 7},
        {"id past int", R"({"img_id":"99999999999","w":10,"h":10})", 375, 0},
        {"ratio past a double", R"({"img_id":"7","w":1e-300,"h":1e300})", 375, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case in which the delegate was not called could pass on the tag of the
        // case before.
        owner->buttonTag.reset();
        auto pv = read({{"preview", "img"}, {"prevalue", c.prevalue}});
        ASSERT_TRUE(std::dynamic_pointer_cast<ui::Button>(pv->view));
        EXPECT_EQ(pv->size, (gfx::Size{375, c.height}));
        EXPECT_EQ(owner->buttonTag, c.tag);
        EXPECT_EQ(pv->view->tag(), c.tag);
    }
}

TEST_F(ResolvedLinkTest, UnusablePreviewsGiveNoControl)
{
    // Five replies fail on prevalue, which must be a text holding a JSON object. The last two
    // carry a usable prevalue, so there the unknown or absent preview kind alone is the reason.
    const base::Json replies[] = {
        {{"preview", "img"}},
        {{"preview", "img"}, {"prevalue", nullptr}},
        {{"preview", "img"}, {"prevalue", "not json"}},
        {{"preview", "img"}, {"prevalue", "[1,2]"}},
        {{"preview", "img"}, {"prevalue", {{"img_id", 1}}}}, // an object, not a text holding one
        {{"preview", "video"}, {"prevalue", R"({"url":"http://s/a"})"}},
        {{"prevalue", R"({"url":"http://s/a"})"}},
    };
    for (const base::Json& reply : replies) {
        SCOPED_TRACE(reply.dump());
        auto pv = read(reply);
        EXPECT_EQ(pv->view, nullptr);
        EXPECT_EQ(pv->size, gfx::Size());
    }
}

TEST_F(ResolvedLinkTest, TargetAddressCarriesTheTokenOrItsMessage)
{
    struct Case {
        const char* name;
        base::Json reply;
        std::string urlStr;
    };
    const std::string k = kind();
    // A picture takes its address from nextvalue, a web preview from prevalue. The added part
    // starts with "&" when the address already has a "?", as with "?from=card". A null token
    // counts as absent, and then the message is sent in its place, empty if there is none.
    const Case cases[] = {
        {"picture, query, token",
            {{"preview", "img"}, {"prevalue", R"({"img_id":"1","w":2,"h":1})"},
                {"nextvalue", R"({"url":"http://s/g?from=card"})"}, {"vl_token", "T"}},
            "http://s/g?from=card&vl_uid=9&vl_app_kind=" + k + "&vl_token=T"},
        {"web, null token",
            {{"preview", "html"}, {"prevalue", R"({"url":"http://s/p"})"}, {"vl_token", nullptr},
                {"vl_token_msg", "guest"}},
            "http://s/p?vl_uid=9&vl_app_kind=" + k + "&vl_token_msg=guest"},
        {"web, no token", {{"preview", "html"}, {"prevalue", R"({"url":"http://s/p"})"}},
            "http://s/p?vl_uid=9&vl_app_kind=" + k + "&vl_token_msg="},
        {"picture without nextvalue", {{"preview", "img"}, {"prevalue", R"({"img_id":"1"})"}}, ""},
        {"web, no url", {{"preview", "html"}, {"prevalue", R"({"href":"http://s/p"})"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.reply)->urlStr, c.urlStr);
    }
}

TEST_F(ResolvedLinkTest, WebPreviewStartsFortyHighAndIsPlacedWiderThanItsCard)
{
    auto pv = read({{"link_name", "指南"}, {"preview", "html"}, {"prevalue", R"({"url":"http://s/p"})"}});
    auto web = std::dynamic_pointer_cast<ui::WebView>(pv->view);
    ASSERT_TRUE(web);
    EXPECT_EQ(pv->size, (gfx::Size{375, 40}));
    EXPECT_EQ(web->frame(), gfx::Rect(0, 0, 375, 40));
    EXPECT_EQ(pv->name, "指南");
    // A web view is widened by 10 points on both sides: x goes from 0 to -10 and the width from
    // 345 to 365. Top and height pass through.
    pv->setViewFrame({0, 5, 345, 60});
    EXPECT_EQ(web->frame(), gfx::Rect(-10, 5, 365, 60));

    auto picture = read({{"preview", "img"}, {"prevalue", R"({"img_id":"1","w":2,"h":1})"}});
    // The same frame given to a picture is used unchanged, so the widening belongs to web
    // previews.
    picture->setViewFrame({0, 5, 345, 60});
    EXPECT_EQ(picture->view->frame(), gfx::Rect(0, 5, 345, 60));
}

TEST_F(ResolvedLinkTest, PictureTapReportsNameAndAddressOnlyWhenBothAreSet)
{
    auto pv = read({{"link_name", "展"}, {"preview", "img"}, {"prevalue", R"({"img_id":"1","w":2,"h":1})"},
        {"nextvalue", R"({"url":"http://s/g"})"}, {"vl_token", "T"}});
    auto button = std::dynamic_pointer_cast<ui::Button>(pv->view);
    button->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(owner->clicked);
    EXPECT_EQ(*owner->clicked, base::Json({{"link_name", "展"}, {"short_url", pv->urlStr}}));

    // Cleared so that the check below cannot see the first tap's record.
    owner->clicked.reset();
    // This reply has an address but no link_name, so the missing name alone holds the report back.
    auto nameless = read({{"preview", "img"}, {"prevalue", R"({"img_id":"1","w":2,"h":1})"},
        {"nextvalue", R"({"url":"http://s/g"})"}});
    std::dynamic_pointer_cast<ui::Button>(nameless->view)->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_FALSE(owner->clicked);
}

TEST(PageHeightTest, AnswerBecomesAWholeNumberOfPointsOrZero)
{
    // The whole answer must be a number, so "12px" gives 0 and not 12. Fractions are cut, not
    // rounded: 523.9 gives 523. Huge finite values are held at 1e6, while infinity counts as
    // unusable and gives 0.
    const std::pair<const char*, double> cases[] = {
        {"523", 523},
        {"523.9", 523},
        {"", 0},
        {"abc", 0},
        {"12px", 0},
        {"-40", 0},
        {"nan", 0},
        {"inf", 0},
        {"1e300", 1e6},
    };
    for (const auto& [answer, height] : cases)
        EXPECT_EQ(KRSuperPV::pageHeightFromAnswer(answer), height) << answer;
}

} // namespace
