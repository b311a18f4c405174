/*
 * Builds the wizard's pages for name, certification label, icon, description and posting power,
 * and sends the create request. The pages share no state directly except one link from the name
 * page to the label page; they meet in the dictionary from channelCreationParams::current(), where
 * each choice is written under its request key. Fields write when editing ends, and the forward
 * handlers write again before the pager moves. A page moves by shifting the content offset of the
 * scroll view it stands in. ChannelSendingPage adds the remaining fields, posts the dictionary
 * and, after a success, runs the pop block.
 */
#include "channeladmin/create/ChannelWizardPages.h"

#include "channeladmin/create/ChannelCreation.h"

#include "core/net/ActionRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/support/UIImageColor.h"
#include "uikit/text/LabelSize.h"

#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

// Side of a colour swatch. Eight of them take 272, so with the 15 margins a row needs a page at
// least 302 wide before any gap is left.
constexpr double kSwatch = 34;

const ui::Color kGreen = ui::Color::rgb(61, 191, 36);
const ui::Color kGrey = ui::Color::rgb(153, 153, 153);
const ui::Color kCaption = ui::Color::rgb(87, 95, 103);
constexpr double kTop = 40;

// The pager's step. Pages must be laid out one screen width apart, or moveForward() and moveBack()
// stop between two of them.
double screenWidth()
{
    return ui::Screen::main().size().width;
}

std::shared_ptr<ui::Label> captionLabel(const std::string& text)
{
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(kCaption);
    return label;
}

std::shared_ptr<ui::TextField> inputField(const std::string& placeholder)
{
    auto field = std::make_shared<ui::TextField>();
    field->setFont(gfx::Font::systemFont(16));
    field->setPlaceholder(placeholder);
    field->setBackgroundColor(ui::Color::white(1));
    field->setBorderWidth(0.5);
    field->setBorderColor(ui::Color::rgb(220, 221, 221));
    field->setCornerRadius(3);
    return field;
}

// A tap on the page outside its fields ends editing there.
void endEditingOnTap(ui::View& page)
{
    // The recognizer belongs to the page, so a strong pointer in its closure would keep the page
    // alive through itself. The make() functions call this once the page has a shared owner, which
    // it doesn't have inside its constructor.
    const std::weak_ptr<ui::View> weak = page.sharedView();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto alive = weak.lock())
            alive->endEditing(true);
    });
    // Lets the touch go on to the buttons and fields under the finger, so that a tap on a step
    // button still counts as a press.
    tap->cancelsTouchesInView = false;
    page.addGestureRecognizer(tap);
}

} // namespace

std::shared_ptr<ui::ScrollView> ChannelWizardPage::GetScrollerView() const
{
    // Looks at the direct parent alone: a page wrapped in another view finds no pager, and its
    // moves then do nothing.
    return std::dynamic_pointer_cast<ui::ScrollView>(superview());
}

void ChannelWizardPage::moveForward()
{
    // Counts from the current offset: on a screen 375 wide, 375 becomes 750. No limit is applied
    // here, so a page calling this needs a neighbour on that side.
    if (auto pager = GetScrollerView())
        pager->setContentOffset({pager->contentOffset().x + screenWidth(), pager->contentOffset().y}, true);
}

void ChannelWizardPage::moveBack()
{
    if (auto pager = GetScrollerView())
        pager->setContentOffset({pager->contentOffset().x - screenWidth(), pager->contentOffset().y}, true);
}

void ChannelWizardPage::toast(const std::string& text)
{
    Praise::hudShowTextOnly(text, sharedView());
}

std::shared_ptr<ui::Button> ChannelWizardPage::stepButton(const std::string& title)
{
    auto button = ui::Button::make();
    button->setTitle(title);
    button->setTitleColor(ui::Color::white(1));
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setBackgroundColor(kGreen);
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    return button;
}

void ChannelWizardPage::setActive(ui::Button& button, bool active)
{
    // Touches are blocked through user interaction, so an inactive button's handler doesn't run on
    // a tap and the page needs no check of its own for that.
    button.setUserInteractionEnabled(active);
    button.setBackgroundColor(active ? kGreen : kGrey);
}

// Completes the shared dictionary, sends it and acts on the verdict. `division` decides just the
// key under which the app kind goes, not its value; `rates` is sent as given.
void ChannelSendingPage::sendCreate(bool division, const std::string& rates, double popDelay)
{
    if (sending_)
        return;
    // A reference to the shared dictionary, not a copy: the fields written below stay in it after
    // a failure and are overwritten by the next attempt.
    base::Json& params = channelCreationParams::current();
    params["uid"] = BrintUtil::getUdidStr();
    params[division ? "app_king" : "app_kind"] = QuilTools::getApp_kind();
    params["rates"] = rates;
    params["audio_id"] = "";
    params["audio_len"] = "";
    params["loc_addr"] = "";
    params["gps_lng"] = "0";
    params["gps_lat"] = "0";
    // The owner can't be set in the constructor, where weak_from_this() is still empty, so the
    // first send does it and a retry finds it in place.
    if (!scope_.hasOwner())
        scope_.setOwner(weak_from_this());
    // Set before the send, so that a reply handled within the call itself couldn't have its reset
    // overwritten by this line.
    sending_ = true;
    ActionRequest::send(scope_, channelcreation::CreateChannel{params},
        [this, popDelay](const ActionResult<ActionNone>& result) {
            const channelcreation::CreateVerdict verdict = channelcreation::createVerdict(result);
            if (!verdict.created) {
                // A refusal reopens the page for sending: the member can correct a choice and tap
                // again, with the dictionary kept as it was.
                sending_ = false;
                BrintUtil::showMsg(verdict.message, verdict.title);
                return;
            }
            // Stays "sending" until the wizard closes: one channel per tap.
            toast(localized("创建频道成功"));
            // The wait leaves the toast time to be read. The closure is guarded by the request
            // scope because it uses this page after the delay, and the pop block is looked up when
            // the delay ends, not when the reply comes.
            base::after(popDelay, scope_.guard([this] {
                if (PopToViewcontrollerBlock)
                    PopToViewcontrollerBlock();
            }));
        });
}

// Name page.

std::shared_ptr<ChannelConfigurationView> ChannelConfigurationView::make()
{
    // The tap recognizer needs a page that is already held by a shared pointer, hence this
    // factory; a page built by its constructor alone lacks the tap that ends editing.
    auto page = std::make_shared<ChannelConfigurationView>();
    endEditingOnTap(*page);
    return page;
}

ChannelConfigurationView::ChannelConfigurationView()
{
    setBackgroundColor(ui::Color::rgb(239, 239, 239));
    channelNameLabel = captionLabel(localized("频道名称"));
    addSubview(channelNameLabel);
    NameFile = inputField(localized("名称不超过12个字"));
    NameFile->accessibilityIdentifier = "channel-name";
    NameFile->addTarget(ui::EditingChanged, [this](ui::Control&) { textChanged(); });
    // Keeps the name when the field loses focus. An empty field writes nothing, so the entry from
    // an earlier edit isn't replaced by an empty one.
    NameFile->addTarget(ui::EditingDidEnd, [this](ui::Control&) {
        if (!NameFile->text().empty())
            writeName();
    });
    addSubview(NameFile);
    NextBt = stepButton(localized("下一步"));
    NextBt->accessibilityIdentifier = "channel-name-next";
    NextBt->addTarget(ui::TouchUpInside, [this](ui::Control&) { TheNextStep(); });
    // The field starts empty, so the button starts inactive; textChanged() wakes it with the first
    // character.
    setActive(*NextBt, false);
    addSubview(NextBt);
}

bool ChannelConfigurationView::certification() const
{
    return channelType_ == channelcreation::kCertificationKind;
}

// Switches the page to the given kind. For the certification kind the field moves right to make
// room for a fixed word before it, and caption and placeholder ask for an identity name instead of
// a channel name.
void ChannelConfigurationView::setChannelType(int32_t type)
{
    channelType_ = type;
    if (!certification()) {
        fieldLeft_ = 15;
        setNeedsLayout();
        return;
    }
    // Made on the first certification type and kept, so setting the type again adds no second
    // label.
    if (!certifyLabel_) {
        certifyLabel_ = std::make_shared<ui::Label>();
        certifyLabel_->setText(channelcreation::kCertificationWord);
        certifyLabel_->accessibilityIdentifier = "certification-word";
        certifyLabel_->setFont(gfx::Font::systemFont(15));
        certifyLabel_->setTextColor(kCaption);
        addSubview(certifyLabel_);
    }
    // The word's left edge, its width and the space after it: the field starts at 75.
    // layoutSubviews() places the word with the same 25 and 30, so these numbers must change
    // together.
    fieldLeft_ = 25 + 30 + 20;
    NameFile->setPlaceholder(localized("在此填写身份名,4个字符以内"));
    channelNameLabel->setText(localized("认证名称"));
    setNeedsLayout();
}

void ChannelConfigurationView::layoutSubviews()
{
    ChannelWizardPage::layoutSubviews();
    const double width = bounds().width();
    channelNameLabel->setFrame({15, kTop, width - 30, 20});
    // On a page 375 wide the field is 345 wide from x 15, or 285 wide from x 75 when the
    // certification word stands before it. The button hangs from the field's lower edge, so it
    // follows a change of height.
    const ui::Rect field{fieldLeft_, kTop + 30, width - fieldLeft_ - 15, 44};
    NameFile->setFrame(field);
    if (certifyLabel_)
        certifyLabel_->setFrame({25, field.y(), 30, field.height()});
    NextBt->setFrame({15, field.maxY() + 40, width - 30, 44});
}

void ChannelConfigurationView::textChanged()
{
    // Looks at emptiness alone, so a name of the wrong length can still be submitted;
    // nameRefusal() judges it on the tap and gives the message to show.
    setActive(*NextBt, !NameFile->text().empty());
}

void ChannelConfigurationView::writeName()
{
    const std::string& text = NameFile->text();
    // For the certification kind the stored name is derived from the typed identity by
    // certificationName(), so the dictionary entry needn't equal the field's text.
    channelCreationParams::current()["name"]
        = certification() ? channelcreation::certificationName(text) : text;
}

// Checks the name, stores it, prepares the label page for the certification kind, then moves on. A
// refusal shows its text and leaves dictionary and pager untouched.
void ChannelConfigurationView::TheNextStep()
{
    const std::string& text = NameFile->text();
    if (auto refusal = channelcreation::nameRefusal(text, certification())) {
        toast(*refusal);
        return;
    }
    // Stored here as well as at the end of editing, so the dictionary holds the checked name
    // whether or not the field has lost focus by now.
    writeName();
    // The link to the label page is weak: when it is unset or the page is gone, the hand-over is
    // skipped and the pager still moves.
    if (certification())
        if (auto label = certifyView.lock()) {
            // The identity is the label's first name.
            label->CertifyFlagBtn->setTitle(text);
            label->nameTextField->setText(text);
            // Called directly so that the preview's width and the forward button match the text
            // just set. The label name itself reaches the dictionary later, from the label page's
            // own handlers. Coming back and going forward again replaces a label edited meanwhile.
            label->textChanged();
        }
    moveForward();
}

// Certification label page.

ChannelCertifyFlagView::ChannelCertifyFlagView()
{
    setBackgroundColor(ui::Color::rgb(239, 239, 239));
    caption_ = captionLabel(localized("认证标签"));
    addSubview(caption_);
    nameTextField = inputField(localized("请输入4字以内的认证名称"));
    nameTextField->accessibilityIdentifier = "channel-label";
    nameTextField->addTarget(ui::EditingChanged, [this](ui::Control&) { textChanged(); });
    nameTextField->addTarget(ui::EditingDidEnd, [this](ui::Control&) {
        if (!nameTextField->text().empty())
            channelCreationParams::current()["label_name"] = nameTextField->text();
    });
    addSubview(nameTextField);
    CertifyFlagBtn = ui::Button::make();
    CertifyFlagBtn->setTitle(localized("无"));
    CertifyFlagBtn->setTitleColor(ui::Color::white(1));
    CertifyFlagBtn->titleLabel()->setFont(gfx::Font::systemFont(12));
    CertifyFlagBtn->setBackgroundColor(kGrey);
    CertifyFlagBtn->setCornerRadius(3);
    CertifyFlagBtn->setClipsToBounds(true);
    // A button serves here merely as a coloured badge showing the label, so it takes no touches.
    CertifyFlagBtn->setUserInteractionEnabled(false);
    addSubview(CertifyFlagBtn);
    for (int i = 0; i < 8; ++i) {
        // Tags run from 151 to 158 in display order. The zero origin is provisional;
        // layoutSubviews() spreads the swatches over the row.
        auto swatch = std::make_shared<ColorTagButton>(ui::Rect{0, 0, kSwatch, kSwatch}, 151 + i);
        // Called by hand because the swatch is made in code, not loaded from a nib.
        swatch->awakeFromNib();
        // The cast holds because this handler is attached to nothing but the ColorTagButton made
        // just above.
        swatch->addTarget(ui::TouchUpInside,
            [this](ui::Control& control) { BtnClick(static_cast<ColorTagButton&>(control)); });
        addSubview(swatch);
        swatches[static_cast<size_t>(i)] = swatch;
    }
    preStepBtn = stepButton(localized("上一步"));
    preStepBtn->setBackgroundColor(kGrey);
    preStepBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { ThePreStep(); });
    addSubview(preStepBtn);
    theNextStepBtn = stepButton(localized("下一步"));
    // This button isn't set inactive here. Until the first edit or swatch tap runs
    // refreshForward(), labelRefusal() in TheNextStep() is the check that applies.
    theNextStepBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { TheNextStep(); });
    addSubview(theNextStepBtn);
}

void ChannelCertifyFlagView::layoutSubviews()
{
    ChannelWizardPage::layoutSubviews();
    const double width = bounds().width();
    // The caption takes its words' width (up to half the page, a longer one shrinking); the preview
    // follows it, at its place when the caption is short.
    caption_->setFrame({15, kTop, 100, 20});
    LabelSize::fitOneLine(*caption_, width / 2 - 15);
    // A caption 60 wide ends at 75, so the preview stays at 120; one 110 wide ends at 125 and
    // moves the preview to 130.
    const double previewX = std::max(120.0, caption_->frame().maxX() + 5);
    CertifyFlagBtn->setFrame({previewX, kTop, CertifyFlagBtn->frame().width(), 20});
    // The first layout finds the preview without a width and sizes it to its title. Later layouts
    // keep the width that the last title change gave it. This comes after the frame is set, since
    // sizePreview() takes over the origin it finds.
    if (CertifyFlagBtn->frame().width() <= 0)
        sizePreview();
    nameTextField->setFrame({15, kTop + 30, width - 30, 44});
    // Spreads the space left by the swatches over the seven gaps: about 10.4 on a page 375 wide,
    // 2.6 on one 320 wide. Below 302 the gap stays 0 instead of making the swatches overlap.
    const double gap = std::max(0.0, (width - 30 - 8 * kSwatch) / 7);
    for (size_t i = 0; i < swatches.size(); ++i)
        swatches[i]->setFrame({15 + static_cast<double>(i) * (kSwatch + gap), kTop + 94, kSwatch, kSwatch});
    // Two equal buttons with 15 at both edges and between them: on a page 375 wide each is 165
    // wide, from 15 to 180 and from 195 to 360. The later pages use the same split.
    const double buttonWidth = (width - 45) / 2;
    preStepBtn->setFrame({15, kTop + 164, buttonWidth, 44});
    theNextStepBtn->setFrame({30 + buttonWidth, kTop + 164, buttonWidth, 44});
}

void ChannelCertifyFlagView::sizePreview()
{
    CertifyFlagBtn->sizeToFit();
    const ui::Rect fitted = CertifyFlagBtn->frame();
    // Adds 10 for side padding and forces the height back to 20, since fitting to the title sets
    // both dimensions.
    CertifyFlagBtn->setFrame({fitted.x(), fitted.y(), fitted.width() + 10, 20});
}

void ChannelCertifyFlagView::refreshForward()
{
    // Both halves of the label are needed, text and swatch, in either order; each handler that
    // changes one calls this.
    setActive(*theNextStepBtn, !nameTextField->text().empty() && preBtn);
}

void ChannelCertifyFlagView::textChanged()
{
    // An empty field leaves the badge's last title standing, yet the refresh below still runs and
    // puts the forward button to sleep.
    if (!nameTextField->text().empty()) {
        CertifyFlagBtn->setTitle(nameTextField->text());
        sizePreview();
    }
    refreshForward();
}

void ChannelCertifyFlagView::BtnClick(ColorTagButton& swatch)
{
    // Ends editing first, so that the field's end-of-editing handler stores the typed label before
    // the colour is handled.
    endEditing(true);
    // The old swatch is cleared before the new one is marked. In the reverse order, tapping the
    // chosen swatch again would leave it unmarked while preBtn still pointed to it.
    if (preBtn)
        preBtn->setSelected(false);
    preBtn = std::static_pointer_cast<ColorTagButton>(swatch.sharedView());
    preBtn->setSelected(true);
    // The request gets labelColor()'s form of the swatch's colour string, while the preview below
    // parses the raw string.
    channelCreationParams::current()["label_color"] = channelcreation::labelColor(swatch.colorStr());
    refreshForward();
    const std::string& text = nameTextField->text();
    CertifyFlagBtn->setTitle(text.empty() ? localized("无") : text);
    sizePreview();
    // A string that gives no colour leaves the badge's background as it was; the choice itself is
    // already recorded.
    if (auto colour = ColorTagButton::colorFromStr(swatch.colorStr()))
        CertifyFlagBtn->setBackgroundColor(*colour);
}

void ChannelCertifyFlagView::TheNextStep()
{
    if (auto refusal = channelcreation::labelRefusal(nameTextField->text(), preBtn != nullptr)) {
        toast(*refusal);
        return;
    }
    // Covers a label filled in by the name page, whose field may never have been edited here and
    // so never stored its text.
    channelCreationParams::current()["label_name"] = nameTextField->text();
    moveForward();
}

// Icon page.

CannelIconView::CannelIconView()
{
    setBackgroundColor(ui::Color::rgb(239, 239, 239));
    caption_ = captionLabel(localized("上传频道图标"));
    caption_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(caption_);
    PDIconButton = ui::Button::make();
    // A missing picture falls back to an empty image, leaving a white, still tappable square.
    PDIconButton->setImage(gfx::Image::named(wire("默认频道图片_创建频道_社区")).value_or(gfx::Image()));
    PDIconButton->setBackgroundColor(ui::Color::white(1));
    PDIconButton->setCornerRadius(8);
    PDIconButton->setClipsToBounds(true);
    PDIconButton->accessibilityIdentifier = "channel-icon";
    PDIconButton->addTarget(
        ui::TouchUpInside, [this](ui::Control& control) { SelectImage(static_cast<ui::Button&>(control)); });
    addSubview(PDIconButton);
    preBt = stepButton(localized("上一步"));
    preBt->setBackgroundColor(kGrey);
    preBt->addTarget(ui::TouchUpInside, [this](ui::Control&) { moveBack(); });
    addSubview(preBt);
    nextBt = stepButton(localized("下一步"));
    nextBt->accessibilityIdentifier = "channel-icon-next";
    nextBt->addTarget(ui::TouchUpInside, [this](ui::Control&) { moveForward(); });
    // Inactive until HaveBtImageBlock runs, which keeps the member on this page until an icon is
    // uploaded.
    setActive(*nextBt, false);
    addSubview(nextBt);
    // The page sets this up but doesn't run it: the code that uploads must call it after a
    // success. Assigning another function from outside would drop the wake-up and the flag along
    // with it.
    HaveBtImageBlock = [this] {
        setActive(*nextBt, true);
        UploadSucceff = true;
    };
}

void CannelIconView::layoutSubviews()
{
    ChannelWizardPage::layoutSubviews();
    const double width = bounds().width();
    caption_->setFrame({15, kTop, width - 30, 20});
    PDIconButton->setFrame({(width - 110) / 2, kTop + 36, 110, 110});
    const double buttonWidth = (width - 45) / 2;
    preBt->setFrame({15, kTop + 180, buttonWidth, 44});
    nextBt->setFrame({30 + buttonWidth, kTop + 180, buttonWidth, 44});
}

void CannelIconView::SelectImage(ui::Button& button)
{
    // The page does no picking itself. It passes the button and itself to the delegate, held
    // weakly; with the delegate gone, a tap does nothing.
    if (auto alive = delegate.lock())
        alive->selectIconBtnClick(button, *this);
}

// Description page.

std::shared_ptr<ChannelDescView> ChannelDescView::make()
{
    auto page = std::make_shared<ChannelDescView>();
    // The delegate needs the page's shared pointer, so it is connected here and not in the
    // constructor. Without it, typing wouldn't reach textChanged() and the forward button would
    // stay asleep.
    page->inputTextView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(page));
    endEditingOnTap(*page);
    return page;
}

ChannelDescView::ChannelDescView()
{
    setBackgroundColor(ui::Color::rgb(239, 239, 239));
    myBgView = std::make_shared<ui::View>();
    myBgView->setBackgroundColor(ui::Color::white(1));
    myBgView->setCornerRadius(1);
    myBgView->setBorderWidth(1);
    myBgView->setBorderColor(kGreen);
    myBgView->setClipsToBounds(true);
    addSubview(myBgView);
    inputTextView = std::make_shared<HNPPlaceholderTextView>();
    inputTextView->accessibilityIdentifier = "channel-desc";
    inputTextView->setPlaceholder(localized("填写频道简介，10-140个字"));
    inputTextView->setPlaceholderColor(kGrey);
    inputTextView->setFont(gfx::Font::systemFont(15));
    myBgView->addSubview(inputTextView);
    preBtn = stepButton(localized("上一步"));
    preBtn->setBackgroundColor(kGrey);
    preBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { moveBack(); });
    addSubview(preBtn);
    nextBtn = stepButton(localized("立即发布"));
    nextBtn->accessibilityIdentifier = "channel-desc-next";
    nextBtn->addTarget(
        ui::TouchUpInside, [this](ui::Control& control) { TheNextStep(static_cast<ui::Button&>(control)); });
    setActive(*nextBtn, false);
    addSubview(nextBtn);
}

void ChannelDescView::layoutSubviews()
{
    ChannelSendingPage::layoutSubviews();
    const double width = bounds().width();
    myBgView->setFrame({15, kTop, width - 30, 150});
    // In the coordinates of the green-edged box, not of the page: 5 inside each edge of a box that
    // is width - 30 by 150.
    inputTextView->setFrame({5, 5, width - 40, 140});
    const double buttonWidth = (width - 45) / 2;
    preBtn->setFrame({15, kTop + 180, buttonWidth, 44});
    nextBtn->setFrame({30 + buttonWidth, kTop + 180, buttonWidth, 44});
}

void ChannelDescView::setBuyChannel(bool buy)
{
    buyChannel_ = buy;
    // The title is more than a caption: TheNextStep() reads it to decide between moving on and
    // sending, so changing the words here means changing the comparison there.
    nextBtn->setTitle(buy ? localized("下一步") : localized("立即发布"));
}

void ChannelDescView::textChanged()
{
    // Counts UTF-16 units, not bytes or visible characters: a common Chinese character counts as
    // one although it takes three bytes in UTF-8, while an emoji outside the basic plane counts as
    // two.
    setActive(*nextBtn, base::utf16Length(inputTextView->text()) >= channelcreation::kShortestDescription);
}

void ChannelDescView::endedEditing()
{
    // Uses the same threshold as the button, so a text too short to go forward doesn't reach the
    // dictionary either.
    if (base::utf16Length(inputTextView->text()) >= channelcreation::kShortestDescription)
        channelCreationParams::current()["desc"] = inputTextView->text();
}

void ChannelDescView::TheNextStep(ui::Button& button)
{
    // Paid kinds have another page after this one, so this branch stores the text and moves the
    // pager without sending.
    if (button.currentTitle() == localized("下一步")) {
        endedEditing();
        moveForward();
        return;
    }
    endEditing(true);
    // Called outright as well, because ending editing reports nothing when the text view had
    // already lost focus. Storing the same text twice changes nothing, and it must be in the
    // dictionary before the send.
    endedEditing();
    sendCreate(false, "", kPopDelay);
}

// Posting-power page.

ChannelPowerView::ChannelPowerView()
{
    setBackgroundColor(ui::Color::rgb(239, 239, 239));
    caption_ = captionLabel(localized("频道权限"));
    addSubview(caption_);
    allManBtn = ui::Button::make();
    allManBtn->setTitle(localized("所有用户可发帖"));
    allManBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { allManBtnClick(); });
    style(*allManBtn);
    addSubview(allManBtn);
    pmManBtn = ui::Button::make();
    pmManBtn->setTitle(localized("仅管理员可发帖"));
    pmManBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { pmManBtnClick(); });
    style(*pmManBtn);
    addSubview(pmManBtn);
    // Matches the value -1 that style() has just put in the dictionary, so what is shown and what
    // is sent agree before any tap. It is also why the forward button needs no waiting state.
    allManBtn->setSelected(true);
    preBtn = stepButton(localized("上一步"));
    preBtn->setBackgroundColor(kGrey);
    preBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { moveBack(); });
    addSubview(preBtn);
    nextBtn = stepButton(localized("下一步"));
    nextBtn->accessibilityIdentifier = "channel-power-next";
    nextBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { moveForward(); });
    addSubview(nextBtn);
}

void ChannelPowerView::style(ui::Button& button)
{
    button.setCornerRadius(3);
    button.setClipsToBounds(true);
    button.setBorderWidth(0.5);
    button.setBorderColor(ui::Color::rgb(220, 221, 221));
    button.setTitleColor(ui::Color::rgb(120, 120, 120));
    button.setTitleColor(ui::Color::white(1), ui::StateSelected);
    // The colours are given as one-pixel images because a background image can differ per button
    // state, which the plain background colour set elsewhere in these pages doesn't do.
    button.setBackgroundImage(UIImageColor::imageWithColor(ui::Color::rgb(244, 244, 244), {1, 1}));
    button.setBackgroundImage(
        UIImageColor::imageWithColor(ui::Color::rgb(255, 120, 0), {1, 1}), ui::StateSelected);
    // Sets the default, everybody may post, as a side effect of building the page. The dictionary
    // must therefore not be cleared afterwards, and calling style() again after a choice would
    // undo that choice.
    channelCreationParams::current()["kind_auth"] = -1;
}

// The two buttons act as a pair: each handler selects its own, clears the other and writes the
// value, -1 for everybody and 0 for managers only.
void ChannelPowerView::allManBtnClick()
{
    allManBtn->setSelected(true);
    pmManBtn->setSelected(false);
    channelCreationParams::current()["kind_auth"] = -1;
}

void ChannelPowerView::pmManBtnClick()
{
    pmManBtn->setSelected(true);
    allManBtn->setSelected(false);
    channelCreationParams::current()["kind_auth"] = 0;
}

void ChannelPowerView::layoutSubviews()
{
    ChannelWizardPage::layoutSubviews();
    const double width = bounds().width();
    caption_->setFrame({15, kTop, width - 30, 20});
    allManBtn->setFrame({15, kTop + 30, width - 30, 44});
    pmManBtn->setFrame({15, kTop + 86, width - 30, 44});
    const double buttonWidth = (width - 45) / 2;
    preBtn->setFrame({15, kTop + 170, buttonWidth, 44});
    nextBtn->setFrame({30 + buttonWidth, kTop + 170, buttonWidth, 44});
}
