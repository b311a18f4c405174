/*
 * Checks the two DES helpers, the encrypted JSON field built on them, and the MD5 and Base64 code.
 * krmsg works on raw bytes and reports failure with an empty optional, whereas HNPUseDes takes and
 * gives Base64 text and returns an empty string when it cannot encrypt. Both read their keys from
 * the bundle's settings, so a test can take the keys away. Fixed known answers anchor the output,
 * and round trips cover lengths around the block and buffer limits.
 */
#include "core/crypto/Base64.h"
#include "core/crypto/DesJsonField.h"
#include "core/crypto/HNPUseDes.h"
#include "core/crypto/MyMD5.h"
#include "core/crypto/krmsg.h"

#include "CoreTest.h"

#include "base/Bundle.h"

#include <random>

namespace velmora::test {
namespace {

using CipherTest = CoreTest;

// Made once with `openssl enc -des-ecb -provider legacy -provider default -nosalt` under the first
// 8 bytes of each configured key, Base64-encoded.
struct KnownAnswer {
    const char* plain;
    // Base64 of the raw bytes, which the test encodes itself before comparing.
    const char* krmsg;
    const char* hnp;
};
// The field test uses the third entry by index, so new entries belong at the end.
const KnownAnswer kKnownAnswers[] = {
    {"", "T3kPqiIUkG0=", "U8mfV8wPbvQ="},
    {"12345678", "P353Al0B1O5PeQ+qIhSQbQ==", "8C5YXcrv0dNTyZ9XzA9u9A=="},
    {R"({"code":"1234","phone":"13800138000","app_kind":"tolvex_10001"})",
        "C/cVE1WAFBN05uiF6IrJAHaY5oz5n7cJJNPtPlK1J2+Sp7tf2oNbjqhs/Fz9kOGNeEDqokxG60PR0cPIbR8cEA==",
        "9/eUda3yvdt0WmhgWkQL0RsRFkfB6M0+y3ep75thXcUzxoTa0TB5C9ePYWfO1QL+obq/gHV+3NUcKTsN93OEQA=="},
    {"付款密码", "rLpNpYtjA0J/srxgpPgMlQ==", "auP13HQRMpHqaavp851Neg=="},
};

TEST_F(CipherTest, BothCiphersMatchTheKnownAnswers)
{
    for (const auto& known : kKnownAnswers) {
        SCOPED_TRACE(known.plain);
        std::optional<std::string> bytes = krmsg().encryptUseDES(known.plain);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(Base64::encode(*bytes), known.krmsg);
        // Decrypts the raw bytes, not the Base64 form; the other cipher below takes its text as it
        // is.
        EXPECT_EQ(krmsg().decryptUseDES(*bytes), known.plain);

        EXPECT_EQ(HNPUseDes::encryptStrUseDES(known.plain), known.hnp);
        EXPECT_EQ(HNPUseDes::decryptStrUseDES(known.hnp), known.plain);
    }
}

// Padding adds at least one byte, so a text that already fills its blocks grows by a whole one: 7
// bytes give 8, but 8 give 16. An empty text still makes one block, which is 12 characters in
// Base64.
TEST_F(CipherTest, OutputIsThePlainLengthRoundedUpToTheNextWholeBlock)
{
    EXPECT_EQ(krmsg().encryptUseDES("")->size(), 8u);
    EXPECT_EQ(Base64::encode(*krmsg().encryptUseDES("")).size(), 12u);
    EXPECT_EQ(krmsg().encryptUseDES("1234567")->size(), 8u);
    EXPECT_EQ(krmsg().encryptUseDES("12345678")->size(), 16u);
}

// With padding 1023 bytes fill exactly 1024, while 1024 would need 1032. The other cipher has the
// same kind of edge at 10240.
TEST_F(CipherTest, KrmsgTakesAtMost1023Bytes)
{
    std::optional<std::string> longest = krmsg().encryptUseDES(std::string(1023, 'a'));
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->size(), 1024u);
    EXPECT_EQ(krmsg().decryptUseDES(*longest), std::string(1023, 'a'));
    EXPECT_FALSE(krmsg().encryptUseDES(std::string(1024, 'a')));

    EXPECT_FALSE(HNPUseDes::encryptStrUseDES(std::string(10239, 'a')).empty());
    EXPECT_EQ(HNPUseDes::encryptStrUseDES(std::string(10240, 'a')), "");
}

TEST_F(CipherTest, DecryptingGivesBackWhatWasEncrypted)
{
    // A fixed seed makes the same texts in every run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string pieces[] = {"a", "Z", "9", "\"", "\\", "密", "码", "😀", " "};
    for (std::size_t target : {1u, 7u, 8u, 9u, 100u, 511u, 1000u, 1023u}) {
        std::string text;
        // Stops before a piece that would pass the target. The text may end up to three bytes
        // short, but a multi-byte character is not cut, which matters because decryption refuses
        // what is not UTF-8.
        while (true) {
            const std::string& piece = pieces[random() % std::size(pieces)];
            if (text.size() + piece.size() > target)
                break;
            text += piece;
        }
        SCOPED_TRACE(text.size());
        std::optional<std::string> bytes = krmsg().encryptUseDES(text);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(krmsg().decryptUseDES(*bytes), text);
        EXPECT_EQ(HNPUseDes::decryptStrUseDES(HNPUseDes::encryptStrUseDES(text)), text);
    }
}

TEST_F(CipherTest, DecryptionRefusesWhatIsNotACipherText)
{
    std::string good = *krmsg().encryptUseDES("12345678");
    std::string badPadding = good;
    // Changing one encrypted byte alters the whole last block after decryption. For this 8-byte
    // text that block holds nothing but padding.
    badPadding.back() ^= 0x5A;
    struct Case {
        const char* name;
        // The last case has 1032 bytes, which is 129 whole blocks, so its length is not refused
        // for being uneven.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not whole blocks", good.substr(0, 7)},
        {"wrong padding", badPadding},
        {"not UTF-8", *krmsg().encryptUseDES("\xff\xfe")},
        {"longer than the buffer", std::string(1032, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(krmsg().decryptUseDES(c.bytes));
    }
    EXPECT_FALSE(HNPUseDes::decryptStrUseDES("not base64 *"));
}

TEST_F(CipherTest, AMissingKeyEncryptsNothing)
{
    // An empty object leaves both ciphers without a key. Each then fails in its own way, and the
    // JSON field fails with them.
    base::Bundle::main().setInfoValue("VelmoraCipher", base::Json::object());
    EXPECT_FALSE(krmsg().encryptUseDES("x"));
    EXPECT_EQ(HNPUseDes::encryptStrUseDES("x"), "");
    EXPECT_FALSE(DesJsonField::parameters(base::Json{{"a", "b"}}));
}

TEST_F(CipherTest, FieldIsTheSerializedRecordEncryptedUnderItsName)
{
    base::Json record = base::Json::object();
    record["code"] = "1234";
    record["phone"] = 13800138000LL; // numbers go as text, as the templates wrote them
    record["app_kind"] = "tolvex_10001";
    // The known answer fixes the order of the keys as well: they are written as inserted, not
    // sorted, and any other order would encrypt differently.
    EXPECT_EQ(DesJsonField::jsonText(record), kKnownAnswers[2].plain);

    std::optional<base::Json> data = DesJsonField::parameters(record);
    ASSERT_TRUE(data);
    // "data" is the name used when none is given; passing DesJsonField::kKey changes the name but
    // not the encrypted text.
    EXPECT_EQ(*data, (base::Json{{"data", kKnownAnswers[2].krmsg}}));
    std::optional<base::Json> key = DesJsonField::parameters(record, DesJsonField::kKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 1u);
    EXPECT_EQ((*key)["key"], kKnownAnswers[2].krmsg);

    // Values are escaped, so a quote cannot end its string early.
    base::Json tricky = base::Json::object();
    tricky["alipay"] = R"(a","money":"9)";
    EXPECT_EQ(DesJsonField::jsonText(tricky), R"({"alipay":"a\",\"money\":\"9"})");

    base::Json tooLong = base::Json::object();
    // Its JSON text is longer than the 1023 bytes krmsg takes, and that refusal must come through
    // as an empty result.
    tooLong["v"] = std::string(1100, 'a');
    EXPECT_FALSE(DesJsonField::text(tooLong));
}

TEST_F(CipherTest, Md5MatchesTheReferenceDigests)
{
    struct Case {
        // A std::string, since one case has a NUL inside and is built with an explicit length of
        // 7.
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"}, {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"}, {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
        {"密码", "a8105204604a0b11e916f3879aae3b0b"},
        {std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72"}, // ends at the first NUL
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MyMD5::md5(c.text), c.digest);
    }
}

// Line feeds are skipped, alone or after a carriage return, but a lone carriage return is an
// error. Missing padding is tolerated: "QUJ" carries 18 bits and gives two bytes, while "Q" has
// too few for one. A character outside the table or misplaced padding empties the whole result,
// not just the part after it.
TEST_F(CipherTest, Base64DecoderFollowsItsTable)
{
    struct Case {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"QQ==", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        {"QUJDREVG", "ABCDEF"},
        {"QUJD\r\nREVG", "ABCDEF"},
        {"QUJD\nREVG\n", "ABCDEF"},
        {"QUJ", "AB"},
        {"Q", ""},
        {"QU*D", ""},
        {"QUJD\rREVG", ""},
        {"QQ===", ""},
        {"QQ==QQ==", ""},
        {"QUJD\xc3\xa9", ""},
        {std::string("QU\0D", 4), ""},
        {"/+8=", "\xff\xef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::decodeString(c.text), c.bytes);
    }
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    EXPECT_EQ(Base64::decodeString(Base64::encode(all)), all);
}

} // namespace
} // namespace velmora::test
