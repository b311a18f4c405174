/*
 * Runs a table of voice tags through ReplyVoiceFields::fromVoiceTag and compares the three strings
 * it returns with those expected.
 */
#include "composer/replybox/ReplyVoiceFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReplyVoiceFieldsTest, SplitsOnlyAWellFormedVoiceTag)
{
    struct Case {
        std::string tag;
        std::string xid;
        std::string xkind;
        std::string xlen;
    };
    // The third field loses its last two characters: 3200 plus bracket and newline keeps 3200,
    // while 1 plus bracket keeps nothing. A tag with one part too many or too few leaves all three
    // strings empty.
    const std::vector<Case> cases = {
        {"\n[yy:905:3200]\n", "905", "audio", "3200"},
        {"\n[yy:0:0]\n", "0", "audio", "0"},
        // The last two characters go whatever they are.
        {"\n[yy:9:1000", "9", "audio", "10"},
        {"\n[yy:9:1]", "9", "audio", ""},
        {"\n[yy:1:2:3]\n", "", "", ""},
        {"\n[yy:77]\n", "", "", ""},
        {"[yy:905:3200]", "", "", ""},
        {"\n[yy", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto fields = ReplyVoiceFields::fromVoiceTag(c.tag);
        EXPECT_EQ(fields.xid, c.xid);
        EXPECT_EQ(fields.xkind, c.xkind);
        EXPECT_EQ(fields.xlen, c.xlen);
    }
}

} // namespace
