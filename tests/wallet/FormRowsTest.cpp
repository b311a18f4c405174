/*
 * Checks the pieces wallet forms are put together from: title, value, input, goods and payment
 * rows, the picture code, and the functions that work out title widths, prices and the verdict on
 * a reply. Rows are built by hand instead of by a page, given a frame, laid out, and then read
 * back through their labels and fields, while a recording delegate collects what they report. The
 * functions run through tables of cases that give input and expected result side by side. The user
 * language is shared state: the fixture sets Chinese before each test, and a test that switches it
 * sets zh-Hans again at its end.
 */
#include "wallet/forms/FormRows.h"
#include "wallet/forms/FormActions.h"
#include "wallet/forms/FormKit.h"

#include "support/LongWordsLanguage.h"
#include "support/UIDriver.h"

#include "core/util/QLLocalizable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

using namespace velmora::test;

// Named: the test files share one unity batch.
namespace formrowstest {

using walletforms::ChargePrice;

// The base fixture is set up first and the language after it, because the expected texts here,
// such as "10元", are the Chinese ones.
class FormRowsTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }
    // Expected frames are written in terms of the screen width, so they hold on whatever screen
    // the test runs with.
    double width() const { return walletforms::screenWidth(); }
};

// One recorder serves three delegate interfaces. Calls are appended in the order they come, so a
// test can check how often a row reported and in what order, not just the last value.
struct Choices : MyAlipayTableViewCellDelegate, MyRmbTableViewCellDelegate, MyChargeInputTableViewCellDelegate {
    void clickSelectBtn(bool was) override { alipay.push_back(was); }
    void clickSelectRmbBtn(bool was) override { rmb.push_back(was); }
    void valueChange(const std::string& text) override { typed.push_back(text); }
    std::vector<bool> alipay, rmb;
    std::vector<std::string> typed;
};

// The font changes between 12 and 13 characters: twelve digits keep 18 points, while thirteen
// digits or thirteen Chinese characters drop to 15. Frames are checked twice, because the ones
// from the set-up and the ones from the row's own layout differ.
TEST_F(FormRowsTest, TheValueRowTakesTheSmallFontForLongValuesAndItsOwnLayout)
{
    struct Case {
        std::string value;
        double font;
    };
    for (const Case& c : {Case{"1234567890123", 15}, Case{"123456789012", 18}, Case{"一二三四五六七八九十一二三", 15}}) {
        MyChargeTableViewCell row(ui::TableViewCellStyle::Default, "MyChargeTableViewCell");
        row.initWithTitle("订单名称", c.value, walletforms::kRowText, 80);
        EXPECT_EQ(row.valueLabel->font().pointSize(), c.font) << c.value;
        EXPECT_EQ(row.valueLabel->tag(), walletforms::kValueTag);
        // The set-up's frames hold until the row is laid out.
        EXPECT_EQ(row.firstLabel->frame(), (ui::Rect{12, 0, 80, 48}));
        // The value starts at 104: a left margin of 12, the 80 points asked for the title, and a
        // gap of 12.
        EXPECT_EQ(row.valueLabel->frame(), (ui::Rect{104, 0, 200, 48}));
        row.setFrame({0, 0, width(), 48});
        // The row's own layout replaces the set-up's frames: the title becomes 120 wide whatever
        // width was asked, so the value now begins at 12 + 120 = 132.
        row.layoutSubviews();
        EXPECT_EQ(row.firstLabel->frame(), (ui::Rect{12, 0, 120, 48}));
        EXPECT_EQ(row.valueLabel->frame(), (ui::Rect{132, 0, width() - 120, 48}));
        EXPECT_EQ(row.selectionStyle, ui::TableViewCellSelectionStyle::None);
    }
}

// Covers both set-up calls of the input row and the way an edit reaches the delegate. The field
// takes what the title leaves: on a 320-point screen that is 320 - 104 - 24 = 192 points.
TEST_F(FormRowsTest, TheInputRowPlacesItsFieldAfterTheTitleAndReportsEdits)
{
    MyChargeInputTableViewCell row(ui::TableViewCellStyle::Default, "MyChargeInputTableViewCell");
    // The fourth argument, false here, is what isNum reads back afterwards.
    row.initWithTitle("兑换密码", "应用登录密码", walletforms::kRowText, false, 80);
    EXPECT_EQ(row.inputField->frame(), (ui::Rect{104, 0, width() - 104 - 24, 48}));
    EXPECT_EQ(row.inputField->tag(), walletforms::kInputTag);
    EXPECT_FALSE(row.isNum);
    // The same row is set up again with the shorter call, so isNum has to turn from false to true;
    // a value left over from the first set-up would show here.
    row.initWithTitle("积分充值", "", walletforms::kRowText);
    EXPECT_TRUE(row.isNum) << "the short set-up is numeric";

    // Without a delegate an edit goes nowhere; with one, every edit is told.
    row.inputField->setText("12");
    // Setting the text in code does not count as an edit, so the test sends the editing event
    // itself.
    row.inputField->sendActionsForControlEvents(ui::EditingChanged);
    auto choices = std::make_shared<Choices>();
    row.myChargeDelegate = choices;
    row.inputField->setText("125");
    row.inputField->sendActionsForControlEvents(ui::EditingChanged);
    // Exactly one entry: the "12" sent before there was a delegate is not kept for later, and
    // setText by itself reports nothing, or "125" would stand here twice.
    EXPECT_THAT(choices->typed, testing::ElementsAre("125"));
}

// "Redemption password", "Payment password" and "Verification code" were cut in the 80 points the
// Chinese titles need: a longer title widens, then takes a second line, and the field keeps the rest.
TEST_F(FormRowsTest, AnInputRowsTitleShowsWholeInEveryLanguage)
{
    // A test language with a title longer than the shipped ones. It is set up before the loop,
    // which picks it by its code after the three others.
    LongWordsLanguage longWords(home() + "/long-words", {{"兑换密码", "Password for redeeming"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        for (const char* key : {"兑换密码", "支付密码", "验证码", "登录密码"}) {
            SCOPED_TRACE(std::string(language) + " " + key);
            MyChargeInputTableViewCell row(ui::TableViewCellStyle::Default, "MyChargeInputTableViewCell");
            row.initWithTitle(QLLocalizable::localizedString(key), "", walletforms::kRowText, false, 80);
            row.setFrame({0, 0, width(), 48});
            row.layoutIfNeeded();
            // drawnText tells what the label really draws in its frame and whether it was cut,
            // which the label's own text would not reveal. It may be empty, hence the ASSERT
            // before it is read.
            const auto drawn = row.firstLabel->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->text, QLLocalizable::localizedString(key));
            EXPECT_FALSE(drawn->cut);
            // The 80 points asked for are a minimum: a longer title may widen the label, a short
            // one does not shrink it.
            EXPECT_GE(row.firstLabel->frame().width(), 80);
            // The field follows the title's real right edge, so a widened title pushes it along
            // instead of running under it.
            EXPECT_EQ(row.inputField->frame().minX(), row.firstLabel->frame().maxX() + 12);
            // The title may not widen without end. On a 320-point row the field keeps at least 320
            // / 2 - 36 = 124 points, and a title that needs more has to wrap.
            EXPECT_GE(row.inputField->frame().width(), width() / 2 - 36);
        }
    }
    // The language setting outlives this test, so it must not stay on the test language.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The row is set up several times over, as a table does when it reuses a cell. Each set-up has to
// replace the goods views and the lines between them, not add to them.
TEST_F(FormRowsTest, TheGoodsRowListsEachGoodsAndAReusedRowShowsOnlyItsNewOrder)
{
    MyGoodsTableViewCell row(ui::TableViewCellStyle::Default, "MyGoodsTableViewCell");
    // The goods number comes as text in two entries and as a number in the other; both kinds must
    // read alike, as "x3" and "x2".
    const base::Json three = base::Json::array({{{"goods_name", "咖啡豆"}, {"goods_num", "3"}},
        {{"goods_name", "明信片"}, {"goods_num", 2}}, {{"goods_name", "帆布袋"}, {"goods_num", "1"}}});
    row.initWithTitle("订单名称", three);
    // An ASSERT, because the loop below indexes the three views.
    ASSERT_EQ(row.goodViews().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(row.goodViews()[i]->frame(), (ui::Rect{104, 48.0 * static_cast<double>(i), width() - 114, 46}));
    EXPECT_EQ(row.lines().size(), 2u) << "a line between two goods, none after the last";
    EXPECT_EQ(row.goodViews()[0]->numLabel->text(), "x3");
    EXPECT_EQ(row.goodViews()[1]->numLabel->text(), "x2");
    // The number label ends ten points before the right edge of its goods view: the view is width
    // - 114 wide and the label ends at width - 174 + 50 = width - 124.
    EXPECT_EQ(row.goodViews()[0]->numLabel->frame(), (ui::Rect{width() - 174, 0, 50, 48}));
    EXPECT_EQ(row.goodViews()[0]->numLabel->textAlignment(), gfx::TextAlignment::Right);

    // Reused for another order, it shows that order alone.
    row.initWithTitle("兑换商品", base::Json::array({{{"goods_name", "茶饼"}, {"goods_num", "1"}}}));
    ASSERT_EQ(row.goodViews().size(), 1u);
    EXPECT_TRUE(row.lines().empty());
    // The content view's children are counted as well as goodViews(), since a view dropped from
    // the list but left in the view tree would still be drawn over the new order.
    size_t shown = 0;
    for (const auto& view : row.contentView()->subviews())
        shown += dynamic_cast<MyGoodView*>(view.get()) != nullptr;
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(row.titleLabel->text(), "兑换商品");

    // Anything but a list of objects shows no goods.
    row.initWithTitle("订单名称", base::Json("咖啡豆"));
    EXPECT_TRUE(row.goodViews().empty());
    // Here the list is fine but its entries are a number, a text and a null; each is skipped
    // instead of being read as goods.
    row.initWithTitle("订单名称", base::Json::array({1, "x", nullptr}));
    EXPECT_TRUE(row.goodViews().empty());
}

// The delegate gets the selection as it was before the tap, while the button already shows the new
// one. Two taps therefore report false, then true, and the button goes to selected and back.
TEST_F(FormRowsTest, APaymentWayTellsThePageTheStateItHadBeforeTheTap)
{
    auto choices = std::make_shared<Choices>();
    MyAlipayTableViewCell alipay;
    alipay.alipayCellDelegate = choices;
    MyRmbTableViewCell rmb;
    rmb.rmbCellDelegate = choices;
    // Both rows go through their common base, so the same taps are checked on each. The casts give
    // the braced list a single element type.
    for (PayWayCell* row : {static_cast<PayWayCell*>(&alipay), static_cast<PayWayCell*>(&rmb)}) {
        auto button = std::dynamic_pointer_cast<ui::Button>(row->viewWithTag(walletforms::kSelectTag));
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(ui::TouchUpInside);
        EXPECT_TRUE(button->isSelected());
        button->sendActionsForControlEvents(ui::TouchUpInside);
        EXPECT_FALSE(button->isSelected());
    }
    // Each row reports to its own delegate method, so neither list holds the other row's taps.
    EXPECT_THAT(choices->alipay, testing::ElementsAre(false, true));
    EXPECT_THAT(choices->rmb, testing::ElementsAre(false, true));
    EXPECT_TRUE(rmb.rmbImage());
}

// Follows a picture code through its life: nothing passes before the first draw, then the drawn
// code passes in either case, and the next draw makes it void.
TEST_F(FormRowsTest, ThePictureCodeDrawsFourOfTheAlphabetAndOnlyTheNewestPasses)
{
    walletforms::PictureCode code;
    EXPECT_FALSE(code.accepts("")) << "nothing drawn yet";
    const std::string alphabet = walletforms::PictureCode::kAlphabet;
    EXPECT_EQ(alphabet.size(), 34u);
    EXPECT_EQ(alphabet.find_first_of("01"), std::string::npos);
    std::set<char> seen;
    // 2000 draws give 8000 symbols, about 235 for each of the 34, so a symbol missing from the set
    // means it cannot be drawn, not bad luck.
    for (int i = 0; i < 2000; ++i) {
        const std::string drawn = code.draw();
        ASSERT_EQ(drawn.size(), 4u);
        for (char c : drawn) {
            ASSERT_NE(alphabet.find(c), std::string::npos) << drawn;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 34u) << "every symbol comes up";

    const std::string first = code.draw();
    std::string lower = first;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(code.accepts(first));
    EXPECT_TRUE(code.accepts(lower));
    // The comparison ignores case and nothing else: a trailing space, a three-symbol prefix and an
    // empty entry all fail.
    EXPECT_FALSE(code.accepts(first + " "));
    EXPECT_FALSE(code.accepts(first.substr(0, 3)));
    EXPECT_FALSE(code.accepts(""));
    std::string second;
    // Two draws can match, once in 34^4 = 1,336,336 times, and the old code would then rightly
    // pass. Drawing until they differ keeps the check below from failing by chance.
    do
        second = code.draw();
    while (second == first);
    EXPECT_FALSE(code.accepts(first)) << "a new code replaces the old";
    EXPECT_TRUE(code.accepts(second));
}

// Any code shows whole on its 70-point button, the widest symbols four times too.
TEST_F(FormRowsTest, TheCodeButtonShowsAnyCodeWhole)
{
    // The tap handler is empty because only the drawing of the title matters here.
    auto button = walletforms::makeCodeButton([](ui::Button&) {});
    button->setFrame({0, 0, 70, 32});
    const std::string alphabet = walletforms::PictureCode::kAlphabet;
    for (char symbol : alphabet) {
        // Each symbol is repeated four times, so the widest possible code is among them without
        // the test having to know which symbol is widest.
        const std::string code(4, symbol);
        button->setTitle(code);
        button->layoutIfNeeded();
        const auto drawn = button->titleLabel()->drawnText();
        ASSERT_TRUE(drawn) << code;
        EXPECT_FALSE(drawn->cut) << code;
    }
}

// Three width rules over the same texts. The reward rule grows by 25 points a character from four
// to six (120, 145, 170); the text rule gives 95 and 120 at five and six; outside their lengths
// they fall back to 80. "abc" and "金币值" get the same widths, so characters are counted, not bytes.
TEST_F(FormRowsTest, TitleWidthsFollowTheNumberOfCharacters)
{
    struct Case {
        std::string text;
        double name, reward, title;
    };
    for (const Case& c : {Case{"积分", 80, 80, 80}, Case{"金币值", 95, 95, 80}, Case{"虚拟金币", 120, 120, 80},
             Case{"所需虚拟币", 80, 145, 95}, Case{"所需虚拟金币", 80, 170, 120}, Case{"所需的虚拟金币", 80, 80, 80},
             Case{"abc", 95, 95, 80}, Case{"", 80, 80, 80}}) {
        EXPECT_EQ(walletforms::nameTitleWidth(c.text), c.name) << c.text;
        EXPECT_EQ(walletforms::rewardTitleWidth(c.text), c.reward) << c.text;
        EXPECT_EQ(walletforms::textTitleWidth(c.text), c.title) << c.text;
    }
}

// Type "1" takes whole multiples of the rate, type "2" takes amounts with up to two decimals, and
// both divide by the rate to get the yuan to pay. The 5000 limit is inclusive and is judged on the
// unrounded quotient: 15000 / 3 passes, while 15000.01 / 3 is refused though it would round to
// 5000.00. It also comes before the other complaints: 5000.001 is told about the limit, not its
// third decimal.
TEST_F(FormRowsTest, ThePriceFollowsTheRateInExactDecimals)
{
    struct Case {
        std::string typed;
        std::string type;
        long long rate;
        bool valid;
        std::string text;
        // The typed amount in its normal form: "100.0" becomes "100" for type 1, ".5" becomes
        // "0.50" for type 2.
        std::string integral;
        // The quotient rounded to the nearest fen: 20 / 3 gives 6.67 and 0.02 / 3 gives 0.01,
        // while 0.01 / 3 rounds to nothing and is no valid price.
        std::string payMoney;
    };
    const Case cases[] = {
        {"25", "1", 10, false, "数值必须为10的倍数", "", ""},
        {"100", "1", 10, true, "10元", "100", "10.00"},
        {"50000", "1", 10, true, "5000元", "50000", "5000.00"},
        {"50010", "1", 10, false, "额度不能超过5000", "", ""},
        {"100.5", "1", 10, false, "数值必须为10的倍数", "", ""},
        {"100.0", "1", 10, true, "10元", "100", "10.00"},
        {"0", "1", 10, false, "0元", "", ""},
        {"", "1", 10, false, "0元", "", ""},
        {"99999999999999999999", "1", 10, false, "额度不能超过5000", "", ""},
        {"5000", "2", 1, true, "5000.00元", "5000.00", "5000.00"},
        {"5000.01", "2", 1, false, "额度不能超过5000", "", ""},
        {"12.345", "2", 1, false, "0元", "", ""},
        {"4999.999", "2", 1, false, "0元", "", ""},
        {"5000.001", "2", 1, false, "额度不能超过5000", "", ""},
        {"5000.0001", "2", 1, false, "额度不能超过5000", "", ""},
        {"5000.000", "2", 1, true, "5000.00元", "5000.00", "5000.00"},
        {"14999.999", "2", 3, false, "0元", "", ""},
        {"15000.001", "2", 3, false, "额度不能超过5000", "", ""},
        {"60000.123", "2", 3, false, "额度不能超过5000", "", ""},
        {"12.5", "2", 1, true, "12.50元", "12.50", "12.50"},
        {"10", "2", 3, true, "3.33元", "10.00", "3.33"},
        {"20", "2", 3, true, "6.67元", "20.00", "6.67"},
        {"15000", "2", 3, true, "5000.00元", "15000.00", "5000.00"},
        {"15000.01", "2", 3, false, "额度不能超过5000", "", ""},
        {"-5", "2", 1, false, "0元", "", ""},
        {"0.01", "2", 3, false, "0元", "", ""},
        {"0.02", "2", 3, true, "0.01元", "0.02", "0.01"},
        {"abc", "2", 1, false, "0元", "", ""},
        {"", "2", 1, false, "0元", "", ""},
        {"100", "2", 0, false, "0元", "", ""},
        {"100", "1", -10, false, "0元", "", ""},
        {"100", "3", 10, false, "0元", "", ""},
        {"100", "", 10, false, "0元", "", ""},
        // Typed amounts are digits with at most one point: nothing else reads by its start.
        {"1e3", "2", 1, false, "0元", "", ""},
        {"+5", "2", 1, false, "0元", "", ""},
        {" 5", "2", 1, false, "0元", "", ""},
        {"5 ", "2", 1, false, "0元", "", ""},
        {"1.2.3", "2", 1, false, "0元", "", ""},
        {"100abc", "1", 10, false, "0元", "", ""},
        {".5", "2", 1, true, "0.50元", "0.50", "0.50"},
        {"5.", "2", 1, true, "5.00元", "5.00", "5.00"},
    };
    for (const Case& c : cases) {
        const ChargePrice price = walletforms::chargePrice(c.typed, c.type, c.rate);
        const std::string what = c.typed + " (type " + c.type + ", rate " + std::to_string(c.rate) + ")";
        EXPECT_EQ(price.valid, c.valid) << what;
        EXPECT_EQ(price.text, c.text) << what;
        // An invalid price is checked for its text alone; the empty amounts in the table are
        // fillers and are not compared.
        if (c.valid) {
            EXPECT_EQ(price.integral, c.integral) << what;
            EXPECT_EQ(price.payMoney.text(), c.payMoney) << what;
        }
    }
}

// An amount reads as the language writes one, the same on every wallet page: Tibetan put the unit
// after a typed amount ("10 སྒོར།") and before the others ("སྒོར་ 50.00").
TEST_F(FormRowsTest, AnAmountInYuanReadsAsTheLanguageWritesOne)
{
    struct Case {
        const char* language;
        const char* ten;
    };
    // The same amount is read twice, from yuan() and from a price of 100 points at rate 10, so the
    // two wordings cannot drift apart.
    for (const Case& c : {Case{"zh-Hans", "10元"}, Case{"en", "10 yuan"}, Case{"bo-CN", "སྒོར་10"}}) {
        SCOPED_TRACE(c.language);
        QLLocalizable::setUserlanguage(c.language);
        EXPECT_EQ(walletforms::yuan("10"), c.ten);
        EXPECT_EQ(walletforms::chargePrice("100", "1", 10).text, c.ten);
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Three rules for one field: Positive wants a "ret" of 1 or more, NonZero accepts -1 too, and
// HasRet is content with 0. An object that misses its rule is Refused and keeps its message, even
// one sent as a number; a reply that is no object is Failed and has none.
TEST_F(FormRowsTest, RepliesReadByTheirRequestsRule)
{
    using formactions::FormRule;
    using FormReply = ActionOutcome;
    struct Case {
        base::Json reply;
        FormRule rule;
        FormReply kind;
        std::string msg;
    };
    const Case cases[] = {
        {{{"ret", 1}, {"msg", "ok"}}, FormRule::Positive, FormReply::Done, "ok"},
        {{{"ret", "2"}}, FormRule::Positive, FormReply::Done, ""},
        {{{"ret", 0}, {"msg", "密码错误"}}, FormRule::Positive, FormReply::Refused, "密码错误"},
        {{{"msg", "没有ret"}}, FormRule::Positive, FormReply::Refused, "没有ret"},
        {{{"ret", -1}}, FormRule::NonZero, FormReply::Done, ""},
        {{{"ret", 0}}, FormRule::NonZero, FormReply::Refused, ""},
        {{{"ret", 0}}, FormRule::HasRet, FormReply::Done, ""},
        {{{"msg", "货币不存在"}}, FormRule::HasRet, FormReply::Refused, "货币不存在"},
        {{{"ret", "abc"}, {"msg", 5}}, FormRule::Positive, FormReply::Refused, "5"},
        // Only a whole number is a verdict: what merely starts like one, a flag or a fraction is none.
        {{{"ret", "1abc"}}, FormRule::Positive, FormReply::Refused, ""},
        {{{"ret", true}}, FormRule::Positive, FormReply::Refused, ""},
        {{{"ret", 1.5}}, FormRule::Positive, FormReply::Refused, ""},
        {{{"ret", " 1"}}, FormRule::NonZero, FormReply::Refused, ""},
        {{{"ret", "-1x"}}, FormRule::NonZero, FormReply::Refused, ""},
        {base::Json::array({1}), FormRule::HasRet, FormReply::Failed, ""},
        {base::Json("ok"), FormRule::Positive, FormReply::Failed, ""},
        {base::Json(), FormRule::Positive, FormReply::Failed, ""},
    };
    for (const Case& c : cases) {
        const formactions::FormVerdict read = formactions::judge(c.reply, c.rule);
        EXPECT_EQ(read.outcome, c.kind) << c.reply.dump();
        EXPECT_EQ(read.message, c.msg) << c.reply.dump();
    }
}

} // namespace formrowstest
