#include "ChannelAdminFixture.h"

#include "channeladmin/create/ChannelConfigurationController.h"
#include "channeladmin/create/ChannelCreation.h"
#include "channeladmin/create/ChannelDivideViews.h"
#include "channeladmin/create/ChannelWizardPages.h"
#include "channeladmin/create/HNPLoadInterViewController.h"

#include "core/util/QuilTools.h"

#include "base/JsonValue.h"

#include "ui/Screen.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using standin::Reply;

constexpr const char* kCreate = "pindao/new_create_drunmel_pd";

class ChannelWizardTest : public ChannelAdminTest {
protected:
    // The same kind goes into both fields of Params, so no test here covers a wizard whose two
    // values differ.
    std::shared_ptr<ChannelConfigurationController> openWizard(int32_t kind)
    {
        auto wizard = std::make_shared<ChannelConfigurationController>(
            ChannelConfigurationController::Params{kind, kind});
        push(wizard);
        return wizard;
    }

    // Returns the first child view of the wanted type, or null when this kind has no such page.
    // Most callers use the result unchecked, so ask only for a page the opened kind has.
    template <typename Page> static std::shared_ptr<Page> page(ChannelConfigurationController& wizard)
    {
        for (const auto& candidate : wizard.ChildViewArr())
            if (auto found = std::dynamic_pointer_cast<Page>(candidate))
                return found;
        return nullptr;
    }

    // Lets the pager's animation end.
    void settlePager()
    {
        advance(1);
        ui.settle();
    }

    // Returns a copy of the shared parameters, so each check calls it again: a kept copy would not
    // show what later steps write.
    static base::Json params() { return channelCreationParams::current(); }

    // Fills name, icon and description the way a member does, ending on the description page.
    void fillFirstPages(ChannelConfigurationController& wizard, const std::string& name)
    {
        auto namePage = page<ChannelConfigurationView>(wizard);
        namePage->NameFile->setText(name);
        // setText() is followed by a direct call of the change handler, which is what switches the
        // page's next button on or off.
        namePage->textChanged();
        namePage->TheNextStep();
        settlePager();
        // Only the certification kind has this page. Its text already came from the name page, so
        // a colour is all that is missing.
        if (auto label = page<ChannelCertifyFlagView>(wizard)) {
            label->BtnClick(*label->swatches[0]);
            label->TheNextStep();
            settlePager();
        }
        // Reports the upload as finished without picking or sending a picture. The digits of the
        // tag become the icon's id, here "8001", and the next button needs them.
        wizard.uploadFinished(gfx::Image(), "[img:8001]");
        page<CannelIconView>(wizard)->nextBt->sendActionsForControlEvents(ui::TouchUpInside);
        settlePager();
        auto desc = page<ChannelDescView>(wizard);
        // Fourteen characters, above the ten that the description page asks for.
        desc->inputTextView->setText("周末一起去山里走走，拍拍照片");
        desc->textChanged();
    }
};

// Kinds 0, 1, 2, 4 and 8 have three pages, certification four, the paid kinds five.
TEST_F(ChannelWizardTest, EachKindHasItsPages)
{
    struct Case {
        int32_t kind;
        size_t pages;
        // Where the description is the last page its button publishes at once. The paid kinds
        // still have the power and division pages to come, so theirs leads on.
        const char* descButton;
    };
    for (const Case c :
        {Case{0, 3, "立即发布"}, Case{1, 3, "立即发布"}, Case{2, 3, "立即发布"}, Case{4, 3, "立即发布"},
            Case{8, 3, "立即发布"}, Case{128, 4, "立即发布"}, Case{32, 5, "下一步"}, Case{64, 5, "下一步"}}) {
        SCOPED_TRACE(c.kind);
        auto wizard = openWizard(c.kind);
        EXPECT_EQ(wizard->ChildViewArr().size(), c.pages);
        EXPECT_EQ(wizard->indicatorView()->CurrIndextViewArr.size(), c.pages);
        EXPECT_EQ(wizard->DescView()->nextBtn->currentTitle(), c.descButton);
        // The kind is among the shared parameters as soon as the wizard opens, before a page is
        // filled in.
        EXPECT_EQ(params()["k_status"], c.kind);
        EXPECT_EQ(page<ChannelCertifyFlagView>(*wizard) != nullptr, c.kind == 128);
        EXPECT_EQ(page<ChannelDivideMoneyView>(*wizard) != nullptr, c.kind == 32);
        EXPECT_EQ(page<ChannelDivideView>(*wizard) != nullptr, c.kind == 64);
        navigation->popToRootViewController(false);
    }
}

// Lengths count characters, not bytes: twelve Chinese characters are 36 bytes in UTF-8 and still
// pass. An accepted name gives no refusal, which value_or turns into the empty text of the table.
TEST_F(ChannelWizardTest, NamesKeepToTheirLengths)
{
    struct Case {
        const char* name;
        bool certification;
        const char* refusal;
    };
    // An ordinary name may have 12 characters, a certification 4. Five are refused with the
    // message for 4, but thirteen get the message for 12 even for a certification, so the general
    // limit is tested first.
    const Case cases[] = {{"一二三四五六七八九十一二", false, ""},
        {"一二三四五六七八九十一二三", false, "名称不超过12个字"}, {"医生", true, ""}, {"领队向导", true, ""},
        {"户外领队向", true, "名称不超过4个字"}, {"一二三四五六七八九十一二三", true, "名称不超过12个字"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(channelcreation::nameRefusal(c.name, c.certification).value_or(""), c.refusal);
    }
    // "认证" is put in front unless the name already holds it, be it at the start or at the end.
    EXPECT_EQ(channelcreation::certificationName("医生"), "认证医生");
    EXPECT_EQ(channelcreation::certificationName("认证官"), "认证官");
    EXPECT_EQ(channelcreation::certificationName("资深认证"), "资深认证");
    // The second argument says whether a colour is chosen. An empty text and one of five
    // characters share one message, and a good text without a colour gets the other.
    EXPECT_EQ(channelcreation::labelRefusal("", true).value_or(""), "请输入4字以内的认证名称");
    EXPECT_EQ(channelcreation::labelRefusal("领队向导员", true).value_or(""), "请输入4字以内的认证名称");
    EXPECT_EQ(channelcreation::labelRefusal("领队", false).value_or(""), "请选择标签颜色");
    EXPECT_FALSE(channelcreation::labelRefusal("领队", true));
}

// A certification identity becomes the label's first name; the channel's name carries "认证" once.
TEST_F(ChannelWizardTest, TheIdentityNamesTheChannelAndItsLabel)
{
    // Each pair holds the identity as typed and the channel name stored for it.
    for (const auto& [identity, sent] :
        std::vector<std::pair<std::string, std::string>>{{"医生", "认证医生"}, {"认证官", "认证官"}}) {
        SCOPED_TRACE(identity);
        auto wizard = openWizard(128);
        auto name = page<ChannelConfigurationView>(*wizard);
        EXPECT_EQ(name->channelNameLabel->text(), "认证名称");
        EXPECT_FALSE(name->NextBt->isUserInteractionEnabled());
        name->NameFile->setText("户外领队向");
        name->textChanged();
        // The button only asks for some text. The length is judged when the step is taken, so five
        // characters enable it and are then refused with a toast, on the same page.
        EXPECT_TRUE(name->NextBt->isUserInteractionEnabled());
        name->TheNextStep();
        EXPECT_EQ(toastOver(name), "名称不超过4个字");
        EXPECT_EQ(wizard->currentPage(), 0);
        // textChanged() is left out on purpose of this step: TheNextStep() reads the field itself,
        // as the stored name below shows.
        name->NameFile->setText(identity);
        name->TheNextStep();
        settlePager();
        EXPECT_EQ(wizard->currentPage(), 1);
        EXPECT_EQ(params()["name"], sent);

        auto label = page<ChannelCertifyFlagView>(*wizard);
        // The label gets the identity as typed, without the added "认证", in both the field and the
        // preview.
        EXPECT_EQ(label->nameTextField->text(), identity);
        EXPECT_EQ(label->CertifyFlagBtn->currentTitle(), identity);
        // The text is already there, so this step fails on the missing colour alone.
        label->TheNextStep();
        EXPECT_EQ(toastOver(label), "请选择标签颜色");
        label->BtnClick(*label->swatches[2]);
        EXPECT_EQ(params()["label_color"], "#" + label->swatches[2]->colorStr());
        label->TheNextStep();
        settlePager();
        EXPECT_EQ(wizard->currentPage(), 2);
        // The label's text is stored apart from the channel's name: "医生" here beside "认证医生" in
        // name.
        EXPECT_EQ(params()["label_name"], identity);
        navigation->popToRootViewController(false);
    }
}

// The label page is used without passing the name page, so no identity has filled its text yet.
// The preview keeps its "无" and the next button stays off although a colour is chosen.
TEST_F(ChannelWizardTest, ASwatchBeforeAnyTextPreviewsNothing)
{
    auto wizard = openWizard(128);
    auto label = page<ChannelCertifyFlagView>(*wizard);
    label->BtnClick(*label->swatches[0]);
    EXPECT_EQ(label->CertifyFlagBtn->currentTitle(), "无");
    EXPECT_FALSE(label->theNextStepBtn->isUserInteractionEnabled());
    // A second tap on the chosen swatch does not take the choice back; only another swatch does,
    // so one stays selected.
    label->BtnClick(*label->swatches[0]);
    EXPECT_TRUE(label->swatches[0]->isSelected());
    label->BtnClick(*label->swatches[1]);
    EXPECT_FALSE(label->swatches[0]->isSelected());
    EXPECT_TRUE(label->swatches[1]->isSelected());
    label->nameTextField->setText("向导");
    label->textChanged();
    // The colour chosen before the text still counts, so typing is enough to enable the next step.
    EXPECT_EQ(label->CertifyFlagBtn->currentTitle(), "向导");
    EXPECT_TRUE(label->theNextStepBtn->isUserInteractionEnabled());
}

// "Certification badge" was cut in the 100 points the Chinese caption has.
TEST_F(ChannelWizardTest, TheBadgeCaptionShowsWholeBeforeItsPreviewInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        // Set before the wizard is opened, so that its pages are built in this language.
        QLLocalizable::setUserlanguage(language);
        auto wizard = openWizard(128);
        auto label = page<ChannelCertifyFlagView>(*wizard);
        ASSERT_TRUE(label);
        label->nameTextField->setText("向导");
        label->textChanged();
        // Frames and drawn text are read below, so the layout has to be done first.
        label->layoutIfNeeded();
        const auto drawn = label->caption()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut);
        EXPECT_LT(label->caption()->frame().maxX(), label->CertifyFlagBtn->frame().x());
        if (std::string(language) == "zh-Hans") {
            // Chinese keeps its fixed place for the preview. The other languages need only keep
            // the caption clear of it.
            EXPECT_DOUBLE_EQ(label->CertifyFlagBtn->frame().x(), 120);
        }
        navigation->popToRootViewController(false);
        ui.settle();
    }
    // The language is set through a static call and outlives the wizard, while the other tests
    // compare Chinese texts.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The limit is not in bytes: nine Chinese characters are 27 bytes and are still too few. The empty
// text comes last, after an accepted one, to show that the button is switched off again.
TEST_F(ChannelWizardTest, TheDescriptionNeedsTenUnits)
{
    auto wizard = openWizard(2);
    auto desc = wizard->DescView();
    for (const auto& [text, active] : std::vector<std::pair<std::string, bool>>{{"一二三四五六七八九", false},
             {"一二三四五六七八九十", true}, {std::string(500, 'a'), true}, {"", false}}) {
        desc->inputTextView->setText(text);
        desc->textChanged();
        EXPECT_EQ(desc->nextBtn->isUserInteractionEnabled(), active) << text.size();
    }
}

// Going back to the name and forward again writes the new name; the uploaded icon stays.
TEST_F(ChannelWizardTest, BackAndForwardRewriteTheNameAndKeepTheIcon)
{
    auto wizard = openWizard(0);
    auto name = page<ChannelConfigurationView>(*wizard);
    name->NameFile->setText("山野");
    name->TheNextStep();
    settlePager();
    wizard->uploadFinished(gfx::Image(), "[img:8001]");
    auto icon = page<CannelIconView>(*wizard);
    EXPECT_TRUE(icon->IsUploadSucceff());
    // Leaves the icon page by its back button after the upload, so the stored id has to survive
    // the way back and forward.
    icon->preBt->sendActionsForControlEvents(ui::TouchUpInside);
    settlePager();
    EXPECT_EQ(wizard->currentPage(), 0);
    name->NameFile->setText("山野徒步");
    name->TheNextStep();
    settlePager();
    EXPECT_EQ(params()["name"], "山野徒步");
    EXPECT_EQ(params()["img_id"], "8001");
    // Walking the pages twice adds nothing to the indicator, which still has one entry for each of
    // the three pages.
    EXPECT_EQ(wizard->indicatorView()->CurrIndextViewArr.size(), 3u);
}

// A failed upload, and one whose reply names no usable id, leave the icon page as it was.
TEST_F(ChannelWizardTest, AnUploadWithoutAUsableIdGivesNoIcon)
{
    auto wizard = openWizard(0);
    auto icon = page<CannelIconView>(*wizard);
    // No tag stands for a failed upload. The others are replies with the id 0, with no digits or
    // closing bracket, and with a lone bracket.
    for (const std::optional<std::string>& tag :
        {std::optional<std::string>(), std::optional<std::string>("[img:0]"),
            std::optional<std::string>("[img:"), std::optional<std::string>("]")}) {
        wizard->uploadFinished(gfx::Image(), tag);
        // The loop dismisses no alert, so the newest one is compared.
        EXPECT_EQ(alertsOnScreen().back(), "图片上传失败:");
        EXPECT_FALSE(icon->nextBt->isUserInteractionEnabled());
        // The key is not written at all, rather than written empty.
        EXPECT_FALSE(base::has(params(), "img_id"));
    }
    // A usable tag after the failures still works, so they do not block the page.
    wizard->uploadFinished(gfx::Image(), "[img:77]");
    EXPECT_TRUE(icon->nextBt->isUserInteractionEnabled());
    EXPECT_EQ(params()["img_id"], "77");
}

// The app's part is the value rounded and held between 0 and the total, and the user gets the
// rest, so both always add up: 35.4 of 80 gives 35 and 45, 35.5 gives 36 and 44. Values of -3 and
// 90 end at 0 and 80, and a value that is not a number counts as 0.
TEST_F(ChannelWizardTest, TheDivisionIsAWholeShareOfItsTotal)
{
    struct Case {
        double value;
        int total, app, user;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{35.4, 80, 35, 45}, Case{35.4, 100, 35, 65}, Case{80, 80, 80, 0},
             Case{100, 100, 100, 0}, Case{0, 80, 0, 80}, Case{-3, 80, 0, 80}, Case{90, 80, 80, 0},
             Case{nan, 100, 0, 100}, Case{35.5, 80, 36, 44}}) {
        const auto shares = channelcreation::division(c.value, c.total);
        EXPECT_EQ(shares.app, c.app) << c.value;
        EXPECT_EQ(shares.user, c.user) << c.value;
    }
    EXPECT_EQ(channelcreation::rates(35), "35%");

    // The labels show the untouched slider's share from the start; a tap on the track jumps there.
    auto money = ChannelDivideMoneyView::make();
    // The starting share is 20 of the money page's total of 80, which leaves 60.
    EXPECT_EQ(money->AppNumLabel->text(), "20");
    EXPECT_EQ(money->UserNumLabel->text(), "60");
    auto points = ChannelDivideView::make();
    EXPECT_EQ(points->UserNumLabel->text(), "80");
    money->setFrame({0, 64, 375, 603});
    window->addSubview(money);
    // The slider has to be laid out before its frame can be used to aim the tap.
    money->layoutIfNeeded();
    const ui::Rect track = money->numSlider->frame();
    // The view sits 64 points down the window, hence the added 64. With 4 points left out at both
    // ends, half of the rest is the track's middle, so 80 splits into 40 and 40.
    ui.tapAt({track.x() + 4 + (track.width() - 8) * 0.5, 64 + track.y() + 5});
    EXPECT_EQ(money->AppNumLabel->text(), "40");
    EXPECT_EQ(money->UserNumLabel->text(), "40");
}

// What each kind's last page sends, and the return to the root after a success.
TEST_F(ChannelWizardTest, EachKindSendsItsFields)
{
    logInAsCreator();
    struct Case {
        int32_t kind;
        // Seconds between the success and the return to the root: 2 when the description page
        // sends, 1.5 when a division page does.
        double returnAfter;
    };
    size_t sent = 0;
    for (const Case c : {Case{0, 2.0}, Case{128, 2.0}, Case{32, 1.5}, Case{64, 1.5}}) {
        SCOPED_TRACE(c.kind);
        auto wizard = openWizard(c.kind);
        fillFirstPages(*wizard, c.kind == 128 ? "医生" : "山野徒步");
        auto desc = wizard->DescView();
        if (c.kind == 32 || c.kind == 64) {
            desc->TheNextStep(*desc->nextBtn);
            settlePager();
            auto power = page<ChannelPowerView>(*wizard);
            // Until a choice is made on the power page the value is -1. The tap below makes it the
            // "0" found in the request.
            EXPECT_EQ(params()["kind_auth"], -1);
            power->pmManBtnClick();
            power->nextBtn->sendActionsForControlEvents(ui::TouchUpInside);
            settlePager();
            // The division page is the last child, and the shared base type lets one path serve
            // both the money and the points page.
            auto division = std::dynamic_pointer_cast<ChannelDivisionPage>(wizard->ChildViewArr().back());
            // The money page keeps its starting 20, so both an untouched and a moved slider are
            // sent: "20%" and 35.4 as "35%".
            if (c.kind == 64)
                division->numSlider->setValue(35.4);
            division->updateValue(*division->numSlider);
            division->creatBtnClick();
            // Pressed again while the first request is under way, which must not create a second
            // channel.
            division->creatBtnClick();
        } else {
            desc->TheNextStep(*desc->nextBtn);
            desc->TheNextStep(*desc->nextBtn);
        }
        waitForRequests(kCreate, ++sent);
        EXPECT_EQ(server().requests(kCreate).size(), sent) << "a second tap sent nothing";
        const auto request = server().requests(kCreate).back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.param("k_status"), std::to_string(c.kind));
        EXPECT_EQ(request.param("uid"), "20004");
        EXPECT_EQ(request.param("desc"), "周末一起去山里走走，拍拍照片");
        EXPECT_EQ(request.param("img_id"), "8001");
        EXPECT_EQ(request.param("gps_lng"), "0");
        EXPECT_EQ(request.param("loc_addr"), "");
        EXPECT_EQ(request.param("app_kind"), QuilTools::getApp_kind());
        if (c.kind == 128) {
            EXPECT_EQ(request.param("name"), "认证医生");
            EXPECT_EQ(request.param("label_name"), "医生");
            // The colour of the first swatch, the one fillFirstPages() taps.
            EXPECT_EQ(request.param("label_color"), "#fa6464");
        } else {
            EXPECT_EQ(request.param("name"), "山野徒步");
            EXPECT_FALSE(request.hasParam("label_name"));
        }
        if (c.kind == 32 || c.kind == 64) {
            // The paid kinds send the same value under app_king as well as under app_kind.
            EXPECT_EQ(request.param("app_king"), QuilTools::getApp_kind());
            EXPECT_EQ(request.param("kind_auth"), "0");
            EXPECT_EQ(request.param("rates"), c.kind == 32 ? "20%" : "35%");
        } else {
            // The free kinds send rates as an empty field but leave kind_auth out altogether.
            EXPECT_EQ(request.param("rates"), "");
            EXPECT_FALSE(request.hasParam("kind_auth"));
        }
        EXPECT_EQ(navigation->topViewController(), wizard);
        // Looks 0.1 seconds before and after the due time: with 2.0 the page must still be there
        // at 1.9 and gone at 2.1.
        advance(c.returnAfter - 0.1);
        ui.settle();
        EXPECT_EQ(navigation->topViewController(), wizard);
        advance(0.2);
        ui.settle();
        EXPECT_EQ(navigation->topViewController(), root);
    }
    // The stand-in keeps the new channels under review.
    EXPECT_EQ(server().requests(kCreate).size(), 4u);
}

TEST_F(ChannelWizardTest, ARefusedCreateKeepsThePageAndSaysWhy)
{
    logInAsCreator();
    struct Case {
        const char* name;
        Reply reply;
        const char* alert;
    };
    // The service's msg is shown when there is one, even the number 3, which is shown as text. A
    // missing msg, the word "null" and a dropped connection all give the general network message.
    const Case cases[]
        = {{"reason", Reply::json({{"ret", 0}, {"msg", "名称已被占用"}}), "创建频道失败:原因:名称已被占用"},
            {"null", Reply::json({{"ret", 0}, {"msg", "null"}}), "提示:网络繁忙"},
            {"no msg", Reply::json({{"ret", 0}}), "提示:网络繁忙"},
            {"wrong types", Reply::json({{"ret", base::Json::array()}, {"msg", 3}}), "创建频道失败:原因:3"},
            {"session", Reply::json({{"ret", "session_error"}}), "提示:网络繁忙"},
            {"dropped", Reply::dropped(), "提示:网络繁忙"}};
    // One wizard serves all the cases, so each refusal must leave it ready to send again.
    auto wizard = openWizard(2);
    fillFirstPages(*wizard, "山野徒步");
    auto desc = wizard->DescView();
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kCreate, c.reply);
        desc->TheNextStep(*desc->nextBtn);
        waitForRequests(kCreate, ++sent);
        EXPECT_EQ(alertsOnScreen().back(), c.alert);
        // A page still marked as sending would ignore the next case's tap.
        EXPECT_FALSE(desc->isSending());
        EXPECT_EQ(desc->inputTextView->text(), "周末一起去山里走走，拍拍照片");
        // Longer than the 2 seconds after which a success returns to the root, so a return started
        // by mistake would show.
        advance(3);
        EXPECT_EQ(navigation->topViewController(), wizard);
    }
}

// The rules page: an empty channel id says so and closes after a second; ids are escaped.
TEST_F(ChannelWizardTest, TheRulesPageNeedsAChannel)
{
    auto rules = std::make_shared<HNPLoadInterViewController>();
    push(rules);
    EXPECT_TRUE(kits::ProgressHUD::HUDForView(rules->view()));
    // 0.9 and then 1.1 seconds lie on either side of the one second after which the page closes.
    advance(0.9);
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), rules);
    advance(0.2);
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), root);

    // Unescaped, "&act=x" would be read as a parameter of its own and "#top" as a fragment that is
    // not sent.
    const std::string address = HNPLoadInterViewController::rulesAddress("7&act=x#top");
    EXPECT_NE(
        address.find("help.php?act=dividedrules&channel_id=7%26act%3Dx%23top&app_kind="), std::string::npos)
        << address;
}

} // namespace
