#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Text.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

class SampleMusicTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }
};

// The sample's music channel names its recordings in each listed post's preview: every post has a
// voice tag, one has two, and the list pages ten at a time.
TEST_F(SampleMusicTest, TheMusicChannelListsItsRecordings)
{
    std::vector<std::string> texts;
    for (const char* begin : {"0", "10"}) {
        auto reply
            = client().Get(std::string("/10001?action=lbbs/new_bbs_posts2&id=211&plen=10&begin=") + begin);
        ASSERT_TRUE(reply);
        const base::Json page = base::parseJson(reply->body).value_or(base::Json());
        ASSERT_EQ(base::intValue(page, "ret"), 1) << begin;
        for (const auto& post : page["list"])
            texts.push_back(base::stringValue(post, "content_simple"));
    }
    ASSERT_EQ(texts.size(), 12u);
    long twoTags = 0;
    for (const auto& text : texts) {
        EXPECT_NE(text.find("[yy:"), std::string::npos) << text;
        twoTags += text.find("[yy:", text.find("[yy:") + 1) != std::string::npos;
    }
    EXPECT_EQ(twoTags, 1);
    // Other channels' lists keep the preview only.
    auto other = client().Get("/10001?action=lbbs/new_bbs_posts2&id=101&plen=10&begin=0");
    ASSERT_TRUE(other);
    const base::Json otherReply = base::parseJson(other->body).value_or(base::Json());
    for (const auto& post : otherReply["list"])
        EXPECT_FALSE(base::has(post, "content_simple"));
}

TEST_F(SampleMusicTest, TheAudioAddressServesAnMp3)
{
    auto mp3 = client().Get("/10001?action=sns/get_audio_k&id=9105&k=mp3");
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->status, 200);
    EXPECT_EQ(mp3->get_header_value("Content-Type"), "audio/mpeg");
    ASSERT_GT(mp3->body.size(), 1000u);
    // An MPEG audio frame sync.
    EXPECT_EQ(static_cast<unsigned char>(mp3->body[0]), 0xff);
    EXPECT_EQ(static_cast<unsigned char>(mp3->body[1]) & 0xe0, 0xe0);

    auto bad = client().Get("/10001?action=sns/get_audio_k&id=..%2Fx&k=mp3");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 404);
}

} // namespace
} // namespace velmora::test
