#pragma once

#include "models/channels/Interest.h"

#include "kits/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// One tile of the follow guide: an offered channel's picture, name and description, chosen or not by
// a tap. The choice lives in the border colour alone: the theme colour when chosen, "dcdddd" when not.
class IntreastingView : public ui::View {
public:
    // A tile as the interface file lays it out, with its border and tap set up.
    static std::shared_ptr<IntreastingView> intreastingView();

    // Views only: make tiles with intreastingView(), which also runs setUp (it needs the tile owned).
    explicit IntreastingView(ui::Rect frame = {});

    const Interest& interest() const { return interest_; }
    // Shows the channel; one the service recommends starts chosen.
    void setInterest(const Interest& interest);
    // Toggles the choice.
    void tap();
    // Whether the border is the theme colour.
    bool isChosen() const;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& introLabel() const { return introLabel_; }

    void layoutSubviews() override;

    // The border of a tile that is not chosen.
    static ui::Color unchosenColor();

    // The unchosen border, the picture's rounding and the tap.
    void setUp();

private:
    Interest interest_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> introLabel_;
    kits::ImageLoadToken imageLoad_;
};
