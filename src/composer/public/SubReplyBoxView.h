#pragma once

#include "composer/public/KRVFaceScrollView.h"

#include "ui/Button.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "uikit/text/KRKeyboardToolView.h"

#include <memory>
#include <string>

// The thin bar over the keyboard while a member writes an answer to a reply. The host screen owns the
// text view (handed over with setContentTV, never a subview of the bar) and sends the answer itself;
// the bar rides on the keyboard and closes it.
class SubReplyBoxView : public KRKeyboardToolView, public KRVFaceScrollViewDelegate {
public:
    static constexpr double kHeight = 40;

    explicit SubReplyBoxView(ui::Rect frame);
    static std::shared_ptr<SubReplyBoxView> make(ui::Rect frame)
    {
        return std::make_shared<SubReplyBoxView>(frame);
    }

    void setContentTV(std::shared_ptr<ui::TextView> contentTV) { contentTV_ = std::move(contentTV); }
    const std::shared_ptr<ui::TextView>& contentTV() const { return contentTV_; }
    void setDelegate(std::weak_ptr<ui::ViewController> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<ui::Button> faceBtn;
    std::shared_ptr<ui::Button> keyboardBtn;

    void clickedFaceBtn();
    // Closes whichever keyboard is up; the bar drops to the bottom of the screen.
    void keyboardBtnClick();
    // Puts `text` at the caret (a selection stays, after it) and the caret after it.
    void inputToInputTV(const std::string& text);

    // The face keyboard's calls: a face's word goes in at the caret; the delete key removes one
    // character before it.
    void faceScrollViewSelectedFaceName(KRVFaceScrollView& keyboard, const std::string& faceName) override;
    void faceScrollViewSelectedDeleteButton(KRVFaceScrollView& keyboard, ui::Button& button) override;

protected:
    double parkedTop(const ui::View* host) const override;
    ui::TextView* ridingTextView() const override { return contentTV_.get(); }

private:
    void initSubviews();

    std::weak_ptr<ui::ViewController> delegate_;
    std::shared_ptr<ui::TextView> contentTV_;
};
