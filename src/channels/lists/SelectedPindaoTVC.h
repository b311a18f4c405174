#pragma once

#include "models/channels/ChannelActions.h"
#include "models/channels/Pindao.h"
#include "uikit/screens/KRTableViewController.h"
#include "web/routes/ChannelsRoutes.h"

#include "base/Json.h"

#include <memory>
#include <string>
#include <vector>

// The composers' channel chooser: the channels the service recommends for the community, then the
// member's followed channels not already listed, with a check mark on the channel chosen so far. A
// composer makes it by route with itself as delegate and the current channel, and pushes it; a tap
// hands the channel to the delegate and pops the chooser. Nothing is cached: the list is built
// anew each time it opens.
class SelectedPindaoTVC : public KRTableViewController {
public:
    // The name it is registered under ("Main" scene): channels::kChannelChooserRoute.
    static constexpr const char* kIdentifier = routes::kChannelChooser;
    static constexpr const char* kCellIdentifier = "Cell";

    explicit SelectedPindaoTVC(
        channels::ChannelChooserParams params = {}, ui::TableViewStyle style = ui::TableViewStyle::Plain);

    const std::shared_ptr<Pindao>& selectedPindao() const { return selectedPindao_; }
    // The rows: recommended channels first, then followed ones.
    const std::vector<std::shared_ptr<Pindao>>& pindaos() const { return pindaos_; }

    void viewDidLoad() override;
    // The recommended channels; the followed ones are asked for once their reply is handled, so the
    // order of the rows is fixed.
    void requestDefaultPindao();
    void requestPindao();
    // Whether `pindaos` holds a channel with the same id text.
    static bool isPindao(const Pindao& pindao, const std::vector<std::shared_ptr<Pindao>>& pindaos);

    // Tests and fuzzing: takes a reply of one of the two lists without sending anything further.
    enum class List { Recommended, Followed };
    void handleReplyForTesting(const base::Json& reply, List list);

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void setSelectedPindao(std::shared_ptr<Pindao> pindao);
    void handleReply(const ActionResult<channelactions::ChannelChoices>& result, List list);
    // Appends the reply's channels (skipping listed ones when `skipListed`); false for a failed reply.
    bool takeList(const ActionResult<channelactions::ChannelChoices>& result, bool skipListed);
    void showFailure(bool nothingToList);

    std::shared_ptr<Pindao> selectedPindao_;
    std::weak_ptr<SelectedPindaoDelegate> delegate_;
    std::vector<std::shared_ptr<Pindao>> pindaos_;
};
