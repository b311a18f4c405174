/*
 * Opens a pager with three pages of post rows. The first two list the same channel through
 * HotGeneralPindaoTableVC with different fixed row styles; the third, RecommendRows, keeps its own
 * posts and leaves paging to a PageLoader. registerScreens stores just the route, so the pages are
 * built anew when the screen is opened, and they start loading from their own viewDidLoad.
 */
#include "posts/gallery/PostListGallery.h"

#include "core/net/ApiUrl.h"
#include "posts/hot/HotGeneralPindaoTableVC.h"
#include "posts/public/HNPTiebaPostCell.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/Bundle.h"
#include "ui/TableViewController.h"

#include <memory>
#include <vector>

namespace {

// The sample channel whose posts the channel pages list.
constexpr const char* kChannelId = "102";

// The newest posts of the community in the recommend tab's rows.
class RecommendRows : public ui::TableViewController {
public:
    // The loader reaches the posts through three callbacks that count, clear and append. They
    // capture this, so the object must stay where it was built and not be copied or moved.
    RecommendRows()
        : loader_(
            ApiUrl::neInteractionUrlStr(),
            [](long begin) {
                // begin is the row offset of the page being asked for, sent as text like the page
                // length.
                return base::Json{{"app_kind", base::Bundle::main().infoString("app_kind")}, {"day", "30"},
                    {"begin", std::to_string(begin)}, {"plen", std::to_string(PageLoader::kPageLength)},
                    {"need_imgs", "yes"}, {"need_whs", "yes"}};
            },
            "",
            PageLoader::Rows{[this] { return static_cast<long>(posts_.size()); }, [this] { posts_.clear(); },
                [this](const base::Json& item) { posts_.push_back(Post::getListPostByJson(item, 60)); }})
    {
    }

    void viewDidLoad() override
    {
        ui::TableViewController::viewDidLoad();
        auto table = tableView();
        table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
        table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
        table->registerCell(
            "HNPTiebaPostCell", [](const std::string& id) { return std::make_shared<HNPTiebaPostCell>(id); });
        // Attached and started last: rows may be asked for once posts arrive, and the cell type
        // must be registered by then.
        loader_.attach(table);
        loader_.start();
    }

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(posts_.size()); }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override
    {
        // Worked out from the post alone, so no cell is needed to measure a row. at() throws for a
        // row past the posts held.
        return HNPTiebaPostCell::getCellHeightByPost(*posts_.at(static_cast<size_t>(indexPath.row)));
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override
    {
        auto cell = dequeue<HNPTiebaPostCell>(tableView, "HNPTiebaPostCell", indexPath);
        if (cell)
            cell->setPost(posts_.at(static_cast<size_t>(indexPath.row)));
        return cell;
    }

private:
    std::vector<std::shared_ptr<Post>> posts_;
    // Declared after posts_, so it is built after and destroyed before the vector its callbacks
    // use.
    PageLoader loader_;
};

// Passing a style keeps the list from reading the app's setting: 1 gives post-bar rows, 0
// channel-home rows.
std::shared_ptr<ui::ViewController> channelList(long style, const std::string& title)
{
    auto list = std::make_shared<HotGeneralPindaoTableVC>(HotGeneralPindaoTableVC::Params{kChannelId, style});
    list->setTitle(title);
    return list;
}

} // namespace

namespace PostListGallery {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(kScreenName, [](const base::Json&) {
        auto recommend = std::make_shared<RecommendRows>();
        recommend->setTitle("Picked rows");
        auto pager = std::make_shared<PXSlideSegmentController>(PXSlideSegmentParams{
            .viewControllers = {channelList(1, "Forum rows"), channelList(0, "Channel rows"), recommend}});
        pager->setTitle("Post rows");
        return pager;
    });
}

} // namespace PostListGallery
