/*
 * Feeds a paged table with posts that carry pictures. viewDidLoad prepares the table and hands it
 * to startPaging; paging() supplies the request, the cache key, the item reader and the offset
 * hooks, and the table callbacks read the result back through rows() and rowAt. The two hooks
 * share beginCount_: pageTaken moves it and nextBegin reports it.
 */
#include "channels/lists/HotPhotoPindaoTableVC.h"

#include "discover/public/HotPhotoPindaoTableCell.h"
#include "uikit/screens/Rows.h"

#include "core/net/ApiUrl.h"
#include "web/routes/KRPostJumpTool.h"

#include "base/Bundle.h"

namespace {

const ui::Color kPictureListBackground = ui::Color::rgb(239, 239, 239);

std::string pictureListAppKind()
{
    return base::Bundle::main().infoString("app_kind");
}

} // namespace

HotPhotoPindaoTableVC::HotPhotoPindaoTableVC(ui::TableViewStyle style)
    : KRTableViewController(style)
{
}

std::string HotPhotoPindaoTableVC::urlCacherStr()
{
    // The part after # only tells stored pages apart; the request itself goes to the plain action
    // and carries app_kind as a parameter.
    return ApiUrl::photoTopicsUrlStr() + "#app_kind:" + pictureListAppKind();
}

base::Json HotPhotoPindaoTableVC::parameters(long begin)
{
    // Offsets and lengths travel as text: once the first page is taken, the next request says
    // begin "10" and plen "10".
    return {{"app_kind", pictureListAppKind()}, {"day", "30"}, {"flag", ""}, {"gps_lng", ""}, {"gps_lat", ""},
        {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)}, {"need_flag", "true"},
        {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
}

HotPhotoPindaoTableVC::Paging HotPhotoPindaoTableVC::paging()
{
    return {.action = ApiUrl::photoTopicsUrlStr(),
        .parameters = &HotPhotoPindaoTableVC::parameters,
        .cacheKey = urlCacherStr(),
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Post>> {
            auto post = Post::getPostByJson(item, kSmallPictureWidth);
            // A post can parse and still have no pictures, so both cases are turned down. If 3 of
            // the first 10 posts fail here, 7 rows are added and the next begin is still 10.
            if (!post || post->imageList.empty())
                return std::nullopt;
            return post;
        },
        .options = {.showsNoMoreData = true},
        .nextBegin = [this] { return beginCount_; },
        // Ten more asked for, however many of them had pictures.
        .pageTaken = [this](bool firstPage) { beginCount_ = (firstPage ? 0 : beginCount_) + kPageLength; }};
}

void HotPhotoPindaoTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    beginCount_ = 0;
    auto table = tableView();
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(kPictureListBackground);
    // cellForRowAtIndexPath dequeues by this identifier, so the class is registered before paging
    // can bring in rows.
    table->registerClass<HotPhotoPindaoTableCell>(HotPhotoPindaoTableCell::kReuseIdentifier);
    startPaging(table);
}

long HotPhotoPindaoTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    // The stored first page shows until the network answers.
    return static_cast<long>(rows().size());
}

double HotPhotoPindaoTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return HotPhotoPindaoTableCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> HotPhotoPindaoTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell
        = dequeue<HotPhotoPindaoTableCell>(tableView, HotPhotoPindaoTableCell::kReuseIdentifier, indexPath);
    if (!cell)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    // rowAt gives null for a row that is not in the list; the cell is then handed a null post.
    const auto* post = rowAt(indexPath.row);
    cell->setDataSource(post ? *post : nullptr);
    cell->setBackgroundColor(kPictureListBackground);
    return cell;
}

void HotPhotoPindaoTableVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const auto* row = rowAt(indexPath.row);
    if (!row)
        return;
    const auto& post = *row;
    // Nothing the post page changes comes back to this list.
    KRPostJumpTool::intoPage(post->postId, indexPath.row, {}, sharedController(), post->postUrl);
}
