/*
 * Checks the voice clips served for the voice tags in the sample's texts. The first test collects
 * the tags from two sample files, then fetches each clip and works out from its size whether it
 * lasts as long as its tag says. The second asks for ids without a clip and for another format.
 */
#include "StandinTestSupport.h"

#include "base/Files.h"

#include <map>
#include <string>

namespace velmora::test {
namespace {

class SampleVoiceClipsTest : public SampleTest {
protected:
    httplib::Result clip(const std::string& id, const std::string& kind = "amr")
    {
        return client().Get("/10001?action=sns/get_audio_k&id=" + id + "&k=" + kind);
    }
};

// Every voice tag of the sample post with a clip and of the comment list: its clip is an AMR file of
// the tag's whole 20 ms frames, 3 to 20 seconds long; one id is answered with a web page.
TEST_F(SampleVoiceClipsTest, ServesAClipOfEachVoiceTagsLength)
{
    // Keyed by id, so a tag that appears several times is fetched once.
    std::map<std::string, long long> tags;
    for (const char* fixture : {"/posts/900001.json", "/actions/c__user_reply_aware.json"}) {
        const std::string text = base::readFile(folder() + fixture).value_or("");
        ASSERT_FALSE(text.empty()) << fixture;
        for (size_t at = text.find("[yy:"); at != std::string::npos; at = text.find("[yy:", at + 1)) {
            const size_t end = text.find(']', at);
            // Skips the four characters of the opening mark, so [yy:3001:12000] gives 3001:12000.
            // Without a closing bracket the length is 0 and the tag is dropped below.
            const std::string tag = text.substr(at + 4, end == std::string::npos ? 0 : end - at - 4);
            const size_t colon = tag.find(':');
            // Text that merely resembles a tag is left out here, before std::stoll would throw on
            // letters.
            if (end != std::string::npos && colon != std::string::npos
                && tag.find_first_not_of("0123456789:") == std::string::npos)
                tags[tag.substr(0, colon)] = std::stoll(tag.substr(colon + 1));
        }
    }
    ASSERT_EQ(tags.count("3001"), 1u);
    EXPECT_EQ(tags["3001"], 12000);
    int pages = 0;
    for (const auto& [id, milliseconds] : tags) {
        SCOPED_TRACE(id);
        auto served = clip(id);
        ASSERT_TRUE(served);
        ASSERT_EQ(served->status, 200);
        if (served->get_header_value("Content-Type").starts_with("text/html")) {
            ++pages;
            continue;
        }
        EXPECT_EQ(served->get_header_value("Content-Type"), "audio/amr");
        ASSERT_TRUE(served->body.starts_with("#!AMR\n"));
        // Six bytes of header precede frames of 32 bytes, each lasting 20 ms. The 12000 ms of tag
        // 3001 make 600 frames, so a body of 19206 bytes.
        const size_t frames = (served->body.size() - 6) / 32;
        EXPECT_EQ((served->body.size() - 6) % 32, 0u);
        EXPECT_EQ(static_cast<long long>(frames), milliseconds / 20);
        EXPECT_GE(milliseconds, 3000);
        EXPECT_LE(milliseconds, 20000);
    }
    EXPECT_EQ(pages, 1);
}

TEST_F(SampleVoiceClipsTest, LeavesOtherIdsAndKindsAlone)
{
    // The third id decodes to a path leading out of its folder, and it is answered 404 like the
    // unknown, negative and empty ones.
    for (const char* id : {"4", "3002", "..%2F..%2Fmembers", "-1", ""}) {
        SCOPED_TRACE(id);
        auto served = clip(id);
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 404);
    }
    // 3001 has an AMR clip, yet asking for mp3 gives audio/mpeg, so k matters as well as the id.
    auto mp3 = clip("3001", "mp3");
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->get_header_value("Content-Type"), "audio/mpeg");
}

} // namespace
} // namespace velmora::test
