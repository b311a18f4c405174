/*
 * Sets up a member's personal page with a fixed title view in the navigation bar, then lets
 * FirstScreen show the screen's own title and handle leaving.
 */
#include "social/PersonageSlideVC.h"

#include "uikit/screens/FirstScreen.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void PersonageSlideVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));

    // The bar's title is the page's kind, whoever opened it and whatever title it was given.
    const double barHeight = 44;
    // Half of the 100-point width is taken off the middle, so a 375-point view puts it at x 137.5.
    auto titleView
        = std::make_shared<ui::View>(ui::Rect{view()->bounds().width() / 2 - 50, 0, 100, barHeight});
    titleView->setBackgroundColor(ui::Color::clear());
    // With a bar of 44 the label starts at 4.4 and is 33 high.
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0.1 * barHeight, 100, 0.75 * barHeight});
    label->setText(QLLocalizable::localizedString("个人主页"));
    label->setTextAlignment(gfx::TextAlignment::Center);
    // A 414-point screen gets size 18; one of exactly 400 still gets 17.
    label->setFont(gfx::Font::systemFont(ui::Screen::main().bounds().width() > 400 ? 18 : 17));
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    titleView->addSubview(label);
    navigationItem().setTitleView(titleView);

    FirstScreen::showTitle(*this);
}

void PersonageSlideVC::back()
{
    FirstScreen::leave(*this);
}
