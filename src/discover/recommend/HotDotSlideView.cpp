/*
 * Shows a strip of hot pictures with page dots, fed from an archive file and not straight from the
 * network reply. requestData stores a good reply there; manyImageSetup reads it back, turns it
 * into strip items and sizes the strip, the dots and the table header around it. A tapped picture
 * goes to the delegate as a small Post. The table and header are held weakly and may be unset, in
 * which case only the view itself is sized.
 */
#include "discover/recommend/HotDotSlideView.h"

#include "discover/DiscoverActions.h"

#include "core/net/ApiUrl.h"
#include "core/store/ArchiverAndUnarchiver.h"
#include "core/util/QuilTools.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/Localized.h"
#include "kits/Analytics.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kPlaceholder = wire("频道默认图片.png");

} // namespace

HotDotSlideView::HotDotSlideView(ui::Rect frame)
    : ui::View(frame)
{
}

// The way to build this view: manyImageSetup calls shared_from_this(), which works only once a
// shared_ptr owns the object, so the set-up cannot run in the constructor.
std::shared_ptr<HotDotSlideView> HotDotSlideView::make(ui::Rect frame)
{
    auto view = std::make_shared<HotDotSlideView>(frame);
    view->initSubviews();
    return view;
}

void HotDotSlideView::initSubviews()
{
    const double screenWidth = ui::Screen::main().size().width;
    homeScrollView_ = TBTopic::make({0, 0, frame().width(), screenWidth * kBannerRatio});
    homeScrollView_->showsHorizontalScrollIndicator = false;
    addSubview(homeScrollView_);
    page_ = std::make_shared<ui::PageControl>();
    addSubview(page_);
    // Comes last because it uses both the strip and the page control.
    manyImageSetup();
}

std::string HotDotSlideView::archivePath()
{
    return base::documentsFolder() + "/" + kArchiveFile;
}

void HotDotSlideView::requestData()
{
    ActionRequest::send(
        scope_, discoveractions::FetchHotPictures{}, [this](const ActionResult<base::Json>& result) {
            // A refusal or a failure keeps the last good list.
            if (result.isDone())
                ArchiverAndUnarchiver().archiverPath(archivePath(), result.data(), kArchiveKey);
            manyImageSetup();
        });
}

// Turns the archived reply into the strip's items. A missing or malformed "list" gives an empty
// array, which manyImageSetup treats as nothing to show; entries that are not objects are skipped.
base::Json HotDotSlideView::picturesFromArchive(const base::Json& archived, double stripWidth)
{
    base::Json items = base::Json::array();
    const base::Json* list = base::find(archived, "list");
    if (!list || !list->is_array())
        return items;
    // Pictures are asked for at twice the strip's width and four times that width in height: a
    // strip 320 wide asks for 640 by 1280.
    const int width = static_cast<int>(stripWidth * 2);
    const int height = static_cast<int>(stripWidth * 4);
    for (const auto& item : *list) {
        if (!item.is_object())
            continue;
        const base::Json* url = base::find(item, "url");
        items.push_back(
            {{"pic", ApiUrl::getImageUrlStrFromID(base::longLongValue(item, "img_id"), width, height, 2)},
                {"title", base::stringValue(item, "subject")}, {"isLoc", false},
                {"placeholderImage", kPlaceholder},
                {"postId", base::find(item, "post_id") ? item["post_id"] : base::Json()},
                {"url", url && url->is_string() ? url->get<std::string>() : std::string()}});
    }
    return items;
}

void HotDotSlideView::manyImageSetup()
{
    // Without a network the carousel keeps what it shows.
    if (QuilTools::getNetWorkStates().empty())
        return;
    // A missing or unreadable archive becomes an empty object below, and so an empty list.
    auto archived = base::KeyedArchive::unarchiveObjectWithFile(archivePath(), kArchiveKey);
    homeScrollView_->setTBdelegate(std::static_pointer_cast<HotDotSlideView>(shared_from_this()));
    base::Json items
        = picturesFromArchive(archived.value_or(base::Json::object()), homeScrollView_->frame().width());
    auto table = delegateTab.lock();
    const std::shared_ptr<ui::View> head = headView.lock();
    const double screenWidth = ui::Screen::main().size().width;
    if (!items.empty()) {
        // Taken before the items are moved into the strip; afterwards their size could not be
        // relied on.
        const size_t count = items.size();
        if (head)
            head->setHidden(false);
        setHidden(false);
        homeScrollView_->setPics(std::move(items));
        homeScrollView_->upDate();
        const ui::Rect strip = homeScrollView_->frame();
        if (head) {
            head->setFrame({head->frame().origin, strip.size});
        }
        // Only the size changes. The origin is kept, as the tab may have moved the carousel down
        // below its network bar.
        setFrame({frame().origin, strip.size});
        if (table && head)
            table->setTableHeaderView(head);
        // Each dot gets 12 points, so 5 pictures make a control 60 wide, centred 15 points above
        // the bottom edge.
        page_->setFrame({0, 0, 12.0 * static_cast<double>(count), 20});
        page_->setCenter({bounds().width() / 2, bounds().height() - 15});
        page_->setNumberOfPages(static_cast<long>(count));
    } else {
        // With no pictures the carousel and its header shrink to kEmptyHeight, so no blank banner
        // is left above the rows.
        setFrame({0, 0, screenWidth, kEmptyHeight});
        if (head)
            head->setFrame({0, 0, screenWidth, kEmptyHeight});
        if (table && head)
            table->setTableHeaderView(head);
        setHidden(true);
    }
}

// Only the id and the address are filled in; a listener must not count on other fields of the
// Post.
void HotDotSlideView::didClick(const base::Json& item)
{
    kits::Analytics::shared().event("click_event", {{"name", "RECOMMEND_AD_POSTS"}});
    auto post = std::make_shared<Post>();
    post->postId = base::stringValue(item, "postId");
    post->postUrl = base::stringValue(item, "url");
    if (auto listener = delegate.lock())
        listener->hotDotSlideView(*this, post);
}

void HotDotSlideView::currentPage(int current, unsigned total)
{
    page_->setCurrentPage(current);
    if (auto listener = delegate.lock())
        listener->hotDotSlideViewCurrentPage(*this, current, total);
}
