/*
 * Builds the whole panel once in make(), then show() hands it to a window and close() drops both
 * for good. The buttons reach the dialog only through weak pointers and run the caller's blocks,
 * while a tap on a duration just moves the highlight and the remembered button. The minutes are
 * worked out from that button's tag when they are asked for.
 */
#include "uikit/feedback/MuteDialog.h"

#include "uikit/screens/CustomWindow.h"
#include "uikit/support/Tint.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Label.h"

namespace {

const ui::Color kRule = ui::Color::rgb(220, 221, 221);
const ui::Color kText = ui::Color::rgb(50, 55, 62);
constexpr double kPanelWidth = 260;
constexpr double kPanelHeight = 250;

std::shared_ptr<ui::Label> dialogLabel(ui::Rect frame, const std::string& text)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(kText);
    return label;
}

std::shared_ptr<ui::View> dialogRule(ui::Rect frame)
{
    auto rule = std::make_shared<ui::View>(frame);
    rule->setBackgroundColor(kRule);
    return rule;
}

} // namespace

std::shared_ptr<MuteDialog> MuteDialog::make(
    const std::string& name, std::function<void()> onOk, std::function<void()> onClose)
{
    // The constructor is private, which rules out make_shared. Building is a separate step because
    // weak_from_this() yields an empty pointer until a shared_ptr owns the object.
    std::shared_ptr<MuteDialog> dialog(new MuteDialog());
    dialog->onOk_ = std::move(onOk);
    dialog->onClose_ = std::move(onClose);
    dialog->build(name);
    return dialog;
}

MuteDialog::~MuteDialog()
{
    // A shown window is kept by the application: the panel must not outlive its owner on screen.
    close();
}

void MuteDialog::build(const std::string& name)
{
    const ui::Color theme = Tint::themeColorOrDefault();
    const std::weak_ptr<MuteDialog> weak = weak_from_this();
    // Turns a pointer to one of the two block members into a tap handler. The member is read at
    // the tap, not here, and an empty block makes the tap do nothing.
    auto act = [weak](std::function<void()> MuteDialog::*which) {
        return [weak, which](ui::Control&) {
            auto alive = weak.lock();
            if (alive && (*alive).*which) {
                // The block may drop the dialog: keep what runs alive until it returns.
                auto block = (*alive).*which;
                block();
            }
        };
    };

    panel_ = std::make_shared<ui::View>(ui::Rect{0, 0, kPanelWidth, kPanelHeight});
    panel_->setBackgroundColor(ui::Color::white(1));
    panel_->setCornerRadius(5);
    panel_->setClipsToBounds(true);

    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, kPanelWidth, 48});
    bar->setBackgroundColor(theme);
    auto title = std::make_shared<ui::Label>(ui::Rect{10, 0, 210, 48});
    title->setText(QLLocalizable::localizedString("禁言"));
    title->setTextColor(ui::Color::white(1));
    title->setFont(gfx::Font::systemFont(18));
    title->adjustsFontSizeToFitWidth = true;
    bar->addSubview(title);
    // The title ends at 10 + 210 = 220, so the button spans 220 to 252 and leaves 8 before the
    // panel's right edge.
    closeButton_ = ui::Button::make(ui::ButtonType::Custom, {title->frame().maxX(), 8, 32, 32});
    closeButton_->accessibilityIdentifier = "mute-close";
    if (auto image = gfx::Image::named("close.png")) {
        closeButton_->setBackgroundImage(*image);
        if (auto pressed = gfx::Image::named("close_.png"))
            closeButton_->setBackgroundImage(*pressed, ui::StateHighlighted);
    } else {
        // Bundles without the close pictures still need a way out.
        closeButton_->setTitle("×");
        closeButton_->setTitleColor(ui::Color::white(1));
        closeButton_->titleLabel()->setFont(gfx::Font::systemFont(22));
    }
    closeButton_->addTarget(ui::TouchUpInside, act(&MuteDialog::onClose_));
    bar->addSubview(closeButton_);
    panel_->addSubview(bar);

    // From here down each part is placed from the bottom of the one before: caption 48 to 84, rule
    // to 85, durations 90 to 195, second rule 200 to 201, confirm button 206 to 242. That fits the
    // panel height of 250 with 8 to spare, so another row of 35 needs a taller panel.
    auto userCaption = dialogLabel({10, 48, 70, 36}, QLLocalizable::localizedString("用       户"));
    panel_->addSubview(userCaption);
    auto nameLabel = dialogLabel({userCaption->frame().maxX() + 5, 48, 100, 36}, name);
    nameLabel->adjustsFontSizeToFitWidth = true;
    panel_->addSubview(nameLabel);
    auto firstRule = dialogRule({10, userCaption->frame().maxY(), 240, 1});
    panel_->addSubview(firstRule);
    panel_->addSubview(
        dialogLabel({10, firstRule->frame().maxY(), 70, 48}, QLLocalizable::localizedString("禁言时间")));

    // Rounds up for two buttons a row: five durations give (5 + 1) / 2 = 3 rows.
    const double rows = static_cast<double>((kDurations.size() + 1) / 2);
    auto block = std::make_shared<ui::View>(
        ui::Rect{userCaption->frame().maxX() + 5, firstRule->frame().maxY() + 5, 150, 35 * rows});
    for (size_t index = 0; index < kDurations.size(); ++index) {
        // Column is index % 2 and row is index / 2: index 3 lands at x 80, y 40.
        auto button = ui::Button::make(ui::ButtonType::Custom,
            {80.0 * static_cast<double>(index % 2), 35.0 * static_cast<double>(index / 2) + 5, 70, 28});
        button->setBorderWidth(1);
        button->setBorderColor(kRule);
        button->setCornerRadius(12);
        button->setClipsToBounds(true);
        button->titleLabel()->setFont(gfx::Font::systemFont(14));
        button->setTitleColor(kText);
        button->setTitle(QLLocalizable::localizedString(kDurations[index].title));
        // The tag is the link back to kDurations: getMinuteBySelectTag() subtracts the same base,
        // so both must change together.
        button->setTag(kFirstDurationTag + static_cast<int>(index));
        // The dialog owns these buttons, so a strong pointer in the handler would form a cycle and
        // the dialog would never be destroyed.
        button->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
            if (auto alive = weak.lock())
                alive->selectTime(static_cast<ui::Button&>(sender));
        });
        block->addSubview(button);
        durationButtons_[index] = std::move(button);
    }
    panel_->addSubview(block);
    auto secondRule = dialogRule({10, block->frame().maxY() + 5, 240, 1});
    panel_->addSubview(secondRule);

    okButton_ = ui::Button::make(ui::ButtonType::Custom, {10, secondRule->frame().maxY() + 5, 240, 36});
    okButton_->setBackgroundColor(theme);
    okButton_->setTitle(QLLocalizable::localizedString("确定"));
    okButton_->setTitleColor(ui::Color::white(1));
    okButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
    okButton_->setCornerRadius(5);
    okButton_->setClipsToBounds(true);
    okButton_->addTarget(ui::TouchUpInside, act(&MuteDialog::onOk_));
    panel_->addSubview(okButton_);
}

void MuteDialog::show()
{
    // A second call while open changes nothing, and after close() the panel is null, so a closed
    // dialog stays closed.
    if (window_ || !panel_)
        return;
    selectTime(*durationButtons_[0]);
    window_ = std::make_shared<CustomWindow>(panel_);
    window_->show();
}

void MuteDialog::close()
{
    if (!window_)
        return;
    // Emptying the member first makes isOpen() false at once, and a nested close() returns at the
    // check above.
    auto window = std::move(window_);
    window->close();
    window->setVisible(false);
    panel_.reset();
    // With no button remembered, getMinuteBySelectTag() falls back to the first duration, 1440
    // minutes.
    chosenButton_.reset();
}

void MuteDialog::selectTime(ui::Button& button)
{
    // The old border is reset before the new one is set, so tapping the chosen button again leaves
    // it highlighted.
    if (chosenButton_)
        chosenButton_->setBorderColor(kRule);
    button.setBorderColor(Tint::themeColorOrDefault());
    chosenButton_ = std::static_pointer_cast<ui::Button>(button.sharedView());
}

int64_t MuteDialog::getMinuteBySelectTag() const
{
    // Tag 102 gives index 2, hence 10080 minutes. A button passed in with a tag outside the range
    // gets the first duration instead of reading past the array.
    const int index = chosenButton_ ? chosenButton_->tag() - kFirstDurationTag : 0;
    if (index < 0 || index >= static_cast<int>(kDurations.size()))
        return kDurations[0].minutes;
    return kDurations[static_cast<size_t>(index)].minutes;
}
