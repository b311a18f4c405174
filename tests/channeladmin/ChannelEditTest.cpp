/*
 * Checks the edit page of an existing channel: what it shows for a kind, what it refuses and what
 * its save sends. A test builds a channel record in memory, pushes the page for it, acts on it,
 * and then reads the request the test server recorded or the text left on screen. Requests stay in
 * the server's log from one save to the next, so a save is counted from the moment before its tap.
 * Where no request is expected the test waits for idle first, since an empty log proves nothing
 * while a send may still be under way.
 */
#include "ChannelAdminFixture.h"

#include "channeladmin/create/channelPowerVc.h"
#include "channeladmin/forms/EditChannelController.h"
#include "models/channels/Pindao.h"

#include "support/LongWordsLanguage.h"

#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using standin::Reply;

constexpr const char* kEdit = "pindao/edit_drunmel_pd";

class ChannelEditTest : public ChannelAdminTest {
protected:
    // The defaults are a channel open to everyone (power -1) with id 101. The fixed values are
    // what later checks compare with: picture 6001, name 山间徒步 and label 领队, so changing one here
    // means changing those expectations too.
    std::shared_ptr<EditChannelController> openEdit(long kStatus, long channelPm = -1, std::string id = "101")
    {
        auto channel = std::make_shared<Pindao>();
        channel->pindaoId = std::move(id);
        channel->name = "山间徒步";
        channel->desc = "周末徒步路线分享与约伴，欢迎新手加入";
        channel->imageId = "6001";
        channel->statusValue = kStatus;
        channel->channelPm = channelPm;
        channel->label_name = "领队";
        auto page = std::make_shared<EditChannelController>(channeladmin::EditChannelFormParams{channel});
        push(page);
        return page;
    }

    // Returns the newest request of the edit path. The page must be in a state that passes its own
    // checks; a save stopped by a toast sends nothing, and the wait below would have nothing to
    // end it. Such cases call DoneEdited directly.
    standin::Request save(EditChannelController& page)
    {
        // Counted before the tap because the log keeps earlier saves: after one save this is 1,
        // and the wait is for a second request instead of ending at once on the old one.
        const size_t before = server().requests(kEdit).size();
        page.DoneEdited();
        waitForRequests(kEdit, before + 1);
        return server().requests(kEdit).back();
    }
};

// The posting-power row belongs to the paid kinds alone; without a visit to the power page the
// record's power is sent back.
TEST_F(ChannelEditTest, PaidKindsShowAndSendTheirPostingPower)
{
    logInAs("20001", "13800000000");
    // The label is read only where a row is expected, so the cases without one leave it empty. The
    // sent value is text because request parameters are compared as text.
    struct Case {
        long kind;
        long pm;
        bool row;
        const char* label;
        const char* sent;
    };
    // The last two cases carry the rule: their record holds power 0, yet "-1" is sent, because
    // kinds 2 and 0 have no posting-power row. With kind 64 the same 0 goes out as "0".
    for (const Case c : {Case{64, 0, true, "仅管理员", "0"}, Case{32, -1, true, "所有用户", "-1"},
             Case{2, 0, false, "", "-1"}, Case{0, 0, false, "", "-1"}}) {
        SCOPED_TRACE(c.kind);
        auto page = openEdit(c.kind, c.pm);
        // The label and its row come and go together. Both are null for the other kinds, which is
        // why the text below is read behind a condition.
        EXPECT_EQ(page->pmLabel() != nullptr, c.row);
        EXPECT_EQ(page->PDIntoView() != nullptr, c.row);
        if (c.row) {
            EXPECT_EQ(page->pmLabel()->text(), c.label);
        }
        const auto request = save(*page);
        EXPECT_EQ(request.param("kind_auth"), c.sent);
        EXPECT_EQ(request.param("k_status"), std::to_string(c.kind));
        EXPECT_EQ(request.param("img_id"), "6001");
        EXPECT_EQ(request.param("gps_edit"), "true");
        EXPECT_EQ(request.param("app_kind"), QuilTools::getApp_kind());
        // The record does carry a label, 领队, but it belongs to certification channels and must
        // stay out of the requests for these kinds.
        EXPECT_FALSE(request.hasParam("label_name"));
        navigation->popToRootViewController(false);
        ui.settle();
    }
    EXPECT_EQ(openEdit(64)->PdTypeLab()->text(), "积分浏览频道");
}

TEST_F(ChannelEditTest, ThePowerPageReportsItsChoiceHoweverItCloses)
{
    // The record starts at power 0, so the admins' button must be the selected one, and choosing
    // everyone is a real change that the label can show.
    auto page = openEdit(64, 0);
    page->channelDesContantViewTap();
    ui.settle();
    auto power = std::dynamic_pointer_cast<channelPowerVc>(navigation->topViewController());
    ASSERT_TRUE(power);
    EXPECT_TRUE(power->powerV()->pmManBtn->isSelected());
    power->powerV()->allManBtnClick();
    // Leaves by going back, without the confirm button; the choice must reach the edit page all
    // the same. The second visit below closes with the button instead.
    navigation->popViewController(false);
    ui.settle();
    EXPECT_EQ(page->pmLabel()->text(), "所有用户");

    page->channelDesContantViewTap();
    ui.settle();
    power = std::dynamic_pointer_cast<channelPowerVc>(navigation->topViewController());
    // Switches back from everyone to admins, so a label that was merely left over from the first
    // visit cannot pass.
    power->powerV()->pmManBtnClick();
    power->compleBtnClick();
    ui.settle();
    EXPECT_EQ(page->pmLabel()->text(), "仅管理员");
}

// The label shows the power in the member's language; what is sent rests on the power itself.
TEST_F(ChannelEditTest, ThePowerIsSentRightInAnotherLanguage)
{
    QLLocalizable::setUserlanguage("en");
    auto page = openEdit(64, 0);
    EXPECT_EQ(page->pmLabel()->text(), "Admins only");
    // A save that worked the power out by comparing the label with the Chinese words would find no
    // match in "Admins only"; the value has to come from the stored power.
    EXPECT_EQ(save(*page).param("kind_auth"), "0");

    // The opposite start, power -1, so the "0" sent further down can only come from the choice
    // made on the power page.
    page = openEdit(32, -1);
    page->channelDesContantViewTap();
    ui.settle();
    auto power = std::dynamic_pointer_cast<channelPowerVc>(navigation->topViewController());
    ASSERT_TRUE(power);
    EXPECT_TRUE(power->powerV()->allManBtn->isSelected());
    power->powerV()->pmManBtnClick();
    power->compleBtnClick();
    ui.settle();
    EXPECT_EQ(page->pmLabel()->text(), "Admins only");
    EXPECT_EQ(save(*page).param("kind_auth"), "0");

    // Back on the power page the shown choice is the one made.
    page->channelDesContantViewTap();
    ui.settle();
    power = std::dynamic_pointer_cast<channelPowerVc>(navigation->topViewController());
    ASSERT_TRUE(power);
    EXPECT_TRUE(power->powerV()->pmManBtn->isSelected());
}

// A certification channel needs a swatch of this visit; its name carries "认证" once.
TEST_F(ChannelEditTest, ACertificationChannelSavesItsLabel)
{
    logInAs("20003", "13700000003");
    // Kind 128 gives the page its certification editor, which takes the place of the plain name
    // field and its pencil. The id is the one looked up in the sample data at the end.
    auto page = openEdit(128, -1, "107");
    ASSERT_TRUE(page->editView());
    EXPECT_FALSE(page->namePencil());
    // The two fields are easy to swap: nameTextField holds the label, while channelNameTextField
    // holds the channel's name.
    EXPECT_EQ(page->editView()->nameTextField->text(), "领队");
    EXPECT_EQ(page->editView()->channelNameTextField->text(), "山间徒步");
    // No swatch is picked yet, so this stops at the toast. The save helper is not used because it
    // would wait for a request that does not come.
    page->DoneEdited();
    EXPECT_EQ(toastOver(page->view()), "请选择标志底色");
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kEdit).empty());

    page->editView()->BtnClick(*page->editView()->swatches[0]);
    // 领队认证 already contains 认证 and is sent unchanged; 向导 lacks it and goes out with the word in
    // front, as 认证向导.
    for (const auto& [typed, sent] :
        std::vector<std::pair<std::string, std::string>>{{"领队认证", "领队认证"}, {"向导", "认证向导"}}) {
        page->editView()->channelNameTextField->setText(typed);
        const auto request = save(*page);
        EXPECT_EQ(request.param("name"), sent);
        EXPECT_EQ(request.param("label_name"), "领队");
        EXPECT_EQ(request.param("label_color"), "#fa6464");
        // Puts the same page object back for the next round, since a successful save closes it.
        // The swatch picked before the loop still counts: the colour is expected in both rounds
        // without a second pick.
        navigation->pushViewController(page, false);
        ui.settle();
    }
    // The sample keeps what the manager saved.
    auto saved = server().sampleAnswer([] {
        // Asks for the channel through the info request, not through the page, so the check covers
        // what was stored. The second round saved last, so its name is the one to find.
        standin::Request info;
        info.api = true;
        info.query = {{"action", "lbbs/get_bbs_info"}, {"id", "107"}};
        return info;
    }());
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->body.find("认证向导"), std::string::npos);
}

// The captions show whole in every language: the certification editor's captions ("Certification
// badge") widen their column, up to half the row, with the preview after it; the name's caption
// pushes its field on; the description's caption has the row up to its pencil.
TEST_F(ChannelEditTest, TheCaptionsShowWholeInEveryLanguage)
{
    LongWordsLanguage longWords(home() + "/long-words",
        {{"认证名称", "Name of the certification"}, {"认证标签", "Badge of the certification"},
            {"标志底色", "Colour of the badge"}, {"名称", "Channel's full name"},
            {"简介", "What the channel is about"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        // Kind 0 shows the plain form and 128 the certification editor, so both branches below run
        // in each language.
        for (const long kind : {0L, 128L}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(kind));
            auto page = openEdit(kind);
            std::vector<std::string> findings;
            for (const auto& finding : ui.checkLayout())
                findings.push_back(finding.describe());
            // Comparing with an empty list, instead of testing for emptiness, prints the findings
            // themselves when the check fails.
            EXPECT_EQ(findings, std::vector<std::string>{});
            if (auto editor = page->editView()) {
                const auto badge = ui.findText(QLLocalizable::localizedString("认证标签"));
                ASSERT_TRUE(badge);
                EXPECT_LT(ui.frameOf(*badge).maxX(), ui.frameOf(*editor->CertifyFlagBtn).minX());
                if (std::string(language) == "zh-Hans") {
                    // Only Chinese has a fixed column to hold to; in the other languages the
                    // column may widen with its caption, so just the order from left to right is
                    // checked.
                    EXPECT_DOUBLE_EQ(editor->CertifyFlagBtn->frame().minX(), 100);
                }
            } else {
                const auto name = ui.findText(QLLocalizable::localizedString("名称"));
                ASSERT_TRUE(name);
                // Alone, the captions read as words of their own: " name" and " Intro" did not.
                if (std::string(language) == "en") {
                    EXPECT_EQ(ui::UIDriver::textOf(*name), "Name");
                    EXPECT_TRUE(ui.findText("Intro"));
                }
                EXPECT_LT(ui.frameOf(*name).maxX(), ui.frameOf(*page->PDNameTextField()).minX());
                if (std::string(language) == "zh-Hans") {
                    EXPECT_DOUBLE_EQ(page->PDNameTextField()->frame().minX(), 80);
                }
            }
            navigation->popToRootViewController(false);
            ui.settle();
        }
    }
    // The language is a static setting, and the next test expects its toasts in Chinese.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(ChannelEditTest, NameAndDescriptionKeepToTheirLengths)
{
    auto page = openEdit(0);
    auto& name = *page->PDNameTextField();
    name.setText("一二三四五六七八九十一");
    // The check runs before the text changes and goes by the length that would result: old length,
    // less the replaced range, plus the new text. Here 11 - 0 + 1 = 12, which is just allowed.
    // Characters are counted, not bytes; twelve of these take 36 bytes in UTF-8.
    EXPECT_TRUE(page->shouldChangeCharactersInRange(name, {11, 0}, "二"));
    name.setText("一二三四五六七八九十一二");
    EXPECT_FALSE(page->shouldChangeCharactersInRange(name, {12, 0}, "三"));
    EXPECT_EQ(toastOverNavigation(), "名称最多不超过12个字");
    // Replacing one character by two gives 12 - 1 + 2 = 13 and is refused, while the deletion
    // below gives 11 and passes even at the full length.
    EXPECT_FALSE(page->shouldChangeCharactersInRange(name, {0, 1}, "四五"));
    EXPECT_TRUE(page->shouldChangeCharactersInRange(name, {11, 1}, ""));
    auto& desc = *page->PdDescribeTextview();
    // The description is full at 140: adding one makes 141 and is refused, while swapping one for
    // one stays at 140.
    desc.setText(std::string(140, 'a'));
    EXPECT_FALSE(page->shouldChangeTextInRange(desc, {140, 0}, "b"));
    EXPECT_TRUE(page->shouldChangeTextInRange(desc, {0, 1}, "b"));

    // Nothing is sent for a short description or without a picture.
    desc.setText("一二三四五六七八九");
    page->DoneEdited();
    EXPECT_EQ(toastOverNavigation(), "频道简介字数不能小于10");
    // Exactly ten characters are enough, so from here on the description no longer stops a save.
    desc.setText("一二三四五六七八九十");
    // An id of 0 in the upload's answer means failure: the alert shows and the earlier picture
    // 6001 stays. A real id such as 8123 replaces it.
    page->uploadFinished("[img:0]");
    EXPECT_EQ(page->pindaoImageID(), 6001);
    EXPECT_EQ(alertsOnScreen().back(), "图片上传失败:");
    page->uploadFinished("[img:8123]");
    EXPECT_EQ(page->pindaoImageID(), 8123);
    name.setText("");
    page->DoneEdited();
    EXPECT_EQ(toastOverNavigation(), "请输入频道名");
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kEdit).empty());
}

TEST_F(ChannelEditTest, ASaveClosesThePageOrSaysWhyNot)
{
    logInAs("20002", "13900000002");
    auto page = openEdit(0);
    // Not the channel's creator nor a manager: the stand-in refuses.
    save(*page);
    EXPECT_EQ(toastOverNavigation(), "保存失败：你没有编辑该频道的权限");
    EXPECT_EQ(navigation->topViewController(), page);

    struct Case {
        const char* name;
        Reply reply;
    };
    const Case hostile[]
        = {{"no msg", Reply::json({{"ret", 0}})}, {"wrong types", Reply::json({{"ret", "x"}, {"msg", 1}})},
            {"session", Reply::json({{"ret", "session_error"}})}, {"dropped", Reply::dropped()}};
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.name);
        // Queued before the save, so that the save's own request is the one to receive it.
        server().enqueue(kEdit, c.reply);
        save(*page);
        EXPECT_EQ(navigation->topViewController(), page);
        EXPECT_EQ(page->PDNameTextField()->text(), "山间徒步");
        // The flag must fall after a failure too. While it is set a further tap sends nothing, so
        // the next round's save would never reach the server.
        EXPECT_FALSE(page->isSaving());
    }

    // A second tap while the save runs sends nothing; success alerts and closes.
    logInAs("20001", "13800000000");
    // The held answer keeps the first save open until release, which gives the second tap a sure
    // moment to fall into.
    auto hold = server().hold(kEdit, Reply::json({{"ret", 1}, {"msg", "ok"}}));
    const size_t before = server().requests(kEdit).size();
    page->DoneEdited();
    // Tapping again before the first request has arrived would not show that the save was really
    // running.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kEdit).size() > before; }));
    page->DoneEdited();
    hold->release();
    waitForRequests(kEdit, before + 1);
    EXPECT_EQ(server().requests(kEdit).size(), before + 1);
    EXPECT_EQ(alertsOnScreen().back(), "提示:编辑频道成功");
    EXPECT_EQ(navigation->topViewController(), root);
}

} // namespace
