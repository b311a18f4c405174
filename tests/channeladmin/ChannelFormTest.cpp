/*
 * Checks the form that applies for a new channel and, given a channel and a mode, edits or shows
 * an existing one. Tests push the form, fill it or pick a posting rule on the screen behind it,
 * send, and read the request from the log of the path that mode uses. A success leaves the form
 * open for a while before closing it, so those tests move time on with advance() and look at the
 * top of the stack. The layout tests go through the languages and compare the frames of captions,
 * fields and keyboard.
 */
#include "ChannelAdminFixture.h"

#include "channeladmin/forms/CreatePindaoTableVC.h"
#include "channeladmin/forms/PindaoSettingTableVC.h"
#include "models/channels/Pindao.h"
#include "models/channels/PindaoSetting.h"

#include "support/LongWordsLanguage.h"

#include "core/util/JoinWords.h"
#include "core/util/QuilTools.h"

#include "ui/Keyboard.h"
#include "ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using standin::Reply;

// Applying and editing use different paths; the edit test also checks that nothing went to this
// one.
constexpr const char* kFormApply = "pindao/new_create_drunmel_pd";
constexpr const char* kFormEdit = "pindao/edit_drunmel_pd";

class ChannelFormTest : public ChannelAdminTest {
protected:
    // Without a channel and with mode 0 this is the blank application form. Mode 2 edits the
    // channel given and mode 1 only shows it.
    std::shared_ptr<CreatePindaoTableVC> openForm(std::shared_ptr<Pindao> channel = nullptr, int32_t mode = 0)
    {
        auto form = std::make_shared<CreatePindaoTableVC>(CreatePindaoParams{std::move(channel), mode});
        push(form);
        return form;
    }

    // Supplies the three things the form asks for before it sends: a name, a description of at
    // least ten characters and a picture id other than 0. The rule and the place may stay unset.
    static void fill(CreatePindaoTableVC& form)
    {
        form.pindaoName()->setText("山野摄影");
        form.pindaoDesc()->setText("记录山野间的光影，欢迎分享作品");
        form.setPindaoImageWithImageID(8002);
    }

    // Opens the rule screen from the form, taps `rows` in turn and confirms.
    void chooseRules(CreatePindaoTableVC& form, const std::vector<long>& rows)
    {
        // The rule row is row 1 of section 1. Edit mode hides the same row, so the two uses of
        // this index path must change together.
        form.didSelectRowAtIndexPath(*form.tableView(), ui::IndexPath::forRow(1, 1));
        ui.settle();
        auto rules = std::dynamic_pointer_cast<PindaoSettingTableVC>(navigation->topViewController());
        // A failed ASSERT leaves only this helper, which is why it returns void; the calling test
        // carries on and fails at its own checks.
        ASSERT_TRUE(rules);
        EXPECT_EQ(rules->rules().size(), 4u);
        EXPECT_EQ(rules->rules()[1].desc, "在此频道发表的话题需要包含图片");
        for (long row : rows) {
            // Taps are made one at a time with a settle between them, because the order matters:
            // the last row marked is the one that counts.
            rules->didSelectRowAtIndexPath(*rules->tableView(), ui::IndexPath::forRow(row, 0));
            ui.settle();
        }
        rules->clickedOK();
        ui.settle();
    }
};

TEST_F(ChannelFormTest, AVisitorIsToldToLogInFirst)
{
    auto form = openForm();
    EXPECT_EQ(form->createPindaoBtn()->currentTitle(), "创建频道");
    // The form is still blank here, yet the toast is about logging in, so the login is checked
    // before the fields.
    form->requestCreatePindao();
    EXPECT_EQ(toastOverNavigation(), "您还未登录");

    logInAsCreator();
    struct Case {
        const char* name;
        const char* desc;
        long image;
        const char* toast;
    };
    // Each case breaks one rule and keeps the others, so its toast can have one cause. Nine
    // characters of description are one too few; the last case has exactly ten, gets past that
    // check and stops at picture id 0, which means none chosen.
    for (const Case c : {Case{"", "记录山野间的光影，欢迎", 1, "请输入频道名"},
             Case{"山野", "一二三四五六七八九", 1, "频道简介字数不能小于10"},
             Case{"山野", "一二三四五六七八九十", 0, "请选择频道图片"}}) {
        form->pindaoName()->setText(c.name);
        form->pindaoDesc()->setText(c.desc);
        // The form is the same throughout, also the one refused before the login, so login and
        // fields must be looked at anew on each send.
        form->setPindaoImageWithImageID(c.image);
        form->requestCreatePindao();
        EXPECT_EQ(toastOverNavigation(), c.toast);
    }
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kFormApply).empty());
}

// One rule at a time: the last marked counts; none is a single space and kind 0.
TEST_F(ChannelFormTest, TheRuleScreenChoosesOneRule)
{
    auto form = openForm();
    // Rows give the kind bits in order: row 1 is 2, row 2 is 4 and row 3 is 8. After rows 1 and 3
    // the value is 8, not 2 + 8 = 10, because the later mark replaces the earlier one.
    chooseRules(*form, {1, 3});
    EXPECT_EQ(form->pindaoSettingLabel()->text(), "  管理员");
    EXPECT_EQ(form->settingValue(), 8);
    // Tapping a marked row again does not clear it: two taps on row 2 still give 4.
    chooseRules(*form, {2, 2});
    EXPECT_EQ(form->pindaoSettingLabel()->text(), "  语音");
    EXPECT_EQ(form->settingValue(), 4);
    chooseRules(*form, {0, 1, 1});
    EXPECT_EQ(form->settingValue(), 2);
    // Confirming without a tap clears the value 2 left by the visit before, so the screen does not
    // bring an earlier choice back as marked.
    chooseRules(*form, {});
    EXPECT_EQ(form->pindaoSettingLabel()->text(), " ");
    EXPECT_EQ(form->settingValue(), 0);
}

// The rule screen's confirm button had 30 points and the height of a Latin line, and a Tibetan rule
// name was cut at the top of its row.
TEST_F(ChannelFormTest, TheRuleScreenShowsWholeInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto form = openForm();
        // Goes straight to the rule screen, since its own layout is what is measured here, and
        // picks nothing.
        form->didSelectRowAtIndexPath(*form->tableView(), ui::IndexPath::forRow(1, 1));
        ui.settle();
        ASSERT_TRUE(std::dynamic_pointer_cast<PindaoSettingTableVC>(navigation->topViewController()));
        std::vector<std::string> findings;
        for (const auto& finding : ui.checkLayout())
            findings.push_back(finding.describe());
        EXPECT_EQ(findings, std::vector<std::string>{});
        // Leaves both the rule screen and the form, so the next language builds fresh views from
        // its own words.
        navigation->popToRootViewController(false);
        ui.settle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// What the form sends, and a success that closes a pushed form 1.5 s later.
TEST_F(ChannelFormTest, AnApplicationIsSentOnceAndClosesTheForm)
{
    logInAsCreator();
    auto form = openForm();
    fill(*form);
    chooseRules(*form, {1});
    // No value stands for no place chosen; the request then has an empty loc_addr.
    form->selectedLocation(std::nullopt);
    // Holding the answer leaves the application unfinished, so the button's waiting title can be
    // read and a second send tried meanwhile.
    auto hold = server().hold(kFormApply, Reply::json({{"ret", 1}, {"msg", "申请创建频道成功，正在审核中"}}));
    form->requestCreatePindao();
    EXPECT_EQ(form->createPindaoBtn()->currentTitle(), "创建中...");
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kFormApply).empty(); }));
    // This second send must be swallowed; the count of one after the release shows it.
    form->requestCreatePindao();
    hold->release();
    waitForRequests(kFormApply, 1);
    EXPECT_EQ(server().requests(kFormApply).size(), 1u);
    const auto request = server().requests(kFormApply).front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.param("name"), "山野摄影");
    // The picture kind's bit, from row 1 of the rule screen.
    EXPECT_EQ(request.param("k_status"), "2");
    EXPECT_EQ(request.param("img_id"), "8002");
    EXPECT_EQ(request.param("loc_addr"), "");
    EXPECT_EQ(request.param("uid"), "20004");
    EXPECT_EQ(request.param("audio_id"), "");
    EXPECT_EQ(request.param("app_kind"), QuilTools::getApp_kind());
    EXPECT_EQ(form->createPindaoBtn()->currentTitle(), "创建成功");
    EXPECT_EQ(toastOverNavigation(), "申请创建频道成功，正在审核中");
    // The two steps close in on the 1.5 seconds: at 1.4 the form must still be there, and at 1.6
    // it must be gone.
    advance(1.4);
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), form);
    advance(0.2);
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), root);
}

// As the root of its stack (a page of the community page) nothing is popped after a success.
TEST_F(ChannelFormTest, AsARootTheFormStaysAfterASuccess)
{
    logInAsCreator();
    auto form = std::make_shared<CreatePindaoTableVC>();
    // The form is the bottom of a stack of its own, and the window shows that stack instead of the
    // fixture's, so the checks below ask this one for its top page.
    auto own = std::make_shared<ui::NavigationController>(form);
    window->setRootViewController(own);
    ui.settle();
    fill(*form);
    form->selectedLocation("西山公园");
    form->requestCreatePindao();
    waitForRequests(kFormApply, 1);
    EXPECT_EQ(server().requests(kFormApply).front().param("loc_addr"), "西山公园");
    // Well past the 1.5 seconds after which a pushed form closes, so a late pop would be seen.
    advance(2);
    ui.settle();
    EXPECT_EQ(own->topViewController(), form);
    EXPECT_EQ(form->createPindaoBtn()->currentTitle(), "创建成功");
}

TEST_F(ChannelFormTest, ARefusalOrADamagedReplyKeepsTheForm)
{
    logInAsCreator();
    auto form = openForm();
    fill(*form);
    struct Case {
        const char* name;
        Reply reply;
        const char* toast;
    };
    // A null toast means the text is not checked for that case. Where the reply has no message, or
    // none arrives, the toast is the bare prefix with its colon.
    const Case cases[]
        = {{"refused", Reply::json({{"ret", 0}, {"msg", "名称已被占用"}}), "创建失败：名称已被占用"},
            {"no msg", Reply::json({{"ret", 0}}), "创建失败："},
            {"wrong types", Reply::json({{"ret", "x"}, {"msg", 1}}), nullptr},
            {"session", Reply::json({{"ret", "session_error"}}), nullptr},
            {"dropped", Reply::dropped(), "创建失败："}};
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kFormApply, c.reply);
        form->requestCreatePindao();
        // The log is not emptied between cases, so the count to wait for grows by one each time:
        // the third case waits for three requests.
        waitForRequests(kFormApply, ++sent);
        if (c.toast) {
            EXPECT_EQ(toastOverNavigation(), c.toast);
        }
        // The button and the sending flag must be back to their first state, and the text kept, so
        // that the member can try again; the next case does just that on the same form.
        EXPECT_EQ(form->createPindaoBtn()->currentTitle(), "创建频道");
        EXPECT_FALSE(form->isSending());
        EXPECT_EQ(form->pindaoName()->text(), "山野摄影");
    }
}

// Edit mode reads the kind bits back, hides the rule and place rows and takes a one-character text.
TEST_F(ChannelFormTest, EditModeSendsTheChannelsOwnBits)
{
    logInAs("20001", "13800000000");
    auto channel = std::make_shared<Pindao>();
    channel->pindaoId = "101";
    channel->name = "山间徒步";
    channel->desc = "周末徒步路线分享";
    channel->imageId = "6001";
    // An existing channel may carry several bits although the rule screen gives one: 1 | 2 = 3
    // shows both names joined by a comma and goes back as "3".
    channel->statusValue = 1 | 2;
    channel->gps_lng = 116.3f;
    channel->gps_lat = 39.9f;
    channel->addr = "西山";
    auto form = openForm(channel, 2);
    EXPECT_EQ(form->pindaoSettingLabel()->text(), "匿名,图片");
    EXPECT_EQ(form->settingValue(), 3);
    EXPECT_TRUE(form->settingCell()->isHidden());
    EXPECT_TRUE(form->localCell()->isHidden());
    // The hidden row keeps its place in the table and shrinks to almost nothing, so the rows after
    // it keep their index paths.
    EXPECT_DOUBLE_EQ(form->heightForRowAtIndexPath(*form->tableView(), ui::IndexPath::forRow(1, 1)), 0.01);
    EXPECT_EQ(form->createPindaoBtn()->currentTitle(), "保存");
    // One character would be refused in an application, which needs ten; edit mode takes it.
    form->pindaoDesc()->setText("好");
    form->requestCreatePindao();
    form->createPindaoBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    waitForRequests(kFormEdit, 1);
    EXPECT_TRUE(server().requests(kFormApply).empty());
    const auto request = server().requests(kFormEdit).front();
    EXPECT_EQ(request.param("k_status"), "3");
    EXPECT_EQ(request.param("desc"), "好");
    EXPECT_EQ(request.param("id"), "101");
    EXPECT_EQ(request.param("gps_edit"), "true");
    EXPECT_EQ(request.param("addr"), "西山");
    // The coordinate is a float, and 116.3 has no exact value there, so only the first six
    // characters are compared.
    EXPECT_EQ(request.param("gps_lng").substr(0, 6), "116.30");
    EXPECT_EQ(form->createPindaoBtn()->currentTitle(), "保存成功");
    // An edit closes sooner than an application: 1.1 seconds are enough here, where the other form
    // is still open at 1.4.
    advance(1.1);
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), root);

    // View mode takes no input and has no button.
    auto shown = openForm(channel, 1);
    EXPECT_TRUE(shown->createPindaoBtn()->isHidden());
    EXPECT_FALSE(shown->pindaoName()->isUserInteractionEnabled());
}

// "Channel name", "Channel settings" and "Channel Intro" were cut in the 90 points the Chinese
// captions take: the captions' column widens to the longest, up to two fifths of the screen, a longer
// caption shrinking, and the values follow it.
// With the keyboard up for the name or the description, the place row and the create button come out
// from under it with the field, and every row can be scrolled to; the inset goes with the keyboard.
TEST_F(ChannelFormTest, NothingTheMemberNeedsStaysUnderTheKeyboard)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto form = openForm();
        // Taken before any field has the keys, as the value the inset must return to once the
        // keyboard is gone.
        const double insetBefore = form->tableView()->contentInset().bottom;
        // The two fields have different classes, so both are cast to the common view type to share
        // one loop.
        for (const auto& field : {std::static_pointer_cast<ui::View>(form->pindaoName()),
                 std::static_pointer_cast<ui::View>(form->pindaoDesc())}) {
            field->becomeFirstResponder();
            ui.settle();
            const double keyboard = ui::Keyboard::shared().frame().minY();
            for (const auto& shown : {field, std::static_pointer_cast<ui::View>(form->localCell()),
                     std::static_pointer_cast<ui::View>(form->createPindaoBtn())}) {
                EXPECT_LE(ui.frameOf(*shown).maxY(), keyboard) << ui::UIDriver::className(*shown);
                // Guards the other side: scrolling so far that a view clears the keyboard but
                // slips above 64 points fails as well.
                EXPECT_GE(ui.frameOf(*shown).minY(), 64) << ui::UIDriver::className(*shown);
            }
            for (const auto& finding : ui.checkLayout())
                EXPECT_NE(finding.rule, ui::LayoutFinding::Rule::UnderBar) << finding.describe();
        }
        form->view()->endEditing(true);
        ui.settle();
        EXPECT_EQ(form->tableView()->contentInset().bottom, insetBefore);

        // A tap from one field to the other: the form resigns the first, the second takes the keys as
        // the finger lifts; the table does not move from under the finger between the two.
        ASSERT_TRUE(ui.tap(form->pindaoName()));
        ui.settle();
        ASSERT_TRUE(form->pindaoName()->isFirstResponder());
        ASSERT_TRUE(ui.tap(form->pindaoDesc()));
        ui.settle();
        EXPECT_TRUE(form->pindaoDesc()->isFirstResponder());
        form->view()->endEditing(true);
        ui.settle();
        navigation->popToRootViewController(false);
        ui.settle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(ChannelFormTest, TheCaptionsShowWholeBeforeTheirValuesInEveryLanguage)
{
    // Captions are put together from parts, so the second parts begin with a space: "Channel" and
    // " posting rules" make one caption.
    LongWordsLanguage longWords(home() + "/long-words",
        {{"频道", "Channel"}, {"设定", " posting rules"}, {"名称", " name"}, {"简介", " intro"},
            {"图标", " icon"}, {"所在位置", "Location"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // The word for a channel comes from the app's settings, not from the language alone, so it
        // must be set again after each switch and before the form is built.
        editSetting([&](KRAppSetting& s) { s.pindaoName = QLLocalizable::localizedString("频道"); });
        const std::string word = QLLocalizable::localizedString("频道");
        auto form = openForm();
        form->pindaoName()->setText("山野摄影");
        // Gives the value beside the caption some text, so that the layout check meets a filled
        // row.
        form->pindaoSettingLabel()->setText(PindaoSetting::pindaoSettingTitleByValue(Pindao::kPicture));
        std::vector<std::string> findings;
        for (const auto& finding : ui.checkLayout())
            findings.push_back(finding.describe());
        EXPECT_EQ(findings, std::vector<std::string>{});
        // The lookup has to build each caption the way the form does: the name's through
        // joinWords, the rule's by plain joining. A space more or less and the text is not found.
        const auto nameCaption = ui.findText(joinWords({word, QLLocalizable::localizedString("名称")}));
        const auto settingCaption = ui.findText(word + QLLocalizable::localizedString("设定"));
        ASSERT_TRUE(nameCaption && settingCaption);
        EXPECT_LE(ui.frameOf(*nameCaption).maxX(), ui.frameOf(*form->pindaoName()).minX());
        EXPECT_LE(ui.frameOf(*settingCaption).maxX(), ui.frameOf(*form->pindaoSettingLabel()).minX());
        // Long captions may push the field along but must leave it at least 150 points to type in.
        EXPECT_GE(form->pindaoName()->frame().width(), 150);
        if (std::string(language) == "zh-Hans") {
            EXPECT_DOUBLE_EQ(form->pindaoName()->frame().minX(), 105);
        }
        navigation->popToRootViewController(false);
        ui.settle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace
