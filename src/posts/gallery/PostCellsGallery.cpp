/*
 * Fetches three sample lists and turns them into finished cells grouped in sections, which the
 * table callbacks then hand out. load fills the post, record and comment vectors and counts the
 * replies; the third reply triggers build, which calls the add methods in display order and
 * reloads the table. Cells are made up front and kept in sections_ with their heights instead of
 * being dequeued, so asking for a row again returns the same cell. Until build runs the table has
 * no sections.
 */
#include "posts/gallery/PostCellsGallery.h"

#include "posts/gallery/GalleryActions.h"
#include "posts/public/HNPCircleContentCell.h"
#include "posts/public/KRVPriseCell.h"
#include "posts/public/LKDCommentListCell.h"
#include "posts/public/LNVCollectionViewWaterfallCell.h"
#include "posts/public/PVHistoryViewCell.h"
#include "uikit/screens/Rows.h"

#include "core/app/KRAppSetting.h"
#include "core/util/TimeUtil.h"
#include "models/certification/KRVMineOpproveTagModel.h"

#include "base/JsonValue.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <algorithm>

namespace {

// The list actions whose sample replies the gallery shows.
constexpr const char* kCircleAction = "lbbs/hot_bbs_posts2";
constexpr const char* kPictureAction = "lbbs/new_bbs_posts2_img";
constexpr const char* kCommentAction = "c/user_reply_aware";

} // namespace

PostCellsGallery::PostCellsGallery()
    : KRTableViewController(ui::TableViewStyle::Grouped)
{
    setTitle("Post cells");
}

void PostCellsGallery::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    tableView()->setBackgroundColor(gfx::Color::rgb(236, 239, 242));
    load();
}

void PostCellsGallery::load()
{
    using Result = ActionResult<gallery::FetchSampleList::Data>;
    // Copied into the three callbacks, which may finish in any order. The count is not reset, so
    // build runs once in the gallery's life; adding a fourth list means changing the 3.
    auto arrived = [this] {
        if (++replies_ == 3)
            build();
    };
    // A failed list leaves its rows out; the gallery is built once all three have answered.
    ActionRequest::send(
        requestScope(), gallery::FetchSampleList{kCircleAction}, [this, arrived](const Result& result) {
            for (const base::Json& item : result.data()) {
                circlePosts_.push_back(Post::getListPostByJson(item, 60));
                // The raw record is kept beside the post because addCircleSection reads
                // "user_group" from it.
                circleRecords_.push_back(item);
            }
            arrived();
        });
    ActionRequest::send(
        requestScope(), gallery::FetchSampleList{kPictureAction}, [this, arrived](const Result& result) {
            for (const base::Json& item : result.data())
                picturePosts_.push_back(Post::getListPostByJson(item, 60));
            arrived();
        });
    ActionRequest::send(
        requestScope(), gallery::FetchSampleList{kCommentAction}, [this, arrived](const Result& result) {
            for (const base::Json& item : result.data())
                comments_.push_back(HNPDynamicCellModel::modelWithDic(item));
            arrived();
        });
}

void PostCellsGallery::build()
{
    sections_.clear();
    // Rows the reply did not bring are skipped, so with 8 posts {0, 1, 2, 3, 14} gives four. Row
    // 14 is the last of the 15 records asked for.
    auto pick = [this](std::initializer_list<long> rows) {
        std::vector<std::shared_ptr<Post>> picked;
        for (long row : rows)
            if (const auto* post = rowAt(circlePosts_, row))
                picked.push_back(*post);
        return picked;
    };
    addCircleSection("Circle", pick({0, 1, 2, 3, 14}), false, false, false);
    // Posts 5 and 6 come back in the next two sections as the same shared objects, shown by
    // separate cells.
    addCircleSection("Paid circle", pick({5, 6}), true, false, false);
    addCircleSection("Paid circle, trading open", pick({5, 6}), true, false, true);
    addCircleSection("Points circle", pick({6, 5}), false, true, false);
    addTiles();
    addComments();
    addHistory();
    tableView()->reloadData();
}

void PostCellsGallery::addCircleSection(const std::string& title,
    const std::vector<std::shared_ptr<Post>>& posts, bool money, bool points, bool trading)
{
    // The trading switch is the community's; the gallery shows both sides of it.
    const auto kept = KRAppSetting::standardSetting();
    // The app-wide setting is swapped for a changed copy while the cells are filled and measured.
    // Nothing may leave the method before the kept one is put back, or the gallery's switch would
    // stay on for the rest of the app.
    KRAppSetting shown = *kept;
    shown.openPostTradingAuth = trading;
    KRAppSetting::setStandardSetting(std::move(shown));
    Section section{title, {}};
    for (const auto& post : posts) {
        auto cell = std::make_shared<HNPCircleContentCell>();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->setBuyMoneyPostChannel(money);
        cell->setBuyGiftPostChannel(points);
        cell->setPost(post);
        // Finds the raw record by post id, since the section's order differs from the reply's.
        // With duplicate ids the first record wins; with no match the cell gets no tags call.
        const auto record = std::find_if(circleRecords_.begin(), circleRecords_.end(),
            [&post](const base::Json& item) { return base::stringValue(item, "post_id") == post->postId; });
        if (record != circleRecords_.end())
            cell->setOpproveArray(KRVMineOpproveTagModel::modelsWithArray(
                base::find(*record, "user_group") ? *base::find(*record, "user_group") : base::Json()));
        // The height rule takes a single flag for either kind of paid channel, so it must agree
        // with the two flags set on the cell above.
        section.rows.push_back({cell, HNPCircleContentCell::getCellHeightByPost(*post, money || points)});
    }
    KRAppSetting::setStandardSetting(*kept);
    sections_.push_back(std::move(section));
}

// Places the picture tiles by hand inside one table cell, which becomes the only row of its
// section.
void PostCellsGallery::addTiles()
{
    // Two columns as the waterfall page lays them: 5 points of margin and between the columns, 16
    // between tiles; each tile as tall as its first picture at the column's width, plus room for a
    // two-line description.
    const double screenWidth = ui::Screen::main().size().width;
    // On a 320-point screen a column is 152.5 wide: the left tile starts at 5, the right one at
    // 162.5 and ends at 315, leaving the same margin of 5.
    const double column = (screenWidth - 15) * 0.5;
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->contentView()->setBackgroundColor(gfx::Color::rgb(236, 239, 242));
    double bottoms[2] = {22, 22};
    std::shared_ptr<LNVCollectionViewWaterfallCell> barTile;
    for (const auto& post : picturePosts_) {
        // A square stands in when the post has no picture or its size is not known; it also keeps
        // the division by size.width below away from zero.
        gfx::Size size{column, column};
        if (!post->imageList.empty()) {
            const gfx::Size picture = post->getImageWidthAndHeightByImageId(post->imageList.front());
            if (picture.width > 0 && picture.height > 0) {
                size = picture;
                // Limits the shape to 2.5 to 1 either way: 100 x 400 becomes 100 x 250, and 400 x
                // 100 becomes 250 x 100.
                size.height = std::min(size.height, 2.5 * size.width);
                size.width = std::min(size.width, 2.5 * size.height);
            }
        }
        // Whether the description takes two lines: what two lines could show tells.
        const std::string text = gfx::shownForLines(post->content.value_or(""), 2);
        const double measured
            = gfx::measureText(text, gfx::Font::systemFont(13), {(screenWidth - 15) * 0.5, 0}).height;
        if (measured / 14 >= 2)
            size.height += 10;
        // Scales the picture to the column's width, then adds 49.5: 305 x 400 with a one-line
        // description gives 400 * 152.5 / 305 + 49.5 = 249.5.
        const double height = size.height * column / size.width + 49.5;
        // The next tile goes to the shorter column, the left one on a tie. After a first tile of
        // 249.5 the left column stands at 22 + 249.5 + 16 = 287.5, so the second tile goes right.
        const int at = bottoms[0] <= bottoms[1] ? 0 : 1;
        auto tile = std::make_shared<LNVCollectionViewWaterfallCell>(
            ui::Rect{5 + at * (column + 5), bottoms[at], column, height});
        tile->post = post;
        cell->contentView()->addSubview(tile);
        // Laid out at once, so the tile picked for the bar already has its layout when
        // showManagerView runs after the loop.
        tile->layoutIfNeeded();
        if (!barTile && !post->imageList.empty())
            barTile = tile;
        bottoms[at] += height + 16;
    }
    if (barTile)
        barTile->showManagerView();
    // The row is as high as the taller column, counting the 16 points added after its last tile.
    sections_.push_back({"Picture channel", {{cell, std::max(bottoms[0], bottoms[1])}}});
}

void PostCellsGallery::addComments()
{
    Section section{"Comments received", {}};
    for (HNPDynamicCellModel& model : comments_) {
        auto cell = std::make_shared<LKDCommentListCell>();
        cell->setDynamicModel(model);
        cell->setSelectedBackgroundView(nullptr);
        // The model supplies the height, and the cell fits its grey box into it.
        section.rows.push_back({cell, model.cellHeight()});
    }
    sections_.push_back(std::move(section));
    // The praise row as the sample message list shows it, 100 high.
    sections_.push_back({"Likes received", {{std::make_shared<KRVPriseCell>(), 100}}});
}

void PostCellsGallery::addHistory()
{
    // The topics as the post page records them when they are read: title and time of reading.
    Section section{"Reading history", {}};
    // Falls by 5400 a row, so the rows run from newest to oldest and the fourth is 16200 below the
    // first. Fewer than four circle posts give fewer rows.
    long long readAt = 1765650000;
    for (size_t i = 0; i < std::min<size_t>(4, circlePosts_.size()); ++i) {
        auto cell = std::make_shared<PVHistoryViewCell>();
        cell->tipsLabel()->setText(circlePosts_[i]->title.value_or(""));
        cell->timeLabel()->setText(TimeUtil::getFriendlySimpleTime(readAt));
        readAt -= 5400;
        section.rows.push_back({cell, 44});
    }
    sections_.push_back(std::move(section));
}

long PostCellsGallery::numberOfSectionsInTableView(ui::TableView&)
{
    return static_cast<long>(sections_.size());
}

long PostCellsGallery::numberOfRowsInSection(ui::TableView&, long section)
{
    return section < static_cast<long>(sections_.size()) ? static_cast<long>(sections_[section].rows.size())
                                                         : 0;
}

std::shared_ptr<ui::TableViewCell> PostCellsGallery::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    // at() throws for a path outside sections_, so a change to sections_ has to be followed by
    // reloadData, as in build.
    return sections_.at(indexPath.section).rows.at(indexPath.row).cell;
}

std::string PostCellsGallery::titleForHeaderInSection(ui::TableView&, long section)
{
    return section < static_cast<long>(sections_.size()) ? sections_[section].title : std::string();
}

double PostCellsGallery::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return sections_.at(indexPath.section).rows.at(indexPath.row).height;
}
