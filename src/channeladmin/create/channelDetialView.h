/*
 * Declares the card and the interface it reports to. The delegate gets both the tapped button and
 * the card, so one delegate can serve a whole row of cards and still read from the card which kind
 * was chosen.
 */
#pragma once

#include "channeladmin/create/ChannelModel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>

// Declared ahead because the delegate's method names the card before its class is defined.
class channelDetialView;

class channelDetialViewDelegate {
public:
    virtual ~channelDetialViewDelegate() = default;
    virtual void creatBtnClick(ui::Button& button, channelDetialView& card) = 0;
};

// One kind as a card of the picker's card row: picture on the kind's colour, name, description and
// the create button.
class channelDetialView : public ui::View {
public:
    explicit channelDetialView(ui::Rect frame = {});
    static std::shared_ptr<channelDetialView> make();

    const ChannelModel& model() const { return model_; }
    void setModel(const ChannelModel& model);
    int32_t flag() const { return flag_; }
    // Held weakly, so a screen that owns the cards can be their delegate without an ownership
    // cycle.
    void setDelegate(std::weak_ptr<channelDetialViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void creatBtnClick(ui::Button& button);

    const std::shared_ptr<ui::ImageView>& iconImageV() const { return iconImageV_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& channelLabel() const { return channelLabel_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<ui::Button>& creatBtn() const { return creatBtn_; }

    void layoutSubviews() override;

private:
    ChannelModel model_;
    // Copied from the model by setModel; 0 until the first model is set.
    int32_t flag_ = 0;
    std::weak_ptr<channelDetialViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> iconImageV_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> channelLabel_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::Button> creatBtn_;
};
