/*
 * Covers the screen's bounds with one centred line and turns the start of a touch into a call of
 * the stored block. It can be constructed directly or loaded by identifier through the factory.
 */
#include "uikit/feedback/NoNetPlaceHoderView.h"

#include "core/util/QLLocalizable.h"
#include "ui/Factories.h"
#include "ui/Screen.h"
#include "uikit/support/HNPExtension.h"

NoNetPlaceHoderView::NoNetPlaceHoderView()
    : ui::View(ui::Screen::main().bounds())
    , label_(std::make_shared<ui::Label>())
{
    setBackgroundColor(ui::Color::rgb(240, 241, 244));
    label_->setText(QLLocalizable::localizedString("网络有误,请重试"));
    label_->setFont(gfx::Font::systemFont(14));
    label_->setTextColor(ui::Color::white(0.5));
    label_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(label_);
}

void NoNetPlaceHoderView::registerFactory()
{
    ui::Factories::shared().registerView(kIdentifier, [] { return std::make_shared<NoNetPlaceHoderView>(); });
}

std::shared_ptr<NoNetPlaceHoderView> NoNetPlaceHoderView::viewFromXib()
{
    // Registering comes first because the loader gets only the identifier; it is repeated on each
    // call, so callers need no setup.
    registerFactory();
    return std::dynamic_pointer_cast<NoNetPlaceHoderView>(HNPExtension::viewFromXib(kIdentifier));
}

void NoNetPlaceHoderView::setMessage(const std::string& message)
{
    label_->setText(message);
}

void NoNetPlaceHoderView::touchesBegan(const ui::Touch& touch)
{
    ui::View::touchesBegan(touch);
    // A copy: the block may replace itself or drop the view.
    if (auto block = block_)
        block();
}

void NoNetPlaceHoderView::layoutSubviews()
{
    const ui::Rect b = bounds();
    // A strip 40 high around the middle: in a view 600 high it spans 280 to 320.
    label_->setFrame({0, b.height() / 2 - 20, b.width(), 40});
}
