/*
 * Builds the mute dialog and turns a tap on a time button into a number of minutes. The
 * constructor just sizes the view to the screen; initPTView then adds the box, the buttons and
 * their handlers, and ends by selecting the first duration. The selection is held as a button in a
 * function-local static rather than in a member, and getMinuteBySelectTag works back from that
 * button's tag to the duration table. OK and close taps change nothing here but go to the
 * delegate, which can ask for the minutes.
 */
#include "postpage/menu/ProhibitTalkView.h"

#include "core/util/QLLocalizable.h"

#include "base/Singleton.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

const ui::Color kRule = ui::Color::rgb(220, 221, 221);
const ui::Color kOrange = ui::Color::rgb(255, 139, 0);

// The chosen time button, shared by every mute dialog of the process.
std::shared_ptr<ui::Button>& chosenTimeButton()
{
    // A strong pointer, so the button and its tag stay readable after its dialog is gone. Null
    // until the first selectTime, and again once the reset registered there has run.
    static std::shared_ptr<ui::Button> chosen;
    return chosen;
}

std::shared_ptr<ui::Label> makeMuteLabel(ui::Rect frame, const std::string& text)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(ui::Color::rgb(50, 55, 62));
    return label;
}

std::shared_ptr<ui::View> makeMuteRule(ui::Rect frame)
{
    auto rule = std::make_shared<ui::View>(frame);
    rule->setBackgroundColor(kRule);
    return rule;
}

} // namespace

// Views are attached after make_shared has returned, so the dialog already has an owner. The
// constructor alone leaves the box and the buttons null.
std::shared_ptr<ProhibitTalkView> ProhibitTalkView::initPTView()
{
    auto dialog = std::make_shared<ProhibitTalkView>();
    dialog->buildViews();
    return dialog;
}

ProhibitTalkView::ProhibitTalkView()
    : ui::View(ui::Screen::main().bounds())
{
}

void ProhibitTalkView::buildViews()
{
    const ui::Size screen = ui::Screen::main().size();
    view = std::make_shared<ui::View>(
        ui::Rect{(screen.width - kBoxWidth) / 2, (screen.height - kBoxHeight) / 2, kBoxWidth, kBoxHeight});
    view->setBackgroundColor(ui::Color::white(1));
    view->setCornerRadius(5);
    view->setClipsToBounds(true);
    addSubview(view);

    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, kBoxWidth, 48});
    header->setBackgroundColor(kRule);
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, kBoxWidth, 48});
    title->setText(QLLocalizable::localizedString("禁言"));
    title->setFont(gfx::Font::systemFont(18));
    title->setTextColor(ui::Color::rgb(126, 138, 155));
    title->setTextAlignment(gfx::TextAlignment::Center);
    header->addSubview(title);
    closeButton_ = ui::Button::make(ui::ButtonType::Custom, {kBoxWidth - 40, 8, 32, 32});
    if (auto image = gfx::Image::named("close.png")) {
        closeButton_->setImage(*image);
        if (auto pressed = gfx::Image::named("close_.png"))
            closeButton_->setImage(*pressed, ui::StateHighlighted);
    } else {
        closeButton_->setTitle("×");
        closeButton_->setTitleColor(ui::Color::rgb(126, 138, 155));
        closeButton_->titleLabel()->setFont(gfx::Font::systemFont(22));
    }
    closeButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickCloseBtn(); });
    header->addSubview(closeButton_);
    view->addSubview(header);

    view->addSubview(makeMuteLabel({10, 58, 70, 20}, localized("用       户")));
    view->addSubview(makeMuteLabel({80, 58, 100, 20}, ""));
    view->addSubview(makeMuteRule({10, 88, 240, 1}));
    view->addSubview(makeMuteLabel({10, 98, 70, 20}, QLLocalizable::localizedString("禁言时间")));

    auto times = std::make_shared<ui::View>(ui::Rect{80, 93, 160, 105});
    for (size_t index = 0; index < kDurations.size(); ++index) {
        // Two columns 80 apart and rows 35 apart: index 3 is column 1, row 1, so its origin is
        // (80, 40); index 4 opens a third row at (0, 75) and ends at 103, inside the container's
        // height of 105.
        const double column = static_cast<double>(index % 2);
        const double row = static_cast<double>(index / 2);
        auto button = ui::Button::make(ui::ButtonType::Custom, {80 * column, 35 * row + 5, 70, 28});
        button->setTag(kFirstTimeTag + static_cast<int>(index));
        button->setTitle(QLLocalizable::localizedString(kDurations[index].title));
        button->setTitleColor(ui::Color::rgb(50, 55, 62));
        button->titleLabel()->setFont(gfx::Font::systemFont(14));
        button->setBorderWidth(1);
        button->setBorderColor(kRule);
        button->setCornerRadius(12);
        button->addTarget(
            ui::TouchUpInside, [this](ui::Control& sender) { selectTime(static_cast<ui::Button&>(sender)); });
        times->addSubview(button);
        timeButtons_[index] = std::move(button);
    }
    view->addSubview(times);
    view->addSubview(makeMuteRule({10, 200, 240, 1}));

    okButton_ = ui::Button::make(ui::ButtonType::Custom, {10, 207, 240, 36});
    okButton_->setTitle(QLLocalizable::localizedString("确定"));
    okButton_->setTitleColor(ui::Color::white(1));
    okButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
    okButton_->setBackgroundColor(kOrange);
    okButton_->setCornerRadius(5);
    okButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickOkBtn(); });
    view->addSubview(okButton_);

    // Has to follow the loop that fills timeButtons_. It also replaces a choice left by an earlier
    // dialog, so a new one starts at 1440 minutes.
    selectTime(*timeButtons_[0]);
}

void ProhibitTalkView::selectTime(ui::Button& button)
{
    auto& chosen = chosenTimeButton();
    // The old button turns grey before the new one turns orange; the other way round, tapping the
    // chosen button again would leave it grey.
    if (chosen)
        chosen->setBorderColor(kRule);
    button.setBorderColor(kOrange);
    chosen = std::static_pointer_cast<ui::Button>(button.sharedView());
    base::registerReset(&chosen, [] { chosenTimeButton().reset(); });
}

int64_t ProhibitTalkView::getMinuteBySelectTag() const
{
    const auto& chosen = chosenTimeButton();
    if (!chosen)
        return kDurations[0].minutes;
    // Tag 102 gives index 2 and so 10080 minutes. selectTime accepts any button, so a tag outside
    // 100 to 104 falls back to the first duration instead of indexing past the table.
    const int index = chosen->tag() - kFirstTimeTag;
    if (index < 0 || index >= static_cast<int>(kDurations.size()))
        return kDurations[0].minutes;
    return kDurations[static_cast<size_t>(index)].minutes;
}

void ProhibitTalkView::clickOkBtn()
{
    // Holds the dialog through the call, as the delegate may drop the last other reference to it.
    // With an expired delegate, or one whose respondsToClickOk is false, the tap does nothing.
    auto keep = sharedView();
    if (auto target = prohibitTalkViewDelegate.lock(); target && target->respondsToClickOk())
        target->clickOk(*this);
}

void ProhibitTalkView::clickCloseBtn()
{
    auto keep = sharedView();
    if (auto target = prohibitTalkViewDelegate.lock(); target && target->respondsToCloseDialog())
        target->closeDialog(*this);
}
