/*
 * Checks that a Json tree comes back from its archive with the same values, types and key order,
 * and that input which is not a complete, valid archive reads as nothing. Round trips go through a
 * file and are compared by a strict recursive helper. Damage is tested on the bytes of a good
 * archive, by cutting and by flipping bits, while malformed payloads are written by hand and
 * wrapped with frame so that the decoder gets as far as their contents.
 */
#include "base/KeyedArchive.h"
#include "base/Files.h"
#include "support/VelmoraTest.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using base::Json;
using base::KeyedArchive;
using velmora::test::VelmoraTest;

class KeyedArchiveTest : public VelmoraTest {
protected:
    // Archives written within a test share this path, so a second write replaces the first. The
    // test of the interrupted write relies on that.
    std::string path() const { return home() + "/archive.bin"; }
};

// Json's == calls 3 and 3.0 equal; archives must not. Signed and unsigned are both integers.
Json::value_t kind(const Json& value)
{
    // Json::parse stores 1 as unsigned while a C++ int is stored as signed, so the parsed part of
    // everyType could differ in kind without differing in value.
    return value.is_number_unsigned() ? Json::value_t::number_integer : value.type();
}

// Walks both trees together and builds a path such as root.nested.a.y for the failure message. A
// failed ASSERT leaves only the current call, so the siblings of a bad node are still compared.
void expectSameTypes(const Json& a, const Json& b, const std::string& where = "root")
{
    ASSERT_EQ(kind(a), kind(b)) << where;
    if (a.is_object()) {
        // The loop below tests only the end of a, so unequal sizes must stop here before ib can
        // run past the end of b.
        ASSERT_EQ(a.size(), b.size()) << where;
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
            EXPECT_EQ(ia.key(), ib.key()) << where << ": key order";
            expectSameTypes(ia.value(), ib.value(), where + "." + ia.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t i = 0; i < a.size(); ++i)
            expectSameTypes(a[i], b[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

Json everyType()
{
    Json value = Json::object();
    value["int"] = 12;
    value["negative"] = -5;
    value["min"] = std::numeric_limits<std::int64_t>::min();
    value["max"] = std::numeric_limits<std::int64_t>::max();
    // This value is above the int64 maximum, so it survives only if unsigned numbers are kept
    // apart from signed ones when written.
    value["huge"] = std::numeric_limits<std::uint64_t>::max();
    value["float"] = 12.5;
    value["whole float"] = 3.0;
    value["tiny"] = -1e-300;
    value["yes"] = true;
    value["no"] = false;
    value["text"] = "中文 text";
    value["empty"] = "";
    // The length is given because the text begins with a zero byte, where a plain C string would
    // end.
    value["data"] = KeyedArchive::data(std::string("\0\x01\xff", 3));
    value["null"] = nullptr;
    value["list"] = Json::array({1, "two", Json::array({3.0}), Json::object()});
    value["nested"] = Json::parse(R"({"z":1,"a":{"y":2,"b":3},"m":[]})");
    return value;
}

TEST_F(KeyedArchiveTest, EveryTypeRoundTripsThroughAFile)
{
    const Json value = everyType();
    ASSERT_TRUE(KeyedArchive::archiveRootObject(value, path()));
    auto back = KeyedArchive::unarchiveObjectWithFile(path());
    ASSERT_TRUE(back);
    expectSameTypes(value, *back);
    EXPECT_TRUE((*back)["int"].is_number_integer());
    EXPECT_TRUE((*back)["whole float"].is_number_float());
    EXPECT_EQ(KeyedArchive::bytes((*back)["data"]), std::string("\0\x01\xff", 3));
    // A text is not data: bytes answers nullopt for it instead of handing out its characters.
    EXPECT_EQ(KeyedArchive::bytes((*back)["text"]), std::nullopt);

    // Scalars stand as roots too.
    for (const Json& root : {Json(3.0), Json(12), Json(nullptr), KeyedArchive::data(""), Json("x")}) {
        // A null root must come back as a filled optional that holds null, because an empty
        // optional means the read failed.
        ASSERT_TRUE(KeyedArchive::archiveRootObject(root, path()));
        auto read = KeyedArchive::unarchiveObjectWithFile(path());
        ASSERT_TRUE(read);
        expectSameTypes(root, *read);
    }
}

TEST_F(KeyedArchiveTest, ReadsOnlyItsRootKey)
{
    ASSERT_TRUE(KeyedArchive::archiveRootObject(Json::array({1, 2}), path(), "posts"));
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(path()), std::nullopt);
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(path(), "posts"), Json::array({1, 2}));
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(home() + "/missing"), std::nullopt);
}

TEST_F(KeyedArchiveTest, TruncatedOrDamagedFilesReadAsNothing)
{
    Json value = Json::parse(R"({"id":7,"title":"hi","tags":["a"],"score":1.5})");
    value["blob"] = KeyedArchive::data("xyz");
    const std::string good = KeyedArchive::encode(value).value();
    ASSERT_TRUE(KeyedArchive::decode(good));

    // Covers each proper prefix, from the empty file up to one byte short of the whole.
    for (std::size_t length = 0; length < good.size(); ++length) {
        ASSERT_TRUE(base::writeFileAtomically(path(), good.substr(0, length)));
        EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(path()), std::nullopt) << "prefix " << length;
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and all eight. Flipping the lowest bit of
        // the h in "hi" gives "ii", which is still a well-formed text, so checks on structure
        // alone would not catch it.
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bad = good;
            bad[i] = static_cast<char>(bad[i] ^ mask);
            EXPECT_EQ(KeyedArchive::decode(bad), std::nullopt) << "byte " << i << " mask " << int(mask);
        }
    }
    EXPECT_EQ(KeyedArchive::decode(good + '\0'), std::nullopt) << "trailing byte";
}

// The prefix is seven bytes: the dictionary tag 9, a count of 1, the key length 4 and the four
// letters of the key.
std::string payloadUnderRoot(const std::string& value)
{
    // {"root": <value>}
    return std::string("\x09\x01\x04root", 7) + value;
}

// The closing check shows that frame itself does not cause the refusals: tag 3 with 0x18, which is
// 24, decodes to 12, as signed integers are stored doubled.
TEST_F(KeyedArchiveTest, HostilePayloadsReadAsNothing)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "\x08\x01"; // an array of one element, again and again
    // This byte is the innermost element. It completes the input, so the nesting is what remains
    // to refuse.
    deep += '\0';

    struct Case {
        const char* what;
        std::string payload;
    };
    // The counts and lengths claim far more than follows: the array announces 2^63 - 1 elements,
    // the data 2^32 - 1 bytes, and the string 16 bytes where five are present. A decoder has to
    // compare them with the remaining input before it allocates or reads.
    const std::vector<Case> cases = {
        {"deep nesting", payloadUnderRoot(deep)},
        {"array count past the input", payloadUnderRoot("\x08\xff\xff\xff\xff\xff\xff\xff\xff\x7f")},
        {"string length past the input", payloadUnderRoot("\x06\x10short")},
        {"data length past the input", payloadUnderRoot("\x07\xff\xff\xff\xff\x0f")},
        {"short float", payloadUnderRoot("\x05\x01\x02")},
        {"varint over 64 bits", payloadUnderRoot("\x03\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f")},
        {"unknown tag", payloadUnderRoot("\x0a")},
        {"repeated key", std::string("\x09\x02\x04root\x00\x04root\x01", 15)},
        {"root not a dictionary", std::string("\x08\x01\x00", 3)},
        {"bytes after the root", payloadUnderRoot(std::string("\x00\x00", 2))},
        {"empty", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyedArchive::decode(KeyedArchive::frame(c.payload)), std::nullopt) << c.what;

    // The framing itself is what the encoder writes.
    EXPECT_EQ(KeyedArchive::decode(KeyedArchive::frame(payloadUnderRoot("\x03\x18"))), Json(12));
}

TEST_F(KeyedArchiveTest, NestingLimitIsTheSameForWritingAndReading)
{
    auto nested = [](int arrays) {
        Json value = 1;
        for (int i = 0; i < arrays; ++i)
            value = Json::array({std::move(value)});
        return value;
    };
    // One array fewer than kMaxDepth is the deepest nesting that encodes, and the decoder must
    // accept it too, or an archive could be written that cannot be read.
    const Json deepest = nested(KeyedArchive::kMaxDepth - 1);
    auto bytes = KeyedArchive::encode(deepest);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(KeyedArchive::decode(*bytes), deepest);

    EXPECT_EQ(KeyedArchive::encode(nested(KeyedArchive::kMaxDepth)), std::nullopt);
    EXPECT_FALSE(KeyedArchive::archiveRootObject(nested(KeyedArchive::kMaxDepth), path()));
    // The refusal has to come before the file is touched. Nothing else in this test writes to the
    // path, so its absence proves that.
    EXPECT_FALSE(base::fileExists(path()));
}

TEST_F(KeyedArchiveTest, InterruptedArchiveKeepsThePreviousOne)
{
    ASSERT_TRUE(KeyedArchive::archiveRootObject(Json("first"), path()));
    // Returning false from the hook makes the atomic write fail partway, standing in for an
    // interruption.
    base::setAtomicWriteHookForTesting([](const std::string&) { return false; });
    EXPECT_FALSE(KeyedArchive::archiveRootObject(Json("second"), path()));
    // The hook stays set until it is replaced, so it is cleared here. The check above is an
    // EXPECT, which lets this line run even after a failure.
    base::setAtomicWriteHookForTesting({});
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(path()), Json("first"));
}

} // namespace
