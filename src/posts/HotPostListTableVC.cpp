/*
 * Base of the post lists: it loads pages of posts into dataList_, draws them through overridable
 * cell hooks and runs a post's menu. The loader is made by the first row count or by viewDidLoad,
 * whichever comes first; its callbacks fill and clear dataList_, which the table callbacks read
 * through postAt(). A menu tap stores its row in selectedRow_ for the title that comes back later,
 * and the post page reports changed counts or a deletion by index.
 */
#include "posts/HotPostListTableVC.h"

#include "audio/public/EWAudioStreamer.h"
#include "posts/public/KRCollection.h"
#include "posts/public/KRPraise.h"
#include "posts/public/KRTiebaPostCell.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "ui/Application.h"
#include "ui/Window.h"

namespace {

// The width below which a list picture is dropped.
constexpr float kSmallPictureWidth = 60;

} // namespace

HotPostListTableVC::HotPostListTableVC(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

std::shared_ptr<HotPostListTableVC> HotPostListTableVC::self()
{
    return std::static_pointer_cast<HotPostListTableVC>(sharedController());
}

// Repeated calls do nothing. The loader is made here and not in the constructor because action()
// and urlCacherStr() are virtual, and a constructor would not reach a subclass's versions.
void HotPostListTableVC::ensureDataList()
{
    if (loader_)
        return;
    // The callbacks hold a plain `this`, so the loader must not call them once the screen is gone.
    loader_ = std::make_unique<PageLoader>(
        action(), [this](long begin) { return parameters(begin); }, urlCacherStr(),
        PageLoader::Rows{[this] { return static_cast<long>(dataList_.size()); },
            [this] { dataList_.clear(); },
            [this](const base::Json& item) {
                dataList_.push_back(Post::getListPostByJson(item, kSmallPictureWidth));
            }});
    loader_->showsNoMoreData = showsNoMoreData();
}

void HotPostListTableVC::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // Cells are registered and the loader made before it is attached and started, since either
    // step may bring rows to draw.
    registerCells(*table);
    ensureDataList();
    loader_->attach(table);
    loader_->start();
}

long HotPostListTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    // The stored first page shows until the network answers.
    if (!dataListMade_) {
        // Set before loading, so that a row count asked for while the cache loads does not load it
        // again.
        dataListMade_ = true;
        ensureDataList();
        loader_->loadCache();
    }
    return static_cast<long>(dataList_.size());
}

double HotPostListTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto post = postAt(indexPath.row);
    // The loader can empty the list while the table still asks about an old row; such a row gets
    // height 0.
    return post ? rowHeight(*post) : 0;
}

std::shared_ptr<ui::TableViewCell> HotPostListTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto post = postAt(indexPath.row);
    // A row with no post falls back to the base class's cell.
    if (!post)
        return ui::TableViewController::cellForRowAtIndexPath(tableView, indexPath);
    return cellForPost(tableView, post, indexPath.row);
}

void HotPostListTableVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto post = postAt(indexPath.row))
        openPost(post, indexPath.row);
}

void HotPostListTableVC::registerCells(ui::TableView& tableView)
{
    KRPostListCell::registerIn<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier);
}

double HotPostListTableVC::rowHeight(const Post& post) const
{
    return KRTiebaPostCell::getCellHeightByPost(post);
}

std::shared_ptr<ui::TableViewCell> HotPostListTableVC::cellForPost(
    ui::TableView& tableView, const std::shared_ptr<Post>& post, long)
{
    auto cell = std::dynamic_pointer_cast<KRTiebaPostCell>(
        tableView.dequeueReusableCell(KRTiebaPostCell::kReuseIdentifier, {}));
    if (!cell)
        return nullptr;
    cell->setPost(post);
    cell->lineImgView()->setHidden(true);
    return cell;
}

void HotPostListTableVC::markStreamerFromList(const Post& post)
{
    auto& streamer = EWAudioStreamer::shareManager();
    streamer.setJumpFromHomePage(true);
    streamer.setPostId(post.postId);
    streamer.setVoiceChannel(true);
}

// The range is checked before the cast, which would turn -1 into a huge index. The shared pointer
// returned keeps the post alive even if the list is cleared while a caller uses it.
std::shared_ptr<Post> HotPostListTableVC::postAt(long row) const
{
    if (row < 0 || row >= static_cast<long>(dataList_.size()))
        return nullptr;
    return dataList_[static_cast<size_t>(row)];
}

void HotPostListTableVC::clickedManagerBtn(ui::Button& button)
{
    // The button's tag is read as the row and kept until replyManagerView gets the chosen title.
    selectedRow_ = button.tag();
    auto superview = button.superview();
    auto window = ui::Application::shared().keyWindow();
    if (!superview || !window)
        return;
    const ui::Point c = button.center();
    const ui::Point s = superview->convertPointTo({0, 0}, window.get());
    const double h = superview->bounds().height();
    // With the button's centre at (300, 20), a converted origin s of (0, 200) and a superview 100
    // high, the menu's origin is (300 - 0 + 10, 200 - (20 - 200) - 53) = (310, 327).
    const ui::Point origin{c.x - s.x + 10, 2 * h - (c.y - s.y) - 53};
    auto menu = std::make_shared<ReplyManagerView>(
        std::vector<std::string>{QLLocalizable::localizedString("赞"), QLLocalizable::localizedString("收藏"),
            QLLocalizable::localizedString("举报")},
        self(), origin);
    menu->show();
}

// The choice arrives as its localized title, so the texts compared here must stay the same as
// those given to the menu in clickedManagerBtn; a title that matches none does nothing.
void HotPostListTableVC::replyManagerView(ReplyManagerView&, const std::string& selectedButtonTitle)
{
    // Looked up only now, so a row that has left the list since the tap ends here.
    auto post = postAt(selectedRow_);
    if (!post)
        return;
    // Weak, so a pending request does not keep the screen alive; a reply that comes after it is
    // gone shows nothing.
    std::weak_ptr<HotPostListTableVC> weak = self();
    auto shown = [weak](bool, const std::string& msg, const std::optional<KRActError>&) {
        if (auto screen = weak.lock())
            screen->toast(msg);
    };
    if (selectedButtonTitle == QLLocalizable::localizedString("赞")) {
        requestScope().add(
            KRPraise::praiseWithKindId(post->postId, post->uid, BrintUtil::getUdidStr(), 1, shown));
    } else if (selectedButtonTitle == QLLocalizable::localizedString("收藏")) {
        requestScope().add(
            KRCollection::collectionWithKindId(post->postId, post->uid, BrintUtil::getUdidStr(), 1, shown));
    } else if (selectedButtonTitle == QLLocalizable::localizedString("举报")) {
        // Held in a member so that the report object outlives this call; the next report replaces
        // it.
        report_ = std::make_shared<ReportPost>(post->postId, post->uid, "1", self());
        report_->startReport();
    }
}

void HotPostListTableVC::toast(const std::string& text)
{
    Praise::hudShowTextOnly(text, sharedController());
}

// Copies the post page's counts into the list's own post, so the row agrees with the page without
// a new request. An index outside the list is ignored.
void HotPostListTableVC::postViewController(ui::ViewController&, long index, const Post& post)
{
    auto row = postAt(index);
    if (!row)
        return;
    row->readNum = post.readNum;
    row->zan = post.zan;
    row->replyNum = post.replyNum;
    tableView()->reloadData();
}

void HotPostListTableVC::postViewControllerDeleteWithIndex(ui::ViewController&, long index)
{
    if (!postAt(index))
        return;
    // The postAt() check above keeps the iterator in range. Later posts move up by one: after
    // index 2 goes, the post at 3 is at 2, and the reload brings the table in line.
    dataList_.erase(dataList_.begin() + index);
    tableView()->reloadData();
}
