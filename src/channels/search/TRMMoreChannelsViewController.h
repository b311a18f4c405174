#pragma once

#include "discover/public/TRMMoreSearchResults.h"
#include "models/channels/TRMSearchChannelModel.h"
#include "uikit/screens/KRViewController.h"

#include <memory>
#include <vector>

// Every channel a search found: the shared paging of further results, with channel rows whose names
// show the searched text in red; a row opens its channel.
class TRMMoreChannelsViewController : public KRViewController,
                                      public TRMMoreSearchResultsOf<TRMSearchChannelModel> {
public:
    static constexpr const char* kRoute = "TRMMoreChannelsViewController";

    // The searched text and the channels the search page already holds.
    TRMMoreChannelsViewController(
        std::string searchStr, std::vector<std::shared_ptr<TRMSearchChannelModel>> channels);

    const std::vector<std::shared_ptr<TRMSearchChannelModel>>& channelsArray() const { return results(); }

    void loadView() override;

private:
    void registerResultCell(ui::TableView& tableView) override;
    double resultHeight(size_t row) override;
    std::shared_ptr<ui::TableViewCell> resultCell(
        ui::TableView& tableView, const ui::IndexPath& indexPath, const std::string& word) override;
    void openResult(const ui::IndexPath& indexPath) override;
};
