/*
 * Checks the attachments that the sample community serves: those generated from a path alone, and
 * those that sample post 900009 lists. The first test compares generated bytes across two lookups
 * and tries paths that must be refused. The second reads the post from the bundle and resolves its
 * attachments.
 */
#include "standin/SampleAttachments.h"

#include "core/app/AttachmentType.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"

#include "support/VelmoraTest.h"

#include <set>

namespace velmora::test {
namespace {

class SampleAttachmentsTest : public VelmoraTest {};

TEST_F(SampleAttachmentsTest, GeneratedFilesHaveTheirSizeTheSameBytesEachTimeAndAPace)
{
    auto served = standin::generatedAttachment("/attachments/generated/6-summit-timelapse.mp4");
    ASSERT_TRUE(served);
    // The number before the dash sets both values: "6-" gives 6 * 1024 * 1024 = 6291456 bytes and
    // a pace of 6.
    EXPECT_EQ(served->bytes.size(), 6u * 1024 * 1024);
    EXPECT_DOUBLE_EQ(served->pace, 6);
    // The folder is not a real one, so the bytes must come from the path, here without its leading
    // slash.
    EXPECT_EQ(standin::sampleAttachmentBytes("/nowhere", "attachments/generated/6-summit-timelapse.mp4"),
        served->bytes);
    EXPECT_NE(served->bytes.substr(0, 4096), std::string(4096, '\0'));

    // Sizes 0 and 65, a size that is no number, a path that climbs out, one outside generated/ and
    // one without the leading slash.
    for (const char* path : {"/attachments/generated/0-none.zip", "/attachments/generated/65-huge.zip",
             "/attachments/generated/x-name.zip", "/attachments/generated/6-a/../../secret",
             "/attachments/route-notes.pdf", "attachments/generated/6-no-slash.mp4"})
        EXPECT_FALSE(standin::generatedAttachment(path)) << path;
}

// The sample's attachments post carries a file of every kind the files pages group, and each is there.
TEST_F(SampleAttachmentsTest, TheAttachmentsPostCoversEveryKind)
{
    const std::string sample = base::Bundle::main().folder() + "/sample";
    auto text = base::readFile(sample + "/posts/900009.json");
    ASSERT_TRUE(text);
    auto post = base::parseJson(*text);
    ASSERT_TRUE(post && post->is_object());
    std::set<std::string> kinds;
    const std::string content = base::stringValue((*post)["post"], "content");
    for (const auto& attachment : (*post)["attachments"]) {
        const std::string id = base::stringValue(attachment, "id");
        // The closing colon keeps id 12 from matching a tag for 123.
        EXPECT_NE(content.find("[file:" + id + ":"), std::string::npos) << id;
        EXPECT_TRUE(standin::sampleAttachmentBytes(sample + "/files", base::stringValue(attachment, "path")))
            << base::stringValue(attachment, "path");
        kinds.insert(AttachmentType::AttachmentTypeWithAttachmentName(base::stringValue(attachment, "name")).type);
    }
    // Comparing whole sets fails on a missing kind and on an unexpected one; several files of one
    // kind count once.
    EXPECT_EQ(kinds, (std::set<std::string>{"文档", "音乐", "视频", "图片", "压缩文件", "安装包", "其它"}));
}

} // namespace
} // namespace velmora::test
