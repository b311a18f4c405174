#pragma once

#include "social/personal/PersonageTableVC.h"

#include "models/posts/Post.h"
#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"

#include <memory>
#include <string>

class AddFriendView;

// The topics tab of a personal page: the member's posts, fifteen a page, under the friendship strip;
// the first page is kept in the reply cache. A tap opens the post (or its web address).
class PersonageTopicTableVC : public PersonageTableVC, public PagedRows<std::shared_ptr<Post>> {
public:
    static constexpr const char* kPageLength = "15";

    explicit PersonageTopicTableVC(std::string userId);

    std::string urlCacherStr() const;
    base::Json pageParameters(long begin) const;
    const std::shared_ptr<AddFriendView>& addFriendView() const { return addFriendView_; }

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView&, long) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    Paging paging() override;

    std::shared_ptr<AddFriendView> addFriendView_;
};
