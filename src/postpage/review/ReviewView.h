#pragma once

#include "uikit/text/NQPlaceholderTextView.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// The owner of a review panel. The senders are plain views, so that a page reviewing with other
// dialogs as well answers them all with the same two methods.
class ReviewViewDelegate {
public:
    virtual ~ReviewViewDelegate() = default;
    virtual void clickYES(ui::View& sender) = 0;
    virtual void clickNO(ui::View& sender) = 0;
};

// A review panel for a certification post: "审核通过" or "审核不通过" as one switch, a reason that can
// be typed only for "审核不通过", confirm and cancel along the bottom. The panel does not read the
// reason itself: its delegate reads the buttons and the text view when the confirmation arrives.
// kept-uncalled: the review panel, built whole; the post page reviews through its approval dialogs
class ReviewView : public ui::View {
public:
    static std::shared_ptr<ReviewView> make(ui::Rect frame);
    explicit ReviewView(ui::Rect frame = {});

    std::shared_ptr<ui::Label> topLabel;
    std::shared_ptr<ui::Button> passBtn;
    std::shared_ptr<ui::Button> noPassBtn;
    std::shared_ptr<NQPlaceholderTextView> textView;
    std::shared_ptr<ui::Label> bottonLabel;
    std::shared_ptr<ui::Button> cancelBtn;
    std::shared_ptr<ui::Button> confirmBtn;
    std::weak_ptr<ReviewViewDelegate> delegate;
    std::shared_ptr<ui::Label> fenge1;
    std::shared_ptr<ui::Label> fenge2;

    // The choice buttons: the tapped one flips, the other takes the opposite state.
    void pass(ui::Button& button);
    void noPass(ui::Button& button);
    void clickYes();
    void clickNo();

    void layoutSubviews() override;

private:
    void initSubviews();
    void flip(ui::Button& tapped, ui::Button& other);
    // Colours and the reason's editability follow the switch.
    void applyChoice();
};
