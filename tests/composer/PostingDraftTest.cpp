/*
 * Tests how a long-post draft is written to the user defaults and read back into blocks. Most
 * tests build a block list, save it through PostingTool, then compare either the raw stored keys
 * or a second composer filled from them. The block builders and describe() work as a pair: the
 * builders make small items, and describe() turns a restored list into plain strings that can be
 * compared in one step. All tests share the process-wide UserDefaults, so checks of what was
 * really stored go through reopened() first. The damaged-draft test skips the save and writes the
 * keys by hand.
 */
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"

#include "support/UIDriver.h"

#include "base/Singleton.h"
#include "base/UserDefaults.h"
#include "ui/Screen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace posting_draft {

using base::Json;
using base::UserDefaults;

// Passing nullopt gives a block that never had text, which is distinct from one holding an empty
// string. A save stores both as "", so a nullopt block comes back as "text:" and not "text:-".
std::shared_ptr<PostContentsModel> text(std::optional<std::string> contents)
{
    auto block = std::make_shared<PostContentsModel>();
    block->postContents = std::move(contents);
    return block;
}

gfx::Image picture(double width, double height)
{
    return gfx::Image::solidColor(gfx::Color::rgb(200, 40, 90), {width, height});
}

// ImageData is left unset, so a save has only the image itself to take bytes from. Tests that need
// upload bytes set ImageData themselves.
std::shared_ptr<PostingModel> pictureBlock(
    double width, double height, std::optional<std::string> id = std::nullopt)
{
    auto block = std::make_shared<PostingModel>();
    block->setPostImage(picture(width, height));
    block->ImageID = std::move(id);
    return block;
}

// The file has a name but no upload tag. A draft does not keep files, so "file" showing up in a
// restored list would mean one had been stored.
std::shared_ptr<localAttachment> attachment()
{
    auto file = std::make_shared<localAttachment>();
    file->Name = "报告.pdf";
    return file;
}

// "text:<contents>", "text:-" for none, "picture:<width>x<height>:<tag or ->".
std::vector<std::string> describe(const std::vector<PostingItem>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items) {
        if (const auto* block = std::get_if<std::shared_ptr<PostContentsModel>>(&item)) {
            out.push_back("text:" + (*block)->postContents.value_or("-"));
        } else if (const auto* block = std::get_if<std::shared_ptr<PostingModel>>(&item)) {
            // Sizes are cut to whole numbers, which is exact for the pictures used here. Giving
            // each picture its own size lets a test tell which one came back even when it has no
            // tag.
            const gfx::Size size = (*block)->postImage().size();
            out.push_back("picture:" + std::to_string(static_cast<int>(size.width)) + "x"
                + std::to_string(static_cast<int>(size.height)) + ":" + (*block)->ImageID.value_or("-"));
        } else {
            out.push_back("file");
        }
    }
    return out;
}

// The draft's keys that are stored, sorted.
std::vector<std::string> draftKeys()
{
    std::vector<std::string> keys;
    const Json all = UserDefaults::standard().dictionaryRepresentation();
    for (const auto& entry : all.items()) {
        const std::string& key = entry.key();
        // rfind with position 0 is a starts-with test. It matches malformed keys such as "type01"
        // or "type-1" too, so leftovers of any shape are reported, but an unrelated key in a test
        // must not begin with one of these prefixes.
        if (key == "title" || key == "arraycount" || key.rfind("type", 0) == 0
            || key.rfind("contents", 0) == 0 || key.rfind("imageid", 0) == 0)
            keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Gives tests two views of the defaults: the live instance and one built afresh. defaults() looks
// the instance up on each call, so it stays valid after reopened() has replaced it.
class PostingDraftTest : public UITest {
protected:
    UserDefaults& defaults() { return UserDefaults::standard(); }
    // What the disk holds, as the next start of the client reads it.
    UserDefaults& reopened()
    {
        // Dropping the instance makes the next standard() call build a new one, so values held
        // only in memory would be missing. Take references to the defaults after this call, not
        // before it.
        base::Singleton<UserDefaults>::reset();
        return UserDefaults::standard();
    }

    std::shared_ptr<PostingViewController> readBack()
    {
        auto composer = std::make_shared<PostingViewController>();
        // The flag picks the direction: true fills the composer from the draft, false writes the
        // composer into the draft.
        PostingTool::SaveDraftWithController(*composer, true);
        return composer;
    }
};

TEST_F(PostingDraftTest, ATitleAnEmptyBlockAndAPictureAreSavedAsTheyAre)
{
    auto composer = std::make_shared<PostingViewController>();
    composer->blocks().titlefield()->setText("周末的湖");
    auto uploaded = pictureBlock(64, 48, "[img:512]");
    // Set explicitly so the stored bytes can be compared with exactly these, both under
    // "contents1" and in the restored block.
    uploaded->ImageData = picture(64, 48).jpegData(0.5);
    composer->blocks().items() = {text(std::nullopt), uploaded};
    PostingTool::SaveDraftWithController(*composer, false);

    auto& saved = reopened();
    EXPECT_EQ(saved.stringForKey("title"), "周末的湖");
    EXPECT_EQ(saved.integerForKey("arraycount"), 2);
    EXPECT_EQ(saved.stringForKey("type0"), "TextType");
    EXPECT_EQ(saved.stringForKey("contents0"), "");
    EXPECT_EQ(saved.stringForKey("type1"), "ImageType");
    EXPECT_EQ(saved.dataForKey("contents1"), uploaded->ImageData) << "the bytes the upload sent";
    EXPECT_EQ(saved.stringForKey("imageid1"), "[img:512]");

    auto back = readBack();
    EXPECT_EQ(back->blocks().titlefield()->text(), "周末的湖");
    EXPECT_EQ(describe(back->blocks().items()), (std::vector<std::string>{"text:", "picture:64x48:[img:512]"}));
    const auto& restored = std::get<std::shared_ptr<PostingModel>>(back->blocks().items()[1]);
    EXPECT_EQ(restored->ImageData, uploaded->ImageData);
    ui::Screen::main().setSize({375, 667});
    // The 64x48 picture is scaled to a width of 345, which is 30 less than the 375 wide screen: 48
    // * 345 / 64 = 258.75.
    EXPECT_NEAR(restored->cellHeight, 48.0 * 345 / 64, 1e-3) << "sized like any new picture";
    // Reading leaves the draft in place.
    EXPECT_EQ(describe(readBack()->blocks().items()), describe(back->blocks().items()));
}

// The stored count covers all positions, including those that keep nothing. For text, file, text
// it is 3, with a gap at position 1 that the read passes over. An unfinished upload keeps its
// picture but loses its tag, hence "picture:30x20:-".
TEST_F(PostingDraftTest, FilesPicturesWithoutDataAndUnfinishedUploadsAreNotKept)
{
    const struct Case {
        const char* name;
        std::vector<PostingItem> items;
        long long count;
        std::vector<std::string> restored;
    } cases[] = {
        {"a file between two blocks", {text("上"), attachment(), text("下")}, 3, {"text:上", "text:下"}},
        // Its row uploads it again.
        {"an upload still running", {pictureBlock(30, 20, "imgeId")}, 1, {"picture:30x20:-"}},
        {"an upload never started", {pictureBlock(30, 20)}, 1, {"picture:30x20:-"}},
        {"a picture with nothing to keep", {text("a"), std::make_shared<PostingModel>(), text("b")}, 3,
            {"text:a", "text:b"}},
        {"no blocks", {}, 0, {}},
    };
    // The draft is not cleared between cases, so each save also has to get rid of what the case
    // before it stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostingTool::saveDraftWithTitle("标题", c.items);
        EXPECT_EQ(reopened().integerForKey("arraycount"), c.count);
        EXPECT_EQ(describe(readBack()->blocks().items()), c.restored);
    }
    // A picture without data is no "ImageType" at its position.
    PostingTool::saveDraftWithTitle("", {std::make_shared<PostingModel>()});
    // The position is counted but must have neither key, since a type without its contents would
    // describe a picture that cannot be shown.
    EXPECT_FALSE(defaults().objectForKey("type0"));
    EXPECT_FALSE(defaults().objectForKey("contents0"));
}

// Positions shift when blocks are deleted, so a save that only wrote its own keys would mix two
// drafts. Here the wide picture moves from position 3 to 1, and the file lands on 3, where the old
// picture's type, contents and tag must be gone. Position 4 must be emptied as well.
TEST_F(PostingDraftTest, SavingAgainReplacesEveryPositionOfTheEarlierDraft)
{
    auto red = pictureBlock(40, 40, "[img:1]");
    auto wide = pictureBlock(80, 20, "[img:2]");
    std::vector<PostingItem> items = {text("一"), red, text(""), wide, text("二")};
    PostingTool::saveDraftWithTitle("湖", items);
    // The first picture and its empty block are deleted; a file comes in at the end.
    items.erase(items.begin() + 1, items.begin() + 3);
    items.push_back(attachment());
    PostingTool::saveDraftWithTitle("湖", items);

    auto& saved = reopened();
    EXPECT_EQ(saved.integerForKey("arraycount"), 4);
    EXPECT_EQ(saved.stringForKey("imageid1"), "[img:2]");
    // Compares the decoded size and not the bytes: 80x20 can only be the wide picture, as the red
    // one stored here before was 40x40.
    EXPECT_EQ(gfx::Image::decode(saved.dataForKey("contents1").value_or(""))->size(), (gfx::Size{80, 20}))
        << "the picture now at that position";
    EXPECT_EQ(describe(readBack()->blocks().items()),
        (std::vector<std::string>{"text:一", "picture:80x20:[img:2]", "text:二"}))
        << "the old third block must not come back where the file now stands";
    EXPECT_EQ(draftKeys(),
        (std::vector<std::string>{"arraycount", "contents0", "contents1", "contents2", "imageid1", "title",
            "type0", "type1", "type2"}));

    // A shorter draft after a longer one leaves none of its keys behind.
    PostingTool::saveDraftWithTitle("短", {text("只有一块")});
    EXPECT_EQ(draftKeys(), (std::vector<std::string>{"arraycount", "contents0", "title", "type0"}));
}

TEST_F(PostingDraftTest, RemovingTheDraftLeavesNoKeyOfIt)
{
    PostingTool::saveDraftWithTitle("湖", {text("一"), pictureBlock(10, 10, "[img:3]"), text("二")});
    auto back = readBack();
    // Makes sure there was a full draft to remove; otherwise the checks for missing keys below
    // would pass without proving anything.
    ASSERT_EQ(back->blocks().items().size(), 3u);
    // A key outside the draft's names, to show that removal picks out its own keys and does not
    // clear the whole defaults.
    defaults().setString("other", "kept");
    PostingTool::RemoveAllDraf();
    EXPECT_TRUE(draftKeys().empty());
    EXPECT_TRUE(reopened().dictionaryRepresentation().size() == 1) << "only what is not the draft's stays";
    EXPECT_EQ(defaults().stringForKey("other"), "kept");

    // Nothing to read: an empty title and no blocks.
    auto empty = readBack();
    EXPECT_EQ(empty->blocks().titlefield()->text(), "");
    EXPECT_TRUE(empty->blocks().items().empty());
    // A damaged count removes as well, and at once.
    defaults().setInteger("arraycount", -4);
    // With a count of -4, a removal that looped from 0 up to the count would never reach this key.
    // The check that follows reads the live instance, without reopening.
    defaults().setString("type2", "TextType");
    PostingTool::RemoveAllDraf();
    EXPECT_TRUE(draftKeys().empty());
}

// The count is only an upper bound on positions, and what is stored decides the rest. With a count
// near the largest 64-bit value, walking every position would not finish. In "gaps in order" the
// blocks must follow their numbers, 4 before 30, although "type30" sorts before "type4" as a
// string.
TEST_F(PostingDraftTest, ADamagedDraftReadsWhatCanBeShownAndNothingElse)
{
    // Encoded once and shared by the picture cases, which is why their restored pictures are all
    // 12x8.
    const std::string jpeg = picture(12, 8).jpegData(0.8).value_or("");
    const struct Case {
        const char* name;
        Json values;
        std::string title;
        std::vector<std::string> restored;
    } cases[] = {
        {"no count: the title only", {{"title", "只有标题"}, {"type0", "TextType"}, {"contents0", "a"}},
            "只有标题", {}},
        {"a huge count", {{"arraycount", 9223372036854775807LL}, {"type0", "TextType"}, {"contents0", "a"}},
            "", {"text:a"}},
        {"a count as large as a double goes",
            {{"arraycount", 1e300}, {"type0", "TextType"}, {"contents0", "a"}}, "", {"text:a"}},
        {"a negative count", {{"arraycount", -3}, {"type0", "TextType"}, {"contents0", "a"}}, "", {}},
        {"a count as text", {{"arraycount", "2"}, {"type1", "TextType"}, {"contents1", "b"}}, "", {"text:b"}},
        {"positions beyond the count",
            {{"arraycount", 1}, {"type0", "TextType"}, {"type1", "TextType"}, {"contents1", "stale"}}, "",
            {"text:-"}},
        {"gaps in order",
            {{"arraycount", 40}, {"type30", "TextType"}, {"contents30", "c"}, {"type4", "TextType"},
                {"contents4", "b"}},
            "", {"text:b", "text:c"}},
        {"keys that only look like positions",
            {{"arraycount", 5}, {"type01", "TextType"}, {"type-1", "TextType"}, {"type+1", "TextType"},
                {"type 1", "TextType"}},
            "", {}},
        {"an unknown type, and one that is no text",
            {{"arraycount", 3}, {"type0", "VideoType"}, {"type1", 5}, {"type2", "TextType"},
                {"contents2", "z"}},
            "", {"text:z"}},
        {"a title and contents that are numbers",
            {{"title", 42}, {"arraycount", 1}, {"type0", "TextType"}, {"contents0", 7}}, "42", {"text:7"}},
        {"text contents that are a list", {{"arraycount", 1}, {"type0", "TextType"}, {"contents0", {1, 2}}},
            "", {"text:-"}},
        {"picture data that is text",
            {{"arraycount", 1}, {"type0", "ImageType"}, {"contents0", "/9j/4AAQ"}, {"imageid0", "[img:1]"}},
            "", {}},
        {"no picture data", {{"arraycount", 1}, {"type0", "ImageType"}}, "", {}},
        {"a tag that is no tag", {{"arraycount", 1}, {"type0", "ImageType"}, {"imageid0", "[img:1] or so"}},
            "", {"picture:12x8:-"}},
        {"a tag that is a number", {{"arraycount", 1}, {"type0", "ImageType"}, {"imageid0", 77}}, "",
            {"picture:12x8:-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's keys first, since many cases reuse position 0 and a leftover
        // "contents0" would change their result.
        PostingTool::RemoveAllDraf();
        // Values are stored with the JSON type they have, so a number or list reaches the reader
        // as such. The two cases that expect no picture get no JPEG added below: one already has
        // "contents0", the other has no "imageid0".
        for (const auto& [key, value] : c.values.items())
            defaults().setObject(key, value);
        // Pictures need bytes, which a Json literal cannot carry.
        if (c.values.contains("imageid0") && !c.values.contains("contents0"))
            defaults().setData("contents0", jpeg);
        auto back = readBack();
        EXPECT_EQ(back->blocks().titlefield()->text(), c.title);
        EXPECT_EQ(describe(back->blocks().items()), c.restored);
    }

    // Bytes that do not decode drop their picture and nothing else.
    PostingTool::RemoveAllDraf();
    defaults().setInteger("arraycount", 3);
    defaults().setString("type0", "ImageType");
    // Only the first 20 bytes of the JPEG, so data is present under the key but cannot be decoded.
    // The intact text and picture after it show that reading goes on past the bad position.
    defaults().setData("contents0", jpeg.substr(0, 20));
    defaults().setString("type1", "TextType");
    defaults().setString("contents1", "留下");
    defaults().setString("type2", "ImageType");
    defaults().setData("contents2", jpeg);
    EXPECT_EQ(describe(readBack()->blocks().items()), (std::vector<std::string>{"text:留下", "picture:12x8:-"}));

    // An unknown type is dropped from the defaults once read.
    defaults().setString("type1", "VideoType");
    // The returned composer is ignored; the call is made for what reading does to the stored keys.
    readBack();
    EXPECT_FALSE(defaults().objectForKey("type1"));
}

} // namespace posting_draft
