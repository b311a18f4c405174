#pragma once

#include "discover/public/TRMMoreSearchResults.h"
#include "discover/public/TRMSearchTopicModel.h"
#include "uikit/screens/KRViewController.h"

#include <memory>
#include <vector>

// Every topic a search found: the shared paging of further results, with topic rows whose titles
// show the searched text in red; a row opens its topic.
class TRMMoreTopicsViewController : public KRViewController,
                                    public TRMMoreSearchResultsOf<TRMSearchTopicModel> {
public:
    // Goes on from the topics the search for `searchStr` found so far.
    TRMMoreTopicsViewController(
        std::string searchStr, std::vector<std::shared_ptr<TRMSearchTopicModel>> topics);

    const std::vector<std::shared_ptr<TRMSearchTopicModel>>& topicsArray() const { return results(); }

    void loadView() override;

private:
    void registerResultCell(ui::TableView& tableView) override;
    double resultHeight(size_t row) override;
    std::shared_ptr<ui::TableViewCell> resultCell(
        ui::TableView& tableView, const ui::IndexPath& indexPath, const std::string& word) override;
    void openResult(const ui::IndexPath& indexPath) override;
};
