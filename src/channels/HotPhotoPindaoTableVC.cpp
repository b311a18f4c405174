/*
 * Shows picture posts page by page. A PageLoader sends the parameters built here and returns its
 * results through the callbacks set in ensureLoader, which fill dataList_ with the posts that have
 * images. beginCount_ is the offset of the next request, and dataListMade_ says that the list has
 * been filled or its stored page asked for. Tapping a row tells the audio streamer about the post,
 * then opens it.
 */
#include "channels/HotPhotoPindaoTableVC.h"

#include "audio/public/EWAudioStreamer.h"
#include "discover/public/HotPhotoPindaoTableCell.h"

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
    // The app kind is part of the key, so different kinds keep separate stored pages.
    return ApiUrl::photoTopicsUrlStr() + "#app_kind:" + pictureListAppKind();
}

base::Json HotPhotoPindaoTableVC::parameters(long begin)
{
    return {{"app_kind", pictureListAppKind()}, {"day", "30"}, {"flag", ""}, {"gps_lng", ""}, {"gps_lat", ""},
        {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)}, {"need_flag", "true"},
        {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
}

void HotPhotoPindaoTableVC::ensureLoader()
{
    // Either viewDidLoad or the row count may get here first; whichever does makes the loader, and
    // later calls keep it.
    if (loader_)
        return;
    PageLoader::Rows rows{[this] { return static_cast<long>(dataList_.size()); },
        [this] { dataList_.clear(); }, [this](const base::Json& item) { appendPost(item); }};
    // The offset can't come from the row count, because appendPost drops posts without pictures.
    rows.nextBegin = [this] { return beginCount_; };
    // The first page sets the offset to 10 and the second to 20. If only 7 of the first ten posts
    // were kept, the next request still begins at 10; beginning at 7 would fetch some posts again.
    rows.pageTaken = [this](bool firstPage) {
        dataListMade_ = true;
        // Ten more asked for, however many of them had pictures.
        beginCount_ = (firstPage ? 0 : beginCount_) + kPageLength;
    };
    loader_ = std::make_unique<PageLoader>(
        ApiUrl::photoTopicsUrlStr(), &HotPhotoPindaoTableVC::parameters, urlCacherStr(), std::move(rows));
    loader_->showsNoMoreData = true;
}

void HotPhotoPindaoTableVC::appendPost(const base::Json& item)
{
    // Posts that can't be read or have no images are dropped, so dataList_ holds no null entries
    // and the tap handler can use them directly.
    auto post = Post::getPostByJson(item, kSmallPictureWidth);
    if (post && !post->imageList.empty())
        dataList_.push_back(std::move(post));
}

void HotPhotoPindaoTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    beginCount_ = 0;
    auto table = tableView();
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(kPictureListBackground);
    table->registerClass<HotPhotoPindaoTableCell>(HotPhotoPindaoTableCell::kReuseIdentifier);
    ensureLoader();
    loader_->attach(table);
    loader_->start();
}

long HotPhotoPindaoTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    // The stored first page shows until the network answers.
    if (!dataListMade_) {
        // Raised before the stored page is read: should that make the table ask for its row count
        // again, the test above fails and the page is not read twice.
        dataListMade_ = true;
        ensureLoader();
        loader_->loadCache();
    }
    return static_cast<long>(dataList_.size());
}

double HotPhotoPindaoTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return HotPhotoPindaoTableCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> HotPhotoPindaoTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<HotPhotoPindaoTableCell>(
        tableView.dequeueReusableCell(HotPhotoPindaoTableCell::kReuseIdentifier, indexPath));
    if (!cell)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    const auto row = static_cast<size_t>(indexPath.row);
    // A row beyond the current list gets a null post instead of an out-of-range read.
    cell->setDataSource(row < dataList_.size() ? dataList_[row] : nullptr);
    cell->setBackgroundColor(kPictureListBackground);
    return cell;
}

void HotPhotoPindaoTableVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(dataList_.size()))
        return;
    const auto& post = dataList_[static_cast<size_t>(indexPath.row)];
    auto& streamer = EWAudioStreamer::shareManager();
    streamer.setJumpFromHomePage(true);
    streamer.setPostId(post->postId);
    streamer.setVoiceChannel(true);
    // Nothing the post page changes comes back to this list.
    KRPostJumpTool::intoPage(post->postId, indexPath.row, {}, sharedController(), post->postUrl);
}
