#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// The display shown while the member holds the hold-to-talk button: a microphone, a looping level
// animation, a cancel image and a one-line title. The reply box switches its states.
class GZRecordView : public ui::View {
public:
    GZRecordView();
    static std::shared_ptr<GZRecordView> make();

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ImageView>& animatImageView() const { return animatImageView_; }
    const std::shared_ptr<ui::ImageView>& cancelView() const { return cancelView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

    void layoutSubviews() override;

private:
    void initSubView();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> animatImageView_;
    std::shared_ptr<ui::ImageView> cancelView_;
    std::shared_ptr<ui::Label> titleLabel_;
};
