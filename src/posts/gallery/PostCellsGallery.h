#pragma once

#include "models/posts/Post.h"

#include "models/posts/HNPDynamicCellModel.h"

#include "uikit/screens/KRTableViewController.h"

#include <memory>
#include <string>
#include <vector>

// The rows of circle channels, picture channels, received comments and browse history, filled from
// the community until the lists that host them exist: a circle row per kind of channel (plain, money
// with the trading switch off and on, points), picture tiles in two columns with the praise bar on
// one, comment rows and history rows. Selecting a circle row greys its title as the lists do.
class PostCellsGallery : public KRTableViewController {
public:
    static constexpr const char* kScreenName = "PostCellsGallery";

    PostCellsGallery();

    void viewDidLoad() override;

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::string titleForHeaderInSection(ui::TableView&, long section) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    struct Row {
        std::shared_ptr<ui::TableViewCell> cell;
        double height = 0;
    };
    struct Section {
        std::string title;
        std::vector<Row> rows;
    };

    void load();
    // Builds every section once the three replies are in.
    void build();
    void addCircleSection(const std::string& title, const std::vector<std::shared_ptr<Post>>& posts,
        bool money, bool points, bool trading);
    void addTiles();
    void addComments();
    void addHistory();

    std::vector<std::shared_ptr<Post>> circlePosts_;
    std::vector<base::Json> circleRecords_;
    std::vector<std::shared_ptr<Post>> picturePosts_;
    std::vector<HNPDynamicCellModel> comments_;
    int replies_ = 0;
    std::vector<Section> sections_;
};
