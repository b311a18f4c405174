#pragma once

#include "discover/public/TRMKeywordLabel.h"
#include "models/channels/TRMSearchChannelModel.h"
#include "models/followed/HNPFollowViewCellModel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

// A channel a search found, and the word searched for.
struct FoundChannelRow {
    std::shared_ptr<TRMSearchChannelModel> channel;
    std::string word;
};

// A channel found by a search: its picture, its name (the searched word in red) and its description.
class TRMSearchChannelCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "channelCell";

    explicit TRMSearchChannelCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::shared_ptr<TRMSearchChannelModel>& channel() const { return channel_; }
    // Fills the row; the name is plain until the page sets the word.
    void setChannel(std::shared_ptr<TRMSearchChannelModel> channel);
    // The channel with the word in red where its name holds it (a channel without a name takes the
    // word all the same).
    void configure(const FoundChannelRow& row);
    const std::optional<HNPFollowViewCellModel>& followModel() const { return followModel_; }
    // kept-uncalled: the row from a followed channel's record; the search list fills it from found channels
    void setFollowModel(const HNPFollowViewCellModel& model);

    const std::shared_ptr<TRMKeywordLabel>& pindaoNameLabel() const { return pindaoNameLabel_; }
    const std::shared_ptr<ui::ImageView>& pindaoImageView() const { return pindaoImageView_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    void layoutSubviews() override;

private:
    void initSubviews();
    void showImage(const std::string& imageId);

    std::shared_ptr<TRMSearchChannelModel> channel_;
    std::optional<HNPFollowViewCellModel> followModel_;
    std::shared_ptr<TRMKeywordLabel> pindaoNameLabel_;
    std::shared_ptr<ui::ImageView> pindaoImageView_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::View> lineView_;
};
