/*
 * Creates the spinner and caption up front but leaves them unplaced until displayWithMode(0)
 * styles them, centres them and starts the animation.
 */
#include "uikit/feedback/KRVLoadingView.h"

#include "core/util/QLLocalizable.h"

KRVLoadingView::KRVLoadingView(ui::Rect frame)
    : ui::View(frame)
    , indicator(std::make_shared<ui::ActivityIndicatorView>())
    , label(std::make_shared<ui::Label>())
{
    setBackgroundColor(ui::Color::white(1));
    addSubview(indicator);
    addSubview(label);
}

void KRVLoadingView::displayWithMode(int mode)
{
    if (mode != 0)
        return;
    // Positions come from the size at this moment, so a view resized later needs another call to
    // be centred again.
    const ui::Size size = bounds().size;
    indicator->setStyle(ui::ActivityIndicatorViewStyle::Gray);
    indicator->sizeToFit();
    // A short view keeps the spinner near its top so the caption still fits.
    indicator->setCenter({size.width / 2, size.height < 60 ? 15.0 : 45.0});
    indicator->startAnimating();

    label->setText(QLLocalizable::localizedString("加载中..."));
    label->setBounds({0, 0, 80, 15});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(ui::Color::white(0.5));
    label->setTextAlignment(gfx::TextAlignment::Center);
    // Hangs 25 below the spinner's centre: at 40 in a short view, 70 otherwise.
    label->setCenter({size.width / 2, indicator->center().y + 25});
}
