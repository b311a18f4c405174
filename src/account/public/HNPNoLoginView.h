#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

class HNPNoLoginViewDelegate {
public:
    virtual ~HNPNoLoginViewDelegate() = default;
    virtual void clickLoginView() { }
    virtual bool respondsToClickLoginView() const { return true; }
};

// What a page shows in place of its content while nobody is logged in: a line of text and a login
// button that hands the tap to the delegate. Made by name ("HNPNoLoginView") through viewFromXib.
class HNPNoLoginView : public ui::View {
public:
    static constexpr const char* kIdentifier = "HNPNoLoginView";

    explicit HNPNoLoginView(ui::Rect frame = {});
    // Registers the view for viewFromXib.
    static void registerView();

    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
    std::weak_ptr<HNPNoLoginViewDelegate> delegate;

    // The button's look: corner radius 3 on the theme colour.
    void awakeFromNib();
    // kept-uncalled: the placeholder restyled on showing; a view gets no appear call here
    void viewWillAppear(bool animated);
    void loginBtnClick();

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> tipLabel_;
    std::shared_ptr<ui::Button> loginBtn_;
};
