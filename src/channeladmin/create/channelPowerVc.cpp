/*
 * Puts the wizard's posting-power view on a screen of its own with a done button. The starting
 * power comes in as text and is applied by calling the matching button handler. The final choice
 * is read from the buttons' selected state as the screen goes, so the done button only has to pop.
 */
#include "channeladmin/create/channelPowerVc.h"

#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "gfx/Font.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

channelPowerVc::channelPowerVc(std::weak_ptr<channelPowerVcDelegate> delegate, std::string powerStr)
    : delegate_(std::move(delegate))
    , powerStr_(std::move(powerStr))
{
    hidesBottomBarWhenPushed = true;
}

void channelPowerVc::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    const ui::Size screen = ui::Screen::main().size();
    powerV_ = ChannelPowerView::make();
    // The view starts under the navigation bar.
    powerV_->setFrame(view()->bounds());
    powerV_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // Outside a pager its own steps have nothing to move.
    powerV_->preBtn->setHidden(true);
    powerV_->nextBtn->setHidden(true);
    // Compared by content; a text other than kManagersOnly, even an empty one or kEitherPower,
    // takes the everybody branch.
    if (powerStr_ == kManagersOnly)
        powerV_->pmManBtnClick();
    else
        powerV_->allManBtnClick();
    view()->addSubview(powerV_);
    navigationItem().setTitleView(QuilTools::getNavTitleView(localized("频道权限")));

    auto done = ui::Button::make();
    done->setTitle(localized("完成"));
    done->titleLabel()->setFont(gfx::Font::systemFont(16));
    done->setTitleColor(ui::Color::white(1));
    done->setBackgroundColor(ui::Color::rgb(254, 122, 0));
    // Placed 50 points above the view's lower edge; the flexible top margin keeps it there when
    // the height changes.
    done->setFrame({0, powerV_->frame().height() - 50, screen.width, 50});
    done->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    done->addTarget(ui::TouchUpInside, [this](ui::Control&) { compleBtnClick(); });
    powerV_->addSubview(done);
}

void channelPowerVc::compleBtnClick()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void channelPowerVc::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    auto listener = delegate_.lock();
    // powerV_ is null until viewDidLoad has run, and then there is no choice to report.
    if (!listener || !powerV_)
        return;
    // The managers' button is asked first and so wins if both are selected; with neither selected
    // the answer is kEitherPower.
    if (powerV_->pmManBtn->isSelected())
        listener->selectedChannelPowerWithPm(kManagersOnly);
    else if (powerV_->allManBtn->isSelected())
        listener->selectedChannelPowerWithPm(kEverybody);
    else
        listener->selectedChannelPowerWithPm(kEitherPower);
}
