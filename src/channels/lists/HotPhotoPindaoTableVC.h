#pragma once

#include "models/posts/Post.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"

#include <memory>
#include <string>
#include <vector>

// The community's newest posts that carry pictures, across every channel: ten asked at a time, the
// last first page from the reply cache before the network answers, a row tap opening the post. Posts
// left without a picture are never rows, so the offset of the next request counts the posts asked
// for (ten per page received), not the rows.
class HotPhotoPindaoTableVC : public KRTableViewController, public PagedRows<std::shared_ptr<Post>> {
public:
    static constexpr const char* kRoute = "HotPhotoPindaoTableVC";
    static constexpr long kPageLength = 10;
    // Pictures this narrow (in points) or narrower do not make a row.
    static constexpr float kSmallPictureWidth = 60;

    explicit HotPhotoPindaoTableVC(ui::TableViewStyle style = ui::TableViewStyle::Plain);

    long beginCount() const { return beginCount_; }

    // The reply-cache key of the first page.
    static std::string urlCacherStr();
    // The request of the page at `begin`.
    static base::Json parameters(long begin);

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    Paging paging() override;

    long beginCount_ = 0;
};
