/*
 * Sets up the screen's title and back item and asks for confirmation before leaving. back() shows
 * a tagged alert with this controller as its delegate, and the answer arrives in
 * clickedButtonAtIndex, which closes the screen through its navigation controller.
 */
#include "composer/public/VoiceIsStuckController.h"

#include "channels/public/Pindao.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/FirstScreen.h"

#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace {

constexpr int kLeaveAlertTag = 100010;

} // namespace

void VoiceIsStuckController::setSelectedPindao(std::shared_ptr<Pindao> pindao)
{
    selectedPindao_ = std::move(pindao);
    // Setting a null channel clears the selection but leaves kindId_ at its last value.
    if (selectedPindao_)
        kindId_ = selectedPindao_->pindaoId;
}

void VoiceIsStuckController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    setTitle(localized("发帖"));
    FirstScreen::showTitle(*this);

    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<VoiceIsStuckController&>(screen).back(); });
}

void VoiceIsStuckController::back()
{
    auto self = std::static_pointer_cast<VoiceIsStuckController>(sharedController());
    // The alert is given a weak pointer, so this reference does not keep the controller alive.
    auto alert = ui::AlertView::make("提示", "返回，即视为放弃上传音频？",
        std::weak_ptr<ui::AlertViewDelegate>(std::static_pointer_cast<ui::AlertViewDelegate>(self)), "取消",
        {"确定"});
    alert->setTag(kLeaveAlertTag);
    alert->show();
}

void VoiceIsStuckController::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Index 0 is the cancel button; the tag keeps answers to other alerts from closing the screen.
    if (alert.tag() != kLeaveAlertTag || buttonIndex == 0)
        return;
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}
