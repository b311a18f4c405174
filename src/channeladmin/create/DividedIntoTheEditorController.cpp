/*
 * Shows one of two revenue-division pages, chosen by the kind number when the view loads. The view
 * hierarchy owns the page; this screen keeps a weak pointer to it. Redistribution is raised at
 * load and lowered when the screen goes, and both times it is set before shouldHinddButton runs.
 */
#include "channeladmin/create/DividedIntoTheEditorController.h"

#include "channeladmin/create/ChannelCreation.h"

#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "ui/Screen.h"

DividedIntoTheEditorController::DividedIntoTheEditorController(int32_t falg)
    : falg_(falg)
{
    hidesBottomBarWhenPushed = true;
}

void DividedIntoTheEditorController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    navigationItem().setTitleView(QuilTools::getNavTitleView(localized("收益分成")));
    const ui::Size screen = ui::Screen::main().size();
    std::shared_ptr<ChannelDivisionPage> page;
    if (falg_ == channelcreation::kPaidMoneyKind) {
        auto money = ChannelDivideMoneyView::make();
        money_ = money;
        page = money;
    } else if (falg_ == channelcreation::kPaidPointsKind) {
        auto points = ChannelDivideView::make();
        points_ = points;
        page = points;
    }
    // Any other kind leaves the grey screen with its title and no page, and both weak pointers
    // stay empty.
    if (!page)
        return;
    // The view starts under the navigation bar.
    page->setFrame({0, 0, screen.width, view()->bounds().height()});
    page->Redistribution = true;
    page->shouldHinddButton();
    view()->addSubview(page);
}

void DividedIntoTheEditorController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    // Only one page is ever made, so at least one of these two pointers is null and the check
    // below skips it.
    for (std::shared_ptr<ChannelDivisionPage> page :
        {std::shared_ptr<ChannelDivisionPage>(DeviMon()), std::shared_ptr<ChannelDivisionPage>(DeviV())})
        if (page) {
            page->Redistribution = false;
            page->shouldHinddButton();
        }
}
