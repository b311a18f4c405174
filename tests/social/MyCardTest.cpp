/*
 * Checks the card page's form: loading the signed-in member's card into the fields, the
 * introduction's input rules, and saving. Each test signs in and scripts the query reply before
 * the page opens, since opening it sends the query. Saves are then followed through the button's
 * title, which changes while sending, on refusal and on success.
 */
#include "PersonalPageFixture.h"

#include "social/personal/MyCardViewController.h"

#include "base/JsonValue.h"

#include <vector>

namespace personal_page {

class MyCardTest : public PersonalPageTest {
protected:
    std::shared_ptr<MyCardViewController> openCard()
    {
        auto card = std::make_shared<MyCardViewController>();
        card->setTitle("我的名片");
        return push(card);
    }
};

TEST_F(MyCardTest, TheCardLoadsIntoTheFieldsWithTheQQAsDigits)
{
    signIn("20001");
    // The qq comes as a number above 2147483647, so it must be read wider than 32 bits and shown
    // as plain digits. The description also empties the placeholder.
    answer("circle/query_card",
        {{"ret", 1}, {"name", "林小溪"}, {"phone", "138"}, {"qq", 2876543210}, {"email", "a@b.c"},
            {"home_addr", "北京"}, {"desc", "徒步"}});
    auto card = openCard();
    EXPECT_EQ(server().requests("circle/query_card").front().param("uid"), "20001");
    EXPECT_EQ(card->nameLabel()->text(), "林小溪");
    EXPECT_EQ(card->qqText()->text(), "2876543210");
    EXPECT_EQ(card->introduceTV()->text(), "徒步");
    EXPECT_EQ(card->introduceLabel()->text(), "");
}

TEST_F(MyCardTest, TheIntroductionTakesNoLineBreakAndItsPlaceholderFollowsTheText)
{
    signIn("20001");
    answer("circle/query_card", {{"ret", 0}});
    auto card = openCard();
    EXPECT_EQ(card->nameLabel()->text(), "") << "a failed load leaves the inputs empty";
    auto introduce = card->introduceTV();
    EXPECT_EQ(card->introduceLabel()->text(), "简介");
    EXPECT_FALSE(card->shouldChangeTextInRange(*introduce, {0, 0}, "\n"));
    EXPECT_TRUE(card->shouldChangeTextInRange(*introduce, {0, 0}, "a"));
    // Setting the text from code is followed by a direct textViewDidChange call, which is what
    // updates the placeholder in this test.
    introduce->setText("a");
    card->textViewDidChange(*introduce);
    EXPECT_EQ(card->introduceLabel()->text(), "");
    introduce->setText("");
    card->textViewDidChange(*introduce);
    EXPECT_EQ(card->introduceLabel()->text(), "简介");
}

TEST_F(MyCardTest, SavingSendsEveryFieldAsTypedAndPopsOneAndAHalfSecondsAfterSuccess)
{
    signIn("20001");
    // The failed load leaves the fields blank, so the first save shows that empty fields are still
    // sent, each as an empty value.
    answer("circle/query_card", {{"ret", 0}});
    auto card = openCard();
    server().enqueue("circle/save_card", standin::Reply::json({{"ret", 0}, {"msg", "满了"}}));
    card->save();
    EXPECT_EQ(card->saveBtn()->currentTitle(), "保存中...");
    ASSERT_TRUE(pumpUntil([&] { return card->saveBtn()->currentTitle() == "保存名片"; }));
    const auto sent = server().requests("circle/save_card").front();
    for (const char* key : {"name", "qq", "phone", "email", "home_addr", "desc"}) {
        EXPECT_TRUE(sent.hasParam(key)) << key;
        EXPECT_EQ(sent.param(key), "") << key;
    }
    EXPECT_EQ(sent.param("uid"), "20001");
    EXPECT_EQ(sent.param("short_num"), "10000");
    EXPECT_EQ(navigation->topViewController(), card) << "a refused save stays";

    card->qqText()->setText("12345");
    server().enqueue("circle/save_card", standin::Reply::json({{"ret", 1}}));
    card->save();
    ASSERT_TRUE(pumpUntil([&] { return card->saveBtn()->currentTitle() == "保存名片成功"; }));
    EXPECT_EQ(server().requests("circle/save_card").back().param("qq"), "12345");
    // The page is still there at 1.4 s and gone at 1.4 + 0.2 = 1.6 s, which brackets the delay of
    // 1.5 s.
    advance(1.4);
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), card);
    advance(0.2);
    ui.settle();
    EXPECT_NE(navigation->topViewController(), card);
}

} // namespace personal_page
