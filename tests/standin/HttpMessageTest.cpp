#include "standin/HttpMessage.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace standin {
namespace {

TEST(HttpMessageTest, MultipartParsingRefusesMalformedBodies)
{
    const std::string type = "multipart/form-data; boundary=XyZ";
    const std::string good = "--XyZ\r\n"
                             "Content-Disposition: form-data; name=\"a\"\r\n\r\n"
                             "1\r\n"
                             "--XyZ--\r\n";
    struct Case {
        const char* name;
        std::string contentType;
        std::string body;
        // No value means the body is refused, while 0 means a well-formed body that holds no
        // parts.
        std::optional<std::size_t> parts;
    };
    // The closing delimiter with its line end is nine characters, so cutting nine from the good
    // body leaves it ending after the part's content.
    const Case cases[] = {
        {"well formed", type, good, 1},
        {"quoted boundary and preamble", "multipart/form-data; charset=utf-8; boundary=\"XyZ\"",
            "preamble\r\n" + good, 1},
        {"no parts", type, "--XyZ--\r\n", 0},
        {"no boundary parameter", "multipart/form-data", good, std::nullopt},
        {"empty boundary", "multipart/form-data; boundary=", good, std::nullopt},
        {"not multipart", "text/plain; boundary=XyZ", good, std::nullopt},
        {"no delimiter", type, "hello", std::nullopt},
        {"no closing delimiter", type, good.substr(0, good.size() - 9), std::nullopt},
        {"headers never end", type, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"", std::nullopt},
        {"garbage after delimiter", type, "--XyZgarbage", std::nullopt},
        {"empty body", type, "", std::nullopt},
    };
    for (const Case& test : cases) {
        auto parts = parseMultipart(test.body, test.contentType);
        // Compares presence first, so that the sizes are read only when both sides have one.
        ASSERT_EQ(test.parts.has_value(), parts.has_value()) << test.name;
        if (parts) {
            EXPECT_EQ(*test.parts, parts->size()) << test.name;
        }
    }
}

TEST(HttpMessageTest, MultipartHeaderParametersMayBeQuotedEscapedOrBare)
{
    // The first part mixes header case, escapes quotes inside a quoted value and leaves its name
    // bare. The second holds a semicolon inside quotes, which must not split the parameter, and a
    // filename whose quote is never closed, which must not swallow the name or the content. The
    // body ends without a final line break.
    const std::string body = "--b\r\n"
                             "content-disposition: form-data; filename=\"say \\\"hi\\\".txt\"; name=field\r\n"
                             "CONTENT-TYPE:  text/plain \r\n\r\n"
                             "x\r\n"
                             "--b\r\n"
                             "Content-Disposition: form-data; name=\"semi;colon\"; filename=\"\r\n\r\n"
                             "y\r\n"
                             "--b--";
    auto parts = parseMultipart(body, "multipart/form-data;boundary=b");
    ASSERT_TRUE(parts);
    ASSERT_EQ(2u, parts->size());
    EXPECT_EQ("field", (*parts)[0].name);
    EXPECT_EQ("say \"hi\".txt", (*parts)[0].filename);
    EXPECT_EQ("text/plain", (*parts)[0].contentType);
    EXPECT_EQ("x", (*parts)[0].content);
    EXPECT_EQ("semi;colon", (*parts)[1].name);
    EXPECT_EQ("y", (*parts)[1].content);
}

TEST(HttpMessageTest, OddRangeHeadersAskForTheWholeResourceOrNothing)
{
    // An extra digit makes the number about ten times the largest size_t, so parsing it must
    // notice the overflow and not wrap round.
    const std::string huge = std::to_string(std::numeric_limits<std::size_t>::max()) + "0";
    struct Case {
        std::string header;
        std::size_t size;
        ByteRange::Kind kind;
        // Both ends are inclusive: 2 to 4 is three bytes. They are compared for Partial only.
        std::size_t first, last;
    };
    // A suffix longer than the resource is cut to it: the last 100 of 10 bytes are 0 to 9.
    // Malformed, overflowing or multiple ranges fall back to the whole resource. A well-formed
    // range that selects no byte, such as the last 0 bytes or anything of an empty resource, is
    // unsatisfiable.
    const Case cases[] = {
        {"bytes=0-0", 10, ByteRange::Partial, 0, 0},
        {" BYTES=2 - 4 ", 10, ByteRange::Partial, 2, 4},
        {"bytes=-100", 10, ByteRange::Partial, 0, 9},
        {"bytes=5-" + huge, 10, ByteRange::Whole, 0, 0},
        {"bytes=" + huge + "-", 10, ByteRange::Whole, 0, 0},
        {"bytes=0-1,4-5", 10, ByteRange::Whole, 0, 0},
        {"bytes=5-2", 10, ByteRange::Whole, 0, 0},
        {"bytes=a-b", 10, ByteRange::Whole, 0, 0},
        {"bytes=-", 10, ByteRange::Whole, 0, 0},
        {"items=0-1", 10, ByteRange::Whole, 0, 0},
        {"", 10, ByteRange::Whole, 0, 0},
        {"bytes=-0", 10, ByteRange::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, ByteRange::Unsatisfiable, 0, 0},
        {"bytes=-5", 0, ByteRange::Unsatisfiable, 0, 0},
    };
    for (const Case& test : cases) {
        ByteRange range = parseRange(test.header, test.size);
        EXPECT_EQ(test.kind, range.kind) << test.header;
        if (test.kind == ByteRange::Partial) {
            EXPECT_EQ(test.first, range.first) << test.header;
            EXPECT_EQ(test.last, range.last) << test.header;
        }
    }
}

} // namespace
} // namespace standin
