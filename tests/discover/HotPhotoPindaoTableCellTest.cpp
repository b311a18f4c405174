#include "discover/public/HotPhotoPindaoTableCell.h"

#include "support/UIDriver.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// A post whose pictures are ids 1..count, each 300 points wide.
std::shared_ptr<Post> post(int count, const base::Json& extra = base::Json::object())
{
    base::Json record = {{"post_id", "8"}, {"subject", "标题"}, {"img_list", base::Json::array()},
        {"img_wh", base::Json::object()}};
    for (int id = 1; id <= count; ++id) {
        record["img_list"].push_back(std::to_string(id));
        record["img_wh"]["w" + std::to_string(id)] = 600;
        record["img_wh"]["h" + std::to_string(id)] = 400;
    }
    record.update(extra);
    // Every picture kept: the row, not the list, decides how many show.
    return Post::getPostByJson(record);
}

class HotPhotoPindaoTableCellTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }

    // Stores a picture for id `id` at the asked width, `id` points high, so a picture view tells which
    // address it was loaded from.
    static void storePicture(int id, int askedWidth)
    {
        kits::ImageCache::shared().store(gfx::Image::solidColor(ui::Color::rgb(9, 9, 9), {10, double(id)}),
            ApiUrl::getImageUrlStrFromID(id, askedWidth), false);
    }

    static std::shared_ptr<HotPhotoPindaoTableCell> laidOut(std::shared_ptr<Post> shown, double width)
    {
        auto cell = std::make_shared<HotPhotoPindaoTableCell>(
            ui::TableViewCellStyle::Default, HotPhotoPindaoTableCell::kReuseIdentifier);
        cell->setFrame({0, 0, width, HotPhotoPindaoTableCell::kHeight});
        cell->setDataSource(std::move(shown));
        cell->layoutSubviews();
        return cell;
    }

    // The id each picture view shows, left to right (0 while it shows no stored picture).
    static std::vector<int> shownIds(const HotPhotoPindaoTableCell& cell)
    {
        std::vector<int> ids;
        for (const auto& view : cell.postImages())
            ids.push_back(view->image().isNull() ? 0 : int(view->image().size().height));
        return ids;
    }

    // The picture views that are on the cell.
    static size_t picturesOnCell(const HotPhotoPindaoTableCell& cell)
    {
        size_t count = 0;
        for (const auto& view : cell.subviews())
            if (view->frame().y() == 0 && view->frame().height() == HotPhotoPindaoTableCell::kPictureHeight)
                ++count;
        return count;
    }
};

TEST_F(HotPhotoPindaoTableCellTest, OneOrTwoPicturesAcrossTheTopAskedAtTheirWidth)
{
    struct Case {
        double width;
        int pictures;
        std::vector<gfx::Rect> frames;
        int askedWidth; // 0: no picture asked
    };
    const Case cases[] = {
        {375, 0, {}, 0},
        // One picture: the row's width, not doubled.
        {375, 1, {{0, 0, 375, 160}}, 375},
        {320, 1, {{0, 0, 320, 160}}, 320},
        // Two (of two or five): halves with a 2-point gap, asked at twice their width.
        {375, 2, {{0, 0, 186.5, 160}, {188.5, 0, 186.5, 160}}, 373},
        {375, 5, {{0, 0, 186.5, 160}, {188.5, 0, 186.5, 160}}, 373},
        {320, 5, {{0, 0, 159, 160}, {161, 0, 159, 160}}, 318},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictures) + " at " + std::to_string(c.width));
        kits::ImageCache::shared().clearMemory();
        for (int id = 1; id <= 5; ++id)
            storePicture(id, c.askedWidth);
        auto cell = laidOut(post(c.pictures), c.width);
        std::vector<gfx::Rect> frames;
        for (const auto& view : cell->postImages()) {
            frames.push_back(view->frame());
            EXPECT_EQ(view->superview().get(), static_cast<ui::View*>(cell.get()));
            EXPECT_EQ(view->contentMode(), ui::ContentMode::ScaleAspectFill);
            EXPECT_TRUE(view->clipsToBounds());
        }
        EXPECT_EQ(frames, c.frames);
        const std::vector<int> expected = c.frames.size() == 2 ? std::vector<int>{1, 2}
            : c.frames.size() == 1                             ? std::vector<int>{1}
                                                               : std::vector<int>{};
        EXPECT_EQ(shownIds(*cell), expected);
    }
}

TEST_F(HotPhotoPindaoTableCellTest, TheStripShowsATitleAndTheShortenedCounts)
{
    struct Case {
        const char* name;
        base::Json fields;
        std::string title;
        std::string info;
    };
    const Case cases[] = {
        {"title", {{"praise_num", 12}, {"reply_num", 0}}, "标题", "赞12  评论0"},
        {"content when no title", {{"subject", ""}, {"content", "正文"}}, "正文", "赞0  评论0"},
        // U+FFFC: the face's picture.
        {"content's faces drawn", {{"subject", ""}, {"content", "好看[f001]"}}, "好看\xEF\xBF\xBC", "赞0  评论0"},
        {"stock word when neither", {{"subject", ""}, {"content", ""}}, "天空", "赞0  评论0"},
        {"null title and text", {{"subject", nullptr}, {"content", nullptr}}, "天空", "赞0  评论0"},
        {"ten thousand and more", {{"praise_num", 12345}, {"reply_num", 9999}}, "标题", "赞1.2万  评论9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = laidOut(post(1, c.fields), 375);
        EXPECT_EQ(cell->postTitleLabel()->text(), c.title);
        EXPECT_EQ(cell->postInfo()->text(), c.info);
    }

    auto cell = laidOut(post(2), 375);
    // As high as its letters need, about the same middle.
    EXPECT_EQ(cell->postTitleLabel()->frame().minX(), 5);
    EXPECT_EQ(cell->postTitleLabel()->frame().width(), 267);
    EXPECT_EQ(cell->postTitleLabel()->frame().midY(), 175.5);
    EXPECT_EQ(cell->postTitleBg()->frame(), (gfx::Rect{0, 160, 375, 30}));
    EXPECT_EQ(cell->postInfo()->frame(), (gfx::Rect{272, 170, 95, 13}));
    EXPECT_EQ(cell->postInfo()->textAlignment(), gfx::TextAlignment::Right);
    EXPECT_EQ(cell->postTitleLabel()->numberOfLines(), 1);
    // The texts lie over their strip.
    const auto& subviews = cell->subviews();
    auto at = [&](const std::shared_ptr<ui::View>& view) {
        return std::find(subviews.begin(), subviews.end(), view) - subviews.begin();
    };
    EXPECT_LT(at(cell->postTitleBg()), at(cell->postTitleLabel()));
    EXPECT_LT(at(cell->postTitleLabel()), at(cell->postInfo()));
}

// The counts show whole in every language (once cut to "Com…" in English and "བསམ…" in Tibetan), and
// a long title ends in "…" before them.
TEST_F(HotPhotoPindaoTableCellTest, TheCountsShowWholeAndALongTitleEndsInAnEllipsis)
{
    const base::Json fields
        = {{"subject", "西山环线全记录：路线、照片、轨迹和一段走错路的经历，以及下山以后"},
            {"praise_num", 12345}, {"reply_num", 987}};
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto cell = laidOut(post(1, fields), 375);
        const auto info = cell->postInfo()->drawnText();
        ASSERT_TRUE(info);
        EXPECT_FALSE(info->cut) << info->text;
        const auto title = cell->postTitleLabel()->drawnText();
        ASSERT_TRUE(title);
        EXPECT_TRUE(title->cut);
        EXPECT_TRUE(title->ellipsized);
        EXPECT_LE(cell->postTitleLabel()->frame().maxX(), cell->postInfo()->frame().minX());
        EXPECT_LE(cell->postInfo()->frame().maxX(), 375);
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(HotPhotoPindaoTableCellTest, AReusedRowShowsNoneOfThePreviousPostsPictures)
{
    auto cell = laidOut(post(2), 375);
    cell->layoutSubviews(); // every pass makes the views anew, never adds to them
    ASSERT_EQ(picturesOnCell(*cell), 2u);

    cell->setDataSource(post(1));
    cell->layoutSubviews();
    EXPECT_EQ(cell->postImages().size(), 1u);
    EXPECT_EQ(picturesOnCell(*cell), 1u);

    cell->setDataSource(post(0));
    cell->layoutSubviews();
    EXPECT_TRUE(cell->postImages().empty());
    EXPECT_EQ(picturesOnCell(*cell), 0u);

    cell->setDataSource(nullptr);
    cell->layoutSubviews();
    EXPECT_EQ(cell->postTitleLabel()->text(), "");
    EXPECT_EQ(picturesOnCell(*cell), 0u);
}

} // namespace
