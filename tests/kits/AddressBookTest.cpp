/*
 * Checks how vCard text turns into contacts and how the shared address book keeps them behind a
 * permission question. Parsing is tested on plain strings. The access test seeds the book from a
 * sample, sets the answer the question will get, asks, and lets one turn of the main loop deliver
 * it. A settled status keeps the question from being put, so the test sets it back to
 * NotDetermined where it wants a fresh one.
 */
#include "kits/AddressBook.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "support/VelmoraTest.h"

#include <string>
#include <vector>

namespace {

using Status = kits::AddressBook::AuthorizationStatus;
using Answer = kits::AddressBook::Answer;

class AddressBookTest : public velmora::test::VelmoraTest {
protected:
    // came tells a refusal from an answer that did not arrive, as both leave granted false.
    struct Heard {
        bool came = false;
        bool granted = false;
        std::string error;
    };

    Heard ask()
    {
        Heard heard;
        // The call-back writes to a local by reference, so the answer has to arrive in the single
        // loop turn below, before ask returns.
        kits::AddressBook::shared().requestAccess([&heard](bool granted, const std::string& error) {
            heard = {true, granted, error};
        });
        EXPECT_FALSE(heard.came) << "the answer comes on a later turn";
        loop().runOnce(0);
        return heard;
    }
};

TEST_F(AddressBookTest, ReadsEveryPropertyOfACard)
{
    const std::string text
        = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u-1\r\nN:王;晓雨;中;Dr.;Jr.\r\n"
          "NICKNAME:小雨\r\nX-PHONETIC-FIRST-NAME:Xiao\r\n yu\r\nORG:山野户外;领队部\r\n"
          "TITLE:领队\r\nNOTE:第一行\\n第二行\\, 还有\r\nBDAY:1992-05-17\r\n"
          "REV:2025-03-01T08:30:00Z\r\nitem1.TEL;TYPE=CELL,VOICE:138\r\nTEL:tel:+86 10\r\n"
          "EMAIL;TYPE=INTERNET,HOME:a@b.c\r\nADR;TYPE=HOME:;;学院路 12 号;北京;北京;100083;中国\r\n"
          "IMPP:qq:10002\r\nURL:https://example.com\r\nX-ABShowAs:COMPANY\r\n"
          "PHOTO;ENCODING=b:aGVsbG8=\r\nEND:VCARD\r\n";
    const auto contacts = kits::parseVCards(text);
    ASSERT_EQ(contacts.size(), 1u);
    const kits::Contact& c = contacts[0];
    EXPECT_EQ(c.identifier, "u-1");
    EXPECT_EQ(c.familyName, "王");
    EXPECT_EQ(c.givenName, "晓雨");
    EXPECT_EQ(c.middleName, "中");
    EXPECT_EQ(c.namePrefix, "Dr.");
    EXPECT_EQ(c.nameSuffix, "Jr.");
    EXPECT_EQ(c.nickname, "小雨");
    // The value is folded in the text: a line break followed by one space is dropped, so "Xiao"
    // and "yu" join without a gap.
    EXPECT_EQ(c.phoneticGivenName, "Xiaoyu");
    EXPECT_EQ(c.organizationName, "山野户外");
    EXPECT_EQ(c.departmentName, "领队部");
    EXPECT_EQ(c.jobTitle, "领队");
    EXPECT_EQ(c.note, "第一行\n第二行, 还有");
    ASSERT_TRUE(c.birthday);
    EXPECT_EQ(c.birthday->year, 1992);
    EXPECT_EQ(c.birthday->month, 5);
    EXPECT_EQ(c.birthday->day, 17);
    ASSERT_TRUE(c.modificationDate);
    // 08:30 UTC on 1 March 2025, in seconds since 1970.
    EXPECT_EQ(*c.modificationDate, 1740817800);
    // CELL becomes the label and VOICE does not; for the mail address HOME is taken although
    // INTERNET comes first. The "tel:" prefix is not part of the number.
    EXPECT_EQ(c.phones, (std::vector<kits::LabeledValue>{{"CELL", "138"}, {"", "+86 10"}}));
    EXPECT_EQ(c.emails, (std::vector<kits::LabeledValue>{{"HOME", "a@b.c"}}));
    ASSERT_EQ(c.addresses.size(), 1u);
    EXPECT_EQ(c.addresses[0].street, "学院路 12 号");
    EXPECT_EQ(c.addresses[0].zip, "100083");
    EXPECT_EQ(c.addresses[0].country, "中国");
    ASSERT_EQ(c.instantMessages.size(), 1u);
    EXPECT_EQ(c.instantMessages[0].service, "qq");
    EXPECT_EQ(c.instantMessages[0].userName, "10002");
    EXPECT_EQ(c.urls.size(), 1u);
    EXPECT_TRUE(c.isOrganization);
    EXPECT_EQ(c.imageData, "hello");
}

TEST_F(AddressBookTest, DamagedTextsKeepWhatReadsAsCards)
{
    struct Case {
        const char* text;
        size_t cards;
    };
    // A card needs no END: the end of the text or another BEGIN closes it. So the row with two
    // BEGIN lines gives 2 cards, and the stray END in front of them gives none. Unreadable dates
    // or photos do not cost the card.
    for (const Case& c : {Case{"", 0}, Case{"garbage\n:::\n;;;", 0}, Case{"BEGIN:VCARD\nFN:a", 1},
             Case{"END:VCARD\nBEGIN:VCARD\nBEGIN:VCARD\nEND:VCARD", 2},
             Case{"BEGIN:VCARD\nBDAY:99999999999999999\nREV:--\nN:\\\nPHOTO;ENCODING=b:***\nEND:VCARD", 1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kits::parseVCards(c.text).size(), c.cards);
    }
}

TEST_F(AddressBookTest, TheQuestionIsPutOnceAndContactsNeedAccess)
{
    auto& book = kits::AddressBook::shared();
    book.seedFrom(base::Bundle::main().folder() + "/sample/contacts.vcf");
    EXPECT_EQ(book.authorizationStatus(), Status::NotDetermined);
    EXPECT_TRUE(book.allContacts().empty());

    struct Case {
        Answer answer;
        Status status;
        bool granted;
        bool error;
    };
    // A failed question leaves the status open and carries an error; a refusal settles the status
    // and carries none.
    for (const Case& c : {Case{Answer::Fail, Status::NotDetermined, false, true},
             Case{Answer::Refuse, Status::Denied, false, false}}) {
        book.setAuthorizationStatus(Status::NotDetermined);
        book.setAnswer(c.answer);
        const Heard heard = ask();
        EXPECT_TRUE(heard.came);
        EXPECT_EQ(heard.granted, c.granted);
        EXPECT_EQ(!heard.error.empty(), c.error);
        EXPECT_EQ(book.authorizationStatus(), c.status);
    }
    // Once answered, asking again tells the answer without a question.
    const int asked = book.questionsAsked();
    // The status is still Denied from the last row, so this Grant has no effect until the status
    // is set back below.
    book.setAnswer(Answer::Grant);
    EXPECT_FALSE(ask().granted);
    EXPECT_EQ(book.questionsAsked(), asked);

    book.setAuthorizationStatus(Status::NotDetermined);
    EXPECT_TRUE(ask().granted);
    const auto contacts = book.allContacts();
    ASSERT_EQ(contacts.size(), 5u);
    EXPECT_EQ(contacts[0].givenName, "晓雨");
    EXPECT_TRUE(contacts[3].isOrganization);
    EXPECT_TRUE(book.filePath().starts_with(home()));
}

} // namespace
