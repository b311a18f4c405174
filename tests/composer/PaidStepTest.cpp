#include "composer/longpost/PostingTool.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/publish/HNPNewPostViewController.h"
#include "composer/publish/PaidPrice.h"
#include "composer/publish/PostingPublish.h"

#include "PaidStepProbe.h"
#include "support/LongWordsLanguage.h"
#include "support/PublishChecks.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "core/app/CommunityCurrency.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Image.h"
#include "ui/Factories.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace velmora::test;

namespace paid_step {

// The server queues replies and lists requests by these action names, so new posts, edits and
// picture uploads can be answered and counted apart.
constexpr const char* kNewPost = "lbbs/new_post_plus";
constexpr const char* kEditPost = "lbbs/edit_post_plus";
constexpr const char* kUploadPicture = "comm/comm_up_img";
// SetUp stores this as the shared currency's GiftName, so the point prices and toasts expected
// below are spelled with it.
constexpr const char* kCurrency = "星币";

// ---- The price text and the summary preset ----

// What the own price shows once its keyboard closes, and whether the send takes it.
TEST(PaidPriceTest, PricesAreReadAndRefusedAsDecimals)
{
    using paid_price::Kind;
    // payValue is compared only in accepted rows; refused ones leave it empty.
    struct Case {
        Kind kind;
        const char* typed;
        const char* shown;
        bool accepted;
        const char* payValue;
    };
    // Range is judged on the refreshed text, not the typed one: 0.005 rounds to 0.01 and passes,
    // 0.004 becomes 0.00 and fails, and 9999.995 rounds up to exactly the upper limit. Money with
    // a decimal point gets two decimals, while whole money stays whole. Points drop their
    // fraction, so 12.9 becomes 12. Exponents, signs and a second point are not parsed: the text
    // keeps what was typed, gains the unit and is refused.
    const std::vector<Case> cases = {
        {Kind::Money, "0.01", "0.01元", true, "0.01"},
        {Kind::Money, "10000", "10000元", true, "10000"},
        {Kind::Money, "10000.01", "10000.01元", false, ""},
        {Kind::Money, "0", "0元", false, ""},
        {Kind::Money, "5.5", "5.50元", true, "5.50"},
        {Kind::Money, "5.555", "5.56元", true, "5.56"},
        {Kind::Money, "0.004", "0.00元", false, ""},
        {Kind::Money, "0.005", "0.01元", true, "0.01"},
        {Kind::Money, "9999.995", "10000.00元", true, "10000.00"},
        {Kind::Money, "1e3", "1e3元", false, ""},
        {Kind::Money, "nan", "nan元", false, ""},
        {Kind::Money, "1.2.3", "1.2.3元", false, ""},
        {Kind::Money, "-5", "-5元", false, ""},
        {Kind::Money, "+5", "+5元", false, ""},
        {Kind::Money, "", "", false, ""},
        {Kind::Money, "5元3", "5元3", false, ""},
        {Kind::Money, "50元", "50元", true, "50"},
        {Kind::Points, "1000000", "1000000星币", true, "1000000"},
        {Kind::Points, "1000001", "1000001星币", false, ""},
        {Kind::Points, "12.9", "12星币", true, "12"},
        {Kind::Points, "0", "0星币", false, ""},
        {Kind::Points, "1e3", "1e3星币", false, ""},
        {Kind::Points, "-3", "-3星币", false, ""},
        {Kind::Points, "100星币", "100星币", true, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string shown = paid_price::refresh(c.typed, c.kind, kCurrency);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(paid_price::isInputOK(shown, c.kind, kCurrency), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(paid_price::number(shown, c.kind, kCurrency), c.payValue);
        }
        // A refreshed text refreshes to itself: a second keyboard never changes the price.
        EXPECT_EQ(paid_price::refresh(shown, c.kind, kCurrency), shown);
    }
    // The unit comes off while the member edits.
    EXPECT_EQ(paid_price::withoutUnitForEditing("5.50元", kCurrency), "5.50");
    EXPECT_EQ(paid_price::withoutUnitForEditing("12星币", kCurrency), "12");
}

TEST(PaidPriceTest, TheSummaryPresetIsTheFirstParagraphInWholeCharacters)
{
    // Longer than the 60-unit limit, so it forces a cut wherever it is used.
    const std::string hundred(100, 'a');
    struct Case {
        const char* name;
        std::string content;
        std::string summary;
    };
    // A tag ends a paragraph, and leading tags are skipped. In the emoji row 59 letters plus an
    // emoji of two UTF-16 units make 61, so a cut at 60 would split the emoji; it is dropped whole
    // and 59 units remain. Each stray byte turns into U+FFFD, which is the three bytes EF BF BD.
    const std::vector<Case> cases = {
        {"a long first paragraph is cut to 60", hundred + "[img:6001]后面", std::string(60, 'a')},
        {"sixty stays whole", std::string(60, 'b') + "[img:6001]", std::string(60, 'b')},
        {"after a leading picture", "[img:6001]第二段[img:6002]第三段", "第二段"},
        {"no text", "[img:6001][yy:3001:12]", ""},
        {"an emoji astride the cut is left out", std::string(59, 'c') + "😀" + hundred, std::string(59, 'c')},
        {"stray bytes become whole characters", "ab\xff\xfe", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string summary = paidSummaryPreset(c.content);
        EXPECT_EQ(summary, c.summary);
        // The limit counts UTF-16 units, not bytes: "第二段" is nine bytes but three units.
        EXPECT_LE(base::utf16Length(summary), kPaidSummaryUnits);
    }
}

// ---- The screen ----

class PostPage : public ui::ViewController {
public:
    // Filled by the route handler in SetUp, so a test can read which post was opened and with
    // which flags.
    base::Json parameters;
};

// The shade varies the red part, which gives each preview its own colour. No image id or upload
// flag is set here, so the tags a test sees must come from the step's own uploads.
std::shared_ptr<WaitUploadImage> picture(int shade)
{
    auto image = std::make_shared<WaitUploadImage>();
    image->smallImage = gfx::Image::solidColor(gfx::Color::rgb(shade, 80, 120), {40, 30});
    image->fullImage = image->smallImage;
    return image;
}

// Fixture that places the step above a plain composer screen in a real navigation stack. That lets
// a test tell the outcomes apart by the top screen: the composer after a pop, a PostPage after a
// successful send, the step itself after a refusal.
class PaidStepTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        HNPNewPostLayout::registerView();
        QLLocalizable::initUserLanguageToChinese();
        CommunityCurrency::shared().GiftName = kCurrency;
        // Puts a PostPage behind the post route, so success is recognised by the type of the top
        // screen and no real post page has to load.
        ScreenRouter::shared().registerRoute(routes::kPost, [](const base::Json& parameters) {
            auto page = std::make_shared<PostPage>();
            page->parameters = parameters;
            return page;
        });
        // The composer is the root of the stack, so it is what shows again when the step pops
        // itself.
        composer = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(composer);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // The two flags are passed on as given, so equal values produce the bad states and different
    // ones a valid kind. The kind id follows money alone. The content has a picture tag after its
    // first paragraph, which makes the summary preset "开头一段".
    static PaidStepPost post(bool money, bool gift = false)
    {
        PaidStepPost given;
        given.title = "七个小技巧";
        given.kindId = money ? "105" : "106";
        given.content = "开头一段[img:6002]第二段";
        given.longitude = "116.397128";
        given.latitude = "39.916527";
        given.place = "北京市海淀区";
        given.channelName = "摄影课堂";
        given.buyMoneyPostChannel = money;
        given.buyGiftPostChannel = gift;
        return given;
    }

    // Having an edit value is what turns the post into an edit. The two ids come back as post_id
    // and user_id in the request. The post is taken by value, so the caller's own stays unchanged.
    static PaidStepPost edit(PaidStepPost given)
    {
        given.edit = PaidStepPost::Edit{"900004", "20001", nullptr};
        return given;
    }

    std::shared_ptr<HNPNewPostViewController> make(bool money, bool gift = false)
    {
        return make(post(money, gift));
    }

    // Only builds the step. Its layout can be read through the probe once push has put it on
    // screen.
    std::shared_ptr<HNPNewPostViewController> make(PaidStepPost given)
    {
        return std::make_shared<HNPNewPostViewController>(std::move(given));
    }

    // The push is animated, so half a second of test time runs before settling; tests that measure
    // delays must count it. The step is returned so that making and pushing fit in one expression.
    std::shared_ptr<HNPNewPostViewController> push(std::shared_ptr<HNPNewPostViewController> step)
    {
        nav->pushViewController(step, true);
        advance(0.5);
        ui.settle();
        return step;
    }

    // Types into a field as the member does: focus, keys, then the keyboard closes.
    void typeInto(const std::shared_ptr<ui::TextField>& field, const std::string& text, bool close = true)
    {
        // The price text is refreshed when the keyboard closes, not while typing. With close false
        // the keyboard stays up and the test decides what ends the editing. An empty text still
        // focuses and leaves the field, which is enough to set off the closing rules.
        field->becomeFirstResponder();
        ui.settle();
        field->insertText(text);
        if (close) {
            field->resignFirstResponder();
            ui.settle();
        }
    }

    bool shows(const std::string& text) { return ui.findText(text) != nullptr; }

    // Counts the requests first, so one from an earlier round is not taken for the new one. The
    // wait asks for exactly one more, not at least one. It ends when the request arrives, which
    // may be before the reply is read, so callers wait for the outcome themselves. If nothing
    // arrives, the expectation fails and the latest earlier request, or an empty one, is returned.
    standin::Request sendAndReceive(HNPNewPostViewController& step, const char* action = kNewPost)
    {
        const size_t before = server().requests(action).size();
        PaidStepProbe(step).sendPost();
        EXPECT_TRUE(pumpUntil([&] { return server().requests(action).size() == before + 1; }));
        const auto requests = server().requests(action);
        return requests.empty() ? standin::Request{} : requests.back();
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> composer;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

// Exactly one paid kind: with both or neither the step says so and leaves 1.5 s later.
TEST_F(PaidStepTest, BothFlagsOrNoneShowTheStateToastAndPop)
{
    // True sets both channel flags and false sets neither.
    for (const bool both : {true, false}) {
        SCOPED_TRACE(both ? "both" : "none");
        auto step = push(make(both, both));
        EXPECT_TRUE(shows("发帖状态异常"));
        // push already used 0.5 s, so with the delay of 1.5 s this stops at 0.5 + 0.9 = 1.4 s,
        // just before the pop. The 0.7 s that follow lead to 2.1 s, enough for the delay and the
        // pop animation.
        advance(HNPNewPostViewController::kBadStatePopDelay - 0.6);
        EXPECT_EQ(nav->topViewController(), step);
        advance(0.7);
        ui.settle();
        EXPECT_EQ(nav->topViewController(), composer);
    }
}

// The send button was cut at its 50 points in Tibetan: it widens to its caption in every language.
TEST_F(PaidStepTest, TheSendCaptionShowsWholeInEveryLanguage)
{
    // Adds a language of its own in which both captions are far longer than the Chinese ones. It
    // is kept in a variable for the whole test because the loop switches to its code.
    LongWordsLanguage longWords(
        home() + "/long-words", {{"发表", "Publish it now"}, {"更新", "Save the changes"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        // The language is switched before the step is made, since the caption is compared with the
        // string looked up in that language.
        QLLocalizable::setUserlanguage(language);
        for (const bool editing : {false, true}) {
            SCOPED_TRACE(std::string(language) + (editing ? " edit" : ""));
            auto step = push(make(editing ? edit(post(true)) : post(true)));
            PaidStepProbe probe(*step);
            // Reads what was really drawn, because the title alone would be whole even when its
            // label cuts it. The assertion comes first as the result may be empty and is
            // dereferenced next.
            const auto drawn = probe.sendButton()->titleLabel()->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->text, QLLocalizable::localizedString(editing ? "更新" : "发表"));
            EXPECT_FALSE(drawn->cut) << drawn->text;
            // 50 points stay the minimum: a short caption does not shrink the button.
            EXPECT_GE(probe.sendButton()->frame().width(), 50);
            nav->popViewController(false);
            ui.settle();
        }
    }
    // The language is set by a static call and does not belong to a step, so popping the steps
    // does not undo it.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Presets by kind; the third is chosen again every time the step appears.
TEST_F(PaidStepTest, PresetsFollowTheKindAndTheThirdIsChosenOnEveryAppearance)
{
    struct Case {
        bool money;
        std::vector<std::string> titles;
        std::string caption;
        std::string range;
    };
    const std::vector<Case> cases = {
        {true, {"1元", "5元", "10元", "50元", "100元"}, "设置阅读所需金额数", "1~10000的整数"},
        {false, {"10星币", "50星币", "100星币", "500星币", "1000星币"}, "设置阅读所需星币数",
            "1~1000000的整数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The second flag is the opposite of the first, so exactly one paid kind is on and the
        // step does not pop itself.
        auto step = push(make(c.money, !c.money));
        PaidStepProbe probe(*step);
        const auto& layout = *probe.layout();
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(layout.priceBtns[i]->currentTitle(), c.titles[i]);
        EXPECT_EQ(layout.descLabel->text(), c.caption);
        EXPECT_EQ(layout.desc2Label->text(), c.range);
        // Index 2 is the third preset, and the chosen price is the button's title with its unit,
        // "10元" for money and "100星币" for points.
        EXPECT_EQ(probe.preBtn(), layout.priceBtns[2]);
        EXPECT_EQ(probe.chosenPriceText(), c.titles[2]);
        EXPECT_EQ(probe.count(), -1);
        EXPECT_EQ(probe.sendButton()->currentTitle(), "发表");

        ui.tap(layout.priceBtns[0]);
        EXPECT_EQ(probe.chosenPriceText(), c.titles[0]);
        // The presets are exclusive: choosing the first has to release the third.
        EXPECT_FALSE(layout.priceBtns[2]->isSelected());
        // Away and back: the third again.
        nav->pushViewController(std::make_shared<ui::ViewController>(), false);
        // Popping the plain screen makes the step appear again without being rebuilt, and that
        // appearance alone moves the choice from the first preset back to the third.
        nav->popViewController(false);
        ui.settle();
        EXPECT_EQ(probe.chosenPriceText(), c.titles[2]);
        EXPECT_FALSE(layout.priceBtns[0]->isSelected());
        nav->popViewController(false);
        ui.settle();
    }
}

// A typed price against preset taps: the first tap only closes its keyboard, the next one chooses.
TEST_F(PaidStepTest, AnOwnPriceHoldsAgainstTheFirstPresetTap)
{
    auto step = push(make(true));
    PaidStepProbe probe(*step);
    const auto& layout = *probe.layout();
    // The keyboard is left open on purpose, so the tap below is what closes it. Closing turns
    // "5.5" into "5.50元" and makes it the chosen price, and the tapped preset stays unselected.
    typeInto(layout.priceFieldFree, "5.5", false);
    ui.tap(layout.priceBtns[0]);
    ui.settle();
    EXPECT_EQ(layout.priceFieldFree->text(), "5.50元");
    EXPECT_EQ(probe.chosenPriceText(), "5.50元");
    EXPECT_FALSE(layout.priceBtns[0]->isSelected());

    // No keyboard is up now, so the same tap chooses the preset. The field keeps its "5.50元",
    // which is why a later keyboard closing can bring that price back.
    ui.tap(layout.priceBtns[0]);
    EXPECT_EQ(probe.chosenPriceText(), "1元");

    // Any keyboard closing while the field holds a price makes it the chosen one again.
    typeInto(layout.inputNumTextField, "");
    EXPECT_EQ(probe.chosenPriceText(), "5.50元");
    // Its unit comes off while it is edited.
    layout.priceFieldFree->becomeFirstResponder();
    // Focus has to settle before the text is read, because the unit is removed as editing begins.
    ui.settle();
    EXPECT_EQ(layout.priceFieldFree->text(), "5.50");
}

// The count: never below 0, an emptied field reads "0", unlimited is -1.
TEST_F(PaidStepTest, TheCountStaysAtZeroOrAboveAndUnlimitedIsMinusOne)
{
    auto step = push(make(true));
    PaidStepProbe probe(*step);
    const auto& layout = *probe.layout();
    EXPECT_TRUE(layout.wuxianBtn->isSelected());
    // Minus on an unlimited count leaves unlimited and gives 0. It must not go lower, since -1 is
    // the value that means unlimited.
    ui.tap(layout.substackBtn);
    EXPECT_FALSE(layout.wuxianBtn->isSelected());
    EXPECT_EQ(layout.inputNumTextField->text(), "0");
    EXPECT_EQ(probe.count(), 0);
    ui.tap(layout.addBtn);
    ui.tap(layout.addBtn);
    EXPECT_EQ(probe.count(), 2);

    // Emptied directly, without focus, so no closing keyboard writes "0". The count is still -1,
    // which shows that unlimited does not depend on the field's text.
    layout.inputNumTextField->setText("");
    ui.tap(layout.wuxianBtn);
    EXPECT_EQ(probe.count(), -1);
    // Touching the count unselects unlimited; leaving it empty writes "0".
    layout.inputNumTextField->becomeFirstResponder();
    // Focus alone ends unlimited, before anything is typed.
    ui.settle();
    EXPECT_FALSE(layout.wuxianBtn->isSelected());
    layout.inputNumTextField->resignFirstResponder();
    ui.settle();
    EXPECT_EQ(layout.inputNumTextField->text(), "0");
    EXPECT_EQ(probe.count(), 0);
}

// The page rises over a keyboard that reaches above its line only while the summary edits, to just
// clear it, and comes back down when the keyboard goes; the price and count fields never move it.
TEST_F(PaidStepTest, OnlyTheSummaryLiftsThePageOverATallKeyboard)
{
    struct Case {
        const char* field;
        double keyboard;
        bool lifts;
    };
    // At the default height the keyboard stays below the line, so even the summary leaves the page
    // in place. At 320 it reaches above the line, and the three fields differ only in whether they
    // move the page.
    const std::vector<Case> cases = {
        {"summary", ui::Keyboard::kHeight, false},
        {"summary", 320, true},
        {"price", 320, false},
        {"count", 320, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.keyboard));
        auto step = push(make(true));
        // The probe is a temporary, but the layout belongs to the step, so the reference stays
        // good while step is held.
        const auto& layout = *PaidStepProbe(*step).layout();
        const std::shared_ptr<ui::View> field = c.field == std::string("summary")
            ? std::static_pointer_cast<ui::View>(layout.summaryTextView)
            : c.field == std::string("price") ? std::static_pointer_cast<ui::View>(layout.priceFieldFree)
                                              : std::static_pointer_cast<ui::View>(layout.inputNumTextField);
        field->becomeFirstResponder();
        // The height is set after the field has focus, so the page reacts while that field is the
        // one being edited.
        ui::Keyboard::shared().show(c.keyboard);
        advance(1);
        ui.settle();
        const double top = ui::Keyboard::shared().frame().y();
        // The page moves by exactly the overlap: a keyboard top 20 points above the line gives a y
        // of -20.
        EXPECT_DOUBLE_EQ(
            step->view()->frame().y(), c.lifts ? top - HNPNewPostViewController::kKeyboardLine : 0);
        field->resignFirstResponder();
        advance(1);
        ui.settle();
        EXPECT_DOUBLE_EQ(step->view()->frame().y(), 0);
        nav->popViewController(false);
        ui.settle();
    }
}

// A new paid post: the 22 keys as the service receives them; no previews send "img_ids" "".
TEST_F(PaidStepTest, ANewPaidPostSendsTheTwentyTwoKeys)
{
    // Saved only so that the end of the test can show that success removes it.
    PostingTool::saveDraftWithTitle("草稿标题", {});
    auto step = push(make(true));
    PaidStepProbe probe(*step);
    const auto& layout = *probe.layout();
    EXPECT_EQ(layout.summaryTextView->text(), "开头一段");
    // Replaces the preset with text that needs converting. In the "simple" value below, the emoji
    // is gone and the bracketed word has become its face.
    layout.summaryTextView->setText("免费看的开头😀[微笑]");
    typeInto(layout.priceFieldFree, "5.5");
    // One tap on plus takes the count from unlimited to 1, which is sent as post_num.
    ui.tap(layout.addBtn);

    server().enqueue(
        kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 9101}, {"point", 5}, {"exp", 3}}));
    const auto request = sendAndReceive(*step);
    const auto& bundle = base::Bundle::main();
    // The uid is read from the request instead of being predicted. It must not be empty, and
    // phone_uid has to repeat it.
    const std::string uid = request.param("uid");
    EXPECT_FALSE(uid.empty());
    // These are 21 keys; the uid checked above is the 22nd.
    const RequestParams expected = {
        {"subject", "七个小技巧"},
        {"kind_id", "105"},
        {"content", "开头一段[img:6002]第二段"},
        {"xid", ""},
        {"xkind", ""},
        {"xlen", ""},
        {"gps_lng", "116.397128"},
        {"gps_lat", "39.916527"},
        {"addr", "北京市海淀区"},
        {"img_id", "0"},
        {"nm_post", "no"},
        {"simple", "免费看的开头" + std::string(KRVFaceImage::wordToFace("[微笑]"))},
        {"pay_value", "5.50"},
        {"img_ids", ""},
        {"phone_uid", uid},
        {"secret_key", QuilTools::getSecretKeyStr()},
        {"action", kNewPost},
        {"s_tvx_kind", bundle.infoString("app_kind")},
        {"s_net_status", "wifi"},
        {"s_tvx_ver", bundle.infoString("app_ver")},
        {"post_num", "1"},
    };
    expectParams(request, expected);

    // The request arrived before its reply was necessarily handled, so the post's page has to be
    // waited for.
    ASSERT_TRUE(
        pumpUntil([&] { return std::dynamic_pointer_cast<PostPage>(nav->topViewController()) != nullptr; }));
    auto page = std::dynamic_pointer_cast<PostPage>(nav->topViewController());
    // The reply's numeric post id must reach the page and read as text there.
    EXPECT_EQ(base::stringValue(page->parameters, "post_id"), "9101");
    EXPECT_TRUE(base::boolValue(page->parameters, "buy_money_post"));
    EXPECT_TRUE(base::boolValue(page->parameters, "show_share_view"));
    // The long-post composer opened it: its draft goes.
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey("title"));
}

// In another language the prices show its unit and are still sent as their numbers.
TEST_F(PaidStepTest, PricesShowTheLanguagesUnitAndSendTheirNumbers)
{
    // Set before the step is made, so the preset titles are built with this language's unit.
    QLLocalizable::setUserlanguage("en");
    auto step = push(make(true));
    EXPECT_EQ(PaidStepProbe(*step).layout()->priceBtns[2]->currentTitle(), "10 yuan");
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 9103}}));
    // The untouched third preset shows "10 yuan", and only its number is sent.
    EXPECT_EQ(sendAndReceive(*step).param("pay_value"), "10");
    // The first step must have left the stack before the variable is given a second one.
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() != step; }));

    step = push(make(true));
    const auto& layout = *PaidStepProbe(*step).layout();
    typeInto(layout.priceFieldFree, "5.5");
    ui.tap(layout.addBtn);
    EXPECT_EQ(layout.priceFieldFree->text(), "5.50 yuan");
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 9104}}));
    EXPECT_EQ(sendAndReceive(*step).param("pay_value"), "5.50");
}

// Opened by the new-topic composer, success leaves the long-post draft alone.
TEST_F(PaidStepTest, ANewTopicsSuccessKeepsTheLongPostDraft)
{
    PostingTool::saveDraftWithTitle("草稿标题", {});
    auto given = post(false, true);
    // This flag is what separates the case from the long-post one, where the same success removes
    // the draft.
    given.fromNewTopic = true;
    auto step = make(given);
    push(step);
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 9102}}));
    const auto request = sendAndReceive(*step);
    // Nothing was chosen, so the third preset "100星币" gives 100 and the unlimited count gives -1.
    EXPECT_EQ(request.param("pay_value"), "100");
    EXPECT_EQ(request.param("post_num"), "-1");
    // The draft is read only after success has been handled; an earlier look would find it in
    // either case.
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() != step; }));
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("title"), "草稿标题");
}

// A price out of range: the toast, a red border, nothing sent.
TEST_F(PaidStepTest, APriceOutOfRangeIsRefusedWithItsToast)
{
    struct Case {
        bool money;
        const char* typed;
        const char* toast;
    };
    // The typed 0.004 is refused as 0.00, the text it is refreshed to. The three money rows share
    // one toast text.
    const std::vector<Case> cases = {
        {true, "0.004", "金额区间0.01元~10000元"},
        {true, "10000.01", "金额区间0.01元~10000元"},
        {true, "1e3", "金额区间0.01元~10000元"},
        {false, "1000001", "区间为正整数1~1000000星币"},
        {false, "0", "区间为正整数1~1000000星币"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto step = push(make(c.money, !c.money));
        PaidStepProbe probe(*step);
        typeInto(probe.layout()->priceFieldFree, c.typed);
        // Calls the send directly, because sendAndReceive would wait for a request that must not
        // come.
        probe.sendPost();
        ui.settle();
        EXPECT_TRUE(shows(c.toast));
        EXPECT_EQ(probe.layout()->priceFieldFree->borderColor(), ui::Color::rgb(255, 0, 0));
        // A refusal leaves the send button on, so the member can correct the price and try again.
        EXPECT_TRUE(probe.sendItem()->enabled);
        // Gives a request sent by mistake time to reach the server before the empty list is
        // checked.
        waitUntilIdle();
        EXPECT_TRUE(server().requests(kNewPost).empty());
        nav->popViewController(false);
        // Lets the toast disappear, otherwise the next round could find this one's identical text.
        advance(3);
        ui.settle();
    }
}

// The composer's previews are uploaded again, in order; a fourth never fits; the send waits for them.
TEST_F(PaidStepTest, PreviewsAreUploadedAnewAndAFourthIsRefused)
{
    auto given = post(true);
    given.previews = {picture(10), picture(20), picture(30)};
    auto step = make(given);
    // One hold is shared by all three replies, which keeps every upload unfinished until it is
    // released.
    auto uploads = std::make_shared<standin::Hold>();
    // Queued before the push, since the step starts the uploads by itself. The body is JSON
    // although its type says text/html, and it must still be read.
    for (int id : {7101, 7102, 7103}) {
        auto reply = standin::Reply::text(R"({"ret":1,"img_id":)" + std::to_string(id) + "}", "text/html");
        reply.hold = uploads;
        server().enqueue(kUploadPicture, reply);
    }
    push(step);
    PaidStepProbe probe(*step);
    // A reference to the view's own list, so the checks below see later additions and upload
    // results.
    const auto& list = *probe.waitView()->imageList();
    ASSERT_EQ(list.size(), 3u);
    // The step wraps each preview in a new object with a picture of the same size, so its upload
    // state is separate from the composer's.
    EXPECT_NE(list[0], step->showImage1());
    EXPECT_EQ(list[0]->smallImage.size(), step->showImage1()->smallImage.size());
    probe.waitView()->addImageOnView(picture(40));
    EXPECT_EQ(list.size(), 3u);

    // Still uploading: refused, nothing sent.
    probe.sendPost();
    ui.settle();
    EXPECT_TRUE(shows("图片还未上传完"));
    uploads->release();
    waitUntilIdle();
    // The network being idle does not yet mean that all results are stored, so the success flags
    // are waited for too.
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(
            list.begin(), list.end(), [](const auto& image) { return image->isUploadSuccess; });
    }));
    // The refused tap is not remembered: finished uploads do not send the post by themselves.
    EXPECT_TRUE(server().requests(kNewPost).empty());

    // The refused send counted as a tap, so the interval has to pass before another one is
    // accepted.
    advance(PaidStepSending::kSendTapInterval);
    // A refusal keeps the step on screen, with its previews still there to compare.
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}, {"msg", "null"}}));
    const auto request = sendAndReceive(*step);
    // The three uploads run at once, so which reply each gets is up to the network; the tags go in the
    // previews' order, each once.
    std::string inOrder;
    std::set<std::string> tags;
    for (const auto& image : list) {
        inOrder += image->imageId.value_or("");
        tags.insert(image->imageId.value_or(""));
    }
    // Built from the list as it stands, so it holds whichever upload got which id.
    EXPECT_EQ(request.param("img_ids"), inOrder);
    EXPECT_EQ(tags, (std::set<std::string>{"[img:7101]", "[img:7102]", "[img:7103]"}));
}

// An edit: the 19 keys to the edit action, the edited post's page after.
TEST_F(PaidStepTest, AnEditSendsTheNineteenKeys)
{
    // Nothing is changed on this step, so the request carries the defaults: the summary preset,
    // the third price and an unlimited count.
    auto step = make(edit(post(true)));
    push(step);
    PaidStepProbe probe(*step);
    EXPECT_EQ(probe.sendButton()->currentTitle(), "更新");
    server().enqueue(kEditPost, standin::Reply::json({{"ret", 1}}));
    const auto request = sendAndReceive(*step, kEditPost);
    // Eighteen keys, and the uid checked below makes nineteen. Here post_id and user_id come from
    // the edit value, and new_kind_id is sent empty.
    const RequestParams expected = {
        {"subject", "七个小技巧"},
        {"post_id", "900004"},
        {"new_kind_id", ""},
        {"content", "开头一段[img:6002]第二段"},
        {"xid", ""},
        {"xkind", ""},
        {"xlen", ""},
        {"gps_lng", "116.397128"},
        {"gps_lat", "39.916527"},
        {"addr", "北京市海淀区"},
        {"img_id", "0"},
        {"nm_post", "no"},
        {"simple", "开头一段"},
        {"pay_value", "10"},
        {"img_ids", ""},
        {"user_id", "20001"},
        {"post_view", ""},
        {"post_num", "-1"},
    };
    EXPECT_FALSE(request.param("uid").empty());
    expectParams(request, expected);
    // phone_uid belongs to new posts; an edit must not carry it.
    EXPECT_FALSE(request.hasParam("phone_uid"));
    ASSERT_TRUE(
        pumpUntil([&] { return std::dynamic_pointer_cast<PostPage>(nav->topViewController()) != nullptr; }));
    ui.settle();
    EXPECT_TRUE(shows("编辑话题成功"));
}

// An edit with files still uploading waits in the record, marked as an edit, and the stack closes.
TEST_F(PaidStepTest, AnEditWithFilesUploadingWaitsInTheRecord)
{
    // The stack is presented over a separate root, so its closing can be seen as the root
    // presenting nothing.
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    root->presentViewController(nav, false);
    ui.settle();
    auto given = edit(post(true));
    auto file = std::make_shared<localAttachment>();
    file->Name = "方案.pdf";
    // Joining puts the pending file's name into the content, giving "开头一段方案.pdf", and counts one
    // unfinished attachment. Content, count and joined parts are all taken from this one value so
    // that they agree.
    JoinedPost joined;
    joined.appendText("开头一段");
    joined.appendPending(file);
    given.content = joined.content;
    given.attachmentCount = joined.unfinishedAttachments();
    given.joined = joined;
    auto step = make(given);
    push(step);
    PaidStepProbe probe(*step);
    probe.sendPost();
    // Time for the presented stack to be dismissed.
    advance(1);
    ui.settle();

    // The record is what remains of the post once the screen is gone: its text, the edit mark, the
    // number of unfinished files and the parameters for the later request.
    const auto record = base::UserDefaults::standard().dictionaryForKey(PostingTool::kPostingDataName);
    ASSERT_TRUE(record);
    EXPECT_EQ(base::stringValue(*record, PostingTool::kPostingDataKey), "开头一段方案.pdf");
    EXPECT_TRUE(base::boolValue(*record, PostingTool::kEditingSubjectKey));
    EXPECT_EQ(base::longLongValue(*record, PostingTool::kUnfinishedCountKey), 1);
    const base::Json* parameters = base::find(*record, PostingTool::kPostParametersKey);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(base::stringValue(*parameters, "post_id"), "900004");
    EXPECT_EQ(base::stringValue(*parameters, "pay_value"), "10");
    EXPECT_FALSE(root->presentedViewController());
    waitUntilIdle();
    // Checked once the network is idle: with a file unfinished, the edit must not have been sent.
    EXPECT_TRUE(server().requests(kEditPost).empty());
}

// Refusals and hostile replies: a clear alert, the button back, the step and its values kept.
TEST_F(PaidStepTest, HostileRepliesKeepTheStepAndItsValues)
{
    // Each case brings a reply, the alert it should lead to and, for slow replies, the time to
    // wait.
    const auto cases = hostilePublishReplies("价格不合法");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved again in each round, so every reply is checked against a draft that is surely
        // there.
        PostingTool::saveDraftWithTitle("草稿标题", {});
        auto step = push(make(true));
        PaidStepProbe probe(*step);
        typeInto(probe.layout()->priceFieldFree, "8");
        // Alerts of earlier rounds may still be up, so the round expects one more than before
        // instead of exactly one.
        const size_t alerts = alertsOnScreen().size();
        server().enqueue(kNewPost, c.reply);
        sendAndReceive(*step);
        // A quick reply may already be read by now; a slow one keeps the button off until it times out.
        if (c.wait > 0) {
            EXPECT_FALSE(probe.sendItem()->enabled);
            advance(c.wait);
        }
        ASSERT_TRUE(pumpUntil([&] { return probe.sendItem()->enabled; }));
        ui.settle();
        const auto shown = alertsOnScreen();
        ASSERT_EQ(shown.size(), alerts + 1);
        EXPECT_EQ(shown.back(), c.alert);
        EXPECT_EQ(nav->topViewController(), step);
        EXPECT_EQ(probe.chosenPriceText(), "8元");
        EXPECT_EQ(base::UserDefaults::standard().stringForKey("title"), "草稿标题");
        nav->popViewController(false);
        advance(3);
        ui.settle();
    }
}

// The layout is made under the screen's name, as its interface file was.
TEST_F(PaidStepTest, TheLayoutIsRegisteredUnderTheScreensName)
{
    // SetUp already registered it; a second registration must still leave a layout that can be
    // made.
    HNPNewPostLayout::registerView();
    auto layout = ui::Factories::shared().instantiateView(HNPNewPostLayout::kIdentifier);
    ASSERT_TRUE(std::dynamic_pointer_cast<HNPNewPostLayout>(layout));
}

} // namespace paid_step
