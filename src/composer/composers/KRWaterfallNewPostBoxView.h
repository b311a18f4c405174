#pragma once

#include "composer/public/ComposerViewDelegates.h"
#include "uikit/text/KRKeyboardToolView.h"

#include "ui/Button.h"
#include "ui/TextView.h"

#include <memory>

// The picture composer's 40-point bar over the keyboard: one button that puts the keyboard away.
class KRWaterfallNewPostBoxView : public KRKeyboardToolView {
public:
    static constexpr double kHeight = 40;

    explicit KRWaterfallNewPostBoxView(ui::Rect frame);
    static std::shared_ptr<KRWaterfallNewPostBoxView> make(ui::Rect frame)
    {
        return std::make_shared<KRWaterfallNewPostBoxView>(frame);
    }

    const std::shared_ptr<ui::Button>& keyboardBtn() const { return keyboardBtn_; }
    std::weak_ptr<KRWaterfallNewPostBoxViewDelegate> delegate;
    // The text box the bar serves: typing there when the bar joins a window puts it on the keys.
    std::weak_ptr<ui::TextView> textView;

    void layoutSubviews() override;

protected:
    ui::TextView* ridingTextView() const override;

private:
    std::shared_ptr<ui::Button> keyboardBtn_;
};
