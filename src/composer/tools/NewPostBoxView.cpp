/*
 * Runs the tool bar of a post editor. The face, voice and draw buttons swap the text view's
 * keyboard for a panel, while the other five hand their taps to the data delegate if it says it
 * takes them. The panels report back to the bar, which inserts face words, keeps the record of the
 * recorded clip or passes a drawing on. The selected state of the three switch buttons must agree
 * with the text view's inputView, so the methods that change one also reset the other.
 */
#include "composer/tools/NewPostBoxView.h"

#include "composer/replybox/ReplyBarTools.h"
#include "composer/tools/VoiceClipUpload.h"

#include "uikit/support/HNPExtension.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "ui/Screen.h"

#include <cstdint>

namespace {

gfx::Image toolImage(const char* name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}


} // namespace

NewPostBoxView::NewPostBoxView(ui::Rect frame)
    : KRKeyboardToolView(frame)
{
    // Parked at the bottom of its host: a host fitted under its navigation bar later keeps it there.
    setAutoresizingMask(ui::FlexibleTopMargin);
    initSubviews();
}

std::shared_ptr<NewPostBoxView> NewPostBoxView::self()
{
    // Works once a shared pointer owns the bar, so not during construction; that is why the
    // panels, which need it as their delegate, are made on demand.
    return sharedAs<NewPostBoxView>();
}

std::string NewPostBoxView::textViewKey(const ui::TextView& textView)
{
    // The address in decimal, which tells live text views apart; it means nothing once the view is
    // gone.
    return std::to_string(reinterpret_cast<std::uintptr_t>(&textView));
}

std::shared_ptr<ui::Button> NewPostBoxView::addButton(double x, double y, double height, const char* image)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, {x, y, kButtonSize, height});
    button->setImage(toolImage(image));
    addSubview(button);
    return button;
}

void NewPostBoxView::initSubviews()
{
    // Eight buttons and nine equal gaps across the screen; none on a 320-point screen.
    const double gap = (ui::Screen::main().size().width - 8 * kButtonSize) / 9;
    // With 40-point buttons on a 375-point screen the gap is 55 / 9 = 6.11, so button 1 starts at
    // 6.11 + 46.11 = 52.22.
    const auto xAt = [gap](int index) { return gap + index * (kButtonSize + gap); };

    faceBtn = addButton(xAt(0), 0, kButtonSize, wire("3.0内容系统emio.png"));
    // Shown for as long as the face panel replaces the keys; the voice and draw buttons use the
    // same picture.
    faceBtn->setImage(toolImage("icons06.png"), ui::StateSelected);
    faceBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedFaceBtn(); });

    voiceBtn = addButton(xAt(1), 0, kButtonSize, wire("3.0内容系统sound.png"));
    voiceBtn->setImage(toolImage("icons06.png"), ui::StateSelected);
    voiceBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedVoiceBtn(); });

    Photoalbum = addButton(xAt(2), 0, kButtonSize, wire("3.0内容系统photo.png"));
    Photoalbum->addTarget(ui::TouchUpInside, [this](ui::Control&) { PhotoalbumClick(); });

    camera = addButton(xAt(3), 0, kButtonSize, "icons03.png");
    camera->addTarget(ui::TouchUpInside, [this](ui::Control&) { CameraClick(); });

    drawBtn = addButton(xAt(4), 0, kButtonSize, "draw.png");
    drawBtn->setImage(toolImage("icons06.png"), ui::StateSelected);
    drawBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedDrawBtn(); });

    // The owner selects these two; the bar only draws them in the theme colour when it does.
    const gfx::Color theme = Tint::themeColorOrDefault();
    addressBt = addButton(xAt(5), 0, kButtonSize, wire("3.0内容系统location.png"));
    addressBt->setImage(
        HNPExtension::imageByTintColor(toolImage(wire("3.0内容系统location.png")), theme), ui::StateSelected);
    addressBt->addTarget(ui::TouchUpInside, [this](ui::Control&) { PositioningClick(*addressBt); });

    anonymousBt = addButton(xAt(6), 0, kButtonSize, wire("3.0内容系统name.png"));
    anonymousBt->setImage(
        HNPExtension::imageByTintColor(toolImage(wire("3.0内容系统name.png")), theme), ui::StateSelected);
    anonymousBt->addTarget(ui::TouchUpInside, [this](ui::Control&) { AnonymousPosting(*anonymousBt); });

    // Shorter than the others and 4 points down, so it is centred in the 40-point row.
    AttachmentBt = addButton(xAt(7), 4, 32, wire("3.0内容系统finder.png"));
    AttachmentBt->addTarget(ui::TouchUpInside, [this](ui::Control&) { AttachmentUpload(); });

    // A radius of half the side makes this a round red mark on the voice button. It shows while a
    // recorded clip is waiting and starts hidden.
    audioNumLabel = std::make_shared<ui::Label>(ui::Rect{26, 0, 10, 10});
    audioNumLabel->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    audioNumLabel->setTextColor(ui::Color::white(1));
    audioNumLabel->setFont(gfx::Font::systemFont(12));
    audioNumLabel->setTextAlignment(gfx::TextAlignment::Center);
    audioNumLabel->setCornerRadius(5);
    audioNumLabel->setClipsToBounds(true);
    audioNumLabel->setHidden(true);
    voiceBtn->addSubview(audioNumLabel);
}

ui::Button& NewPostBoxView::switchButton(Panel panel) const
{
    switch (panel) {
    case Panel::Face:
        return *faceBtn;
    case Panel::Voice:
        return *voiceBtn;
    case Panel::Draw:
        break;
    }
    return *drawBtn;
}

std::shared_ptr<ui::View> NewPostBoxView::panelFor(Panel panel)
{
    const double width = ui::Screen::main().size().width;
    switch (panel) {
    case Panel::Face: {
        // A new one each time: it opens on its first page.
        auto faces = KRVFaceScrollView::make({0, 0, width, KRVFaceScrollView::kHeight});
        faces->delegate = self();
        return faces;
    }
    case Panel::Voice:
        // Made at the first use and kept, as is the drawing view below, so switching panels and
        // back returns to the same recorder or drawing.
        if (!audioView_) {
            audioView_ = AudioRecordView::make({0, 0, width, AudioRecordView::kHeight});
            audioView_->setDelegate(self());
            // The clip goes with the post, not on its own.
            audioView_->setHiddenSendBtn(true);
        }
        return audioView_;
    case Panel::Draw:
        break;
    }
    if (!drawView_) {
        drawView_ = DrawPictureView::make({0, 0, width, DrawPictureView::kHeight});
        drawView_->delegate = self();
    }
    return drawView_;
}

void NewPostBoxView::switchInputView(Panel panel)
{
    ui::Button& tapped = switchButton(panel);
    // A second tap on the same button turns its panel off. Clearing the other two keeps at most
    // one selected: with the face panel open, a tap on voice selects voice and clears face.
    tapped.setSelected(!tapped.isSelected());
    for (Panel other : {Panel::Face, Panel::Voice, Panel::Draw}) {
        if (other != panel)
            switchButton(other).setSelected(false);
    }
    if (!contentTV)
        return;
    // A null input view stands for the normal keys. It is set before the reload, which puts the
    // change on screen if the text already has focus; taking the focus covers the case where it
    // has not.
    contentTV->inputView = tapped.isSelected() ? panelFor(panel) : nullptr;
    contentTV->reloadInputViews();
    contentTV->becomeFirstResponder();
}

void NewPostBoxView::clickedFaceBtn()
{
    switchInputView(Panel::Face);
}

void NewPostBoxView::clickedVoiceBtn()
{
    switchInputView(Panel::Voice);
}

void NewPostBoxView::clickedDrawBtn()
{
    switchInputView(Panel::Draw);
}

// Ends any panel and gives up the focus, unlike a second tap on a switch button, which goes back
// to the keys and keeps the focus.
void NewPostBoxView::keyboardBtnClick()
{
    faceBtn->setSelected(false);
    voiceBtn->setSelected(false);
    drawBtn->setSelected(false);
    if (!contentTV)
        return;
    contentTV->inputView = nullptr;
    contentTV->reloadInputViews();
    contentTV->resignFirstResponder();
}

void NewPostBoxView::PhotoalbumClick()
{
    // The locked pointer keeps the owner alive through the call. An owner that is gone or does not
    // take the tap leaves it without effect; the four handlers below follow the same pattern.
    if (auto owner = dataDelegate.lock(); owner && owner->respondsToJumpIntoThePhoto())
        owner->JumpIntoThePhoto();
}

void NewPostBoxView::CameraClick()
{
    if (auto owner = dataDelegate.lock(); owner && owner->respondsToPhotoGraphic())
        owner->PhotoGraphic();
}

void NewPostBoxView::PositioningClick(ui::Button& sender)
{
    // The button goes along so that the owner can set its selected state, which the bar does not
    // change itself.
    if (auto owner = dataDelegate.lock(); owner && owner->respondsToPositioning())
        owner->Positioning(sender);
}

void NewPostBoxView::AnonymousPosting(ui::Button& sender)
{
    if (auto owner = dataDelegate.lock(); owner && owner->respondsToAnonymousPosting())
        owner->AnonymousPosting(sender);
}

void NewPostBoxView::AttachmentUpload()
{
    if (auto owner = dataDelegate.lock(); owner && owner->respondsToAttachmentUpload())
        owner->AttachmentUpload();
}

void NewPostBoxView::inputToInputTV(const std::string& text)
{
    if (contentTV)
        insertAtCaret(*contentTV, text);
}

std::shared_ptr<ui::View> NewPostBoxView::frontLayer(const std::shared_ptr<ui::View>& host) const
{
    // In front of whatever the owner laid over its view since.
    auto owner = delegate.lock();
    // An owner whose view is not loaded has nothing to be put in front of, so the given host is
    // used.
    return owner && owner->isViewLoaded() ? owner->view() : host;
}

double NewPostBoxView::parkedTop(const ui::View* host) const
{
    // Without a host there are no coordinates to measure in, so the bar keeps its present top.
    return host ? belowScreenIn(*host) : frame().y();
}

void NewPostBoxView::keyboardWillHide(const base::Notification& notification)
{
    KRKeyboardToolView::keyboardWillHide(notification);
    // Not reloaded: the keyboard is on its way out and the next focus starts on the keys.
    if (contentTV)
        contentTV->inputView = nullptr;
    // Cleared together with the input view: a button left selected would make the next tap on it
    // switch its panel off instead of opening it.
    voiceBtn->setSelected(false);
    drawBtn->setSelected(false);
    Photoalbum->setSelected(false);
    camera->setSelected(false);
    faceBtn->setSelected(false);
}

void NewPostBoxView::faceScrollViewSelectedFaceName(KRVFaceScrollView&, const std::string& faceName)
{
    const std::optional<std::string> word = faceWordOfPicture(faceName);
    // A picture without a face word inserts nothing and sends no notification.
    if (!word)
        return;
    inputToInputTV(*word);
    base::Json userInfo = base::Json::object();
    // Lets a listener with several text views tell which one received the face; the key is left
    // out when the bar has no text view.
    if (contentTV)
        userInfo["textView"] = textViewKey(*contentTV);
    // Posted after the insertion, so listeners find the new text in place.
    base::NotificationCenter::defaultCenter().post(kFaceSelectedNotification, {}, std::move(userInfo));
}

void NewPostBoxView::faceScrollViewSelectedDeleteButton(KRVFaceScrollView&, ui::Button&)
{
    if (contentTV)
        contentTV->deleteBackward();
}

void NewPostBoxView::audioRecordViewCreatedAudio(AudioRecordView&, const std::string& path, long)
{
    // Only this clip's record is marked: a newer recording or a cancel has a record of its own.
    auto clip = uploadVoiceClip(path, [](const std::shared_ptr<WaitUploadAudio>&) { return true; });
    // When no upload record could be made, the mark and the previous clip's record stay as they
    // were.
    if (!clip)
        return;
    audioNumLabel->setHidden(false);
    waitUploadAudio_ = clip;
}

void NewPostBoxView::audioRecordViewWithCancelAudio(AudioRecordView&)
{
    audioNumLabel->setHidden(true);
    // A fresh record takes the place of the cancelled one, so an upload still running marks the
    // old record and not what the post will read.
    waitUploadAudio_ = std::make_shared<WaitUploadAudio>();
}

void NewPostBoxView::drawPictureViewUploadImage(DrawPictureView&, const gfx::Image& image)
{
    auto owner = dataDelegate.lock();
    // With an empty drawing or an owner that does not take drawings, the panel stays open and the
    // focus stays where it is.
    if (image.isNull() || !owner || !owner->respondsToNewPostBoxViewDrawImage())
        return;
    // The owner may take the bar down while it handles the picture.
    auto keep = self();
    owner->NewPostBoxViewDrawImage(*this, image);
    // Comes after the owner has the picture and puts the drawing panel away. It uses the bar's own
    // members, so the bar has to be alive here even if the owner let go of it.
    keyboardBtnClick();
}
