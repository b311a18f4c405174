#pragma once

#include "models/posts/Post.h"
#include "uikit/controls/TBTopic.h"

#include "base/Json.h"
#include "net/RequestScope.h"
#include "ui/PageControl.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include <memory>
#include <string>

class HotDotSlideView;

class HotDotSlideViewDelegate {
public:
    virtual ~HotDotSlideViewDelegate() = default;
    // A picture was tapped: the post to open, with the address to open instead when it has one.
    virtual void hotDotSlideView(HotDotSlideView& /*view*/, const std::shared_ptr<Post>& /*post*/) { }
    virtual void hotDotSlideViewCurrentPage(HotDotSlideView& /*view*/, int /*page*/, unsigned /*total*/) { }
};

// The recommended-posts carousel over the recommend tab's list: pictures of posts or site pages the
// service picks, paging by themselves, with dots. The last good answer is archived so the carousel
// shows at once on the next launch; the carousel sizes the list header it sits in (0.01 high when
// there is nothing to show).
class HotDotSlideView : public ui::View, public TBTopicDelegate {
public:
    static constexpr const char* kArchiveFile = "lantern.txt";
    static constexpr const char* kArchiveKey = "lanternDict";
    static constexpr double kEmptyHeight = 0.01;
    // The pictures' height for the screen's width.
    static constexpr double kBannerRatio = 0.375;

    explicit HotDotSlideView(ui::Rect frame = {});
    static std::shared_ptr<HotDotSlideView> make(ui::Rect frame);

    std::weak_ptr<HotDotSlideViewDelegate> delegate;
    std::weak_ptr<ui::TableView> delegateTab;
    // The table header it sits in (which holds it).
    std::weak_ptr<ui::View> headView;

    const std::shared_ptr<TBTopic>& homeScrollView() const { return homeScrollView_; }
    const std::shared_ptr<ui::PageControl>& page() const { return page_; }

    // Asks the service for the items; every answer rebuilds the carousel from the archive.
    void requestData();
    // Shows what the archive holds (nothing while the network is down).
    void manyImageSetup();
    // The archived reply's items as the picture strip takes them (fuzzing, tests).
    static base::Json picturesFromArchive(const base::Json& archived, double stripWidth);
    static std::string archivePath();

    void didClick(const base::Json& item) override;
    void currentPage(int current, unsigned total) override;

private:
    void initSubviews();

    std::shared_ptr<TBTopic> homeScrollView_;
    std::shared_ptr<ui::PageControl> page_;
    net::RequestScope scope_;
};
