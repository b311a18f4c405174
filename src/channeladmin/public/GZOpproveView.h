#pragma once

#include "uikit/text/NQPlaceholderTextView.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <functional>
#include <memory>

// What the two review dialogs share: a white rounded box with a centred title and two buttons whose
// taps reach the owner while the dialog lives. The owner gives a dialog its frame and puts it on
// screen.
class GZOpproveDialog : public ui::View {
public:
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& yesBtn() const { return yesBtn_; }
    const std::shared_ptr<ui::Button>& noBtn() const { return noBtn_; }

protected:
    using ui::View::View;
    void buildDialog(const char* title, const char* yes, const char* no, std::function<void()> onYes,
        std::function<void()> onNo);

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> yesBtn_;
    std::shared_ptr<ui::Button> noBtn_;
};

// The reviewer of a certification post. The sender is a plain view, so that a page with other review
// panels answers them all with the same two methods.
class GZOpproveViewDelegate {
public:
    virtual ~GZOpproveViewDelegate() = default;
    virtual void clickYES(ui::View& /*sender*/) { }
    virtual void clickNO(ui::View& /*sender*/) { }
};

// The pass / reject dialog of a certification post: the title "审核认证" over a line, and the green
// "审核通过" beside the grey "审核不通过".
class GZOpproveView : public GZOpproveDialog {
public:
    static std::shared_ptr<GZOpproveView> make(ui::Rect frame = {});
    explicit GZOpproveView(ui::Rect frame = {});

    std::weak_ptr<GZOpproveViewDelegate> delegate;

    void layoutSubviews() override;
    const std::shared_ptr<ui::View>& marginLagel() const { return rule_; }

private:
    void initSubviews();

    std::shared_ptr<ui::View> rule_;
};

class GZOpproveView2;

class GZOpproveView2Delegate {
public:
    virtual ~GZOpproveView2Delegate() = default;
    virtual void clickYesWithView(GZOpproveView2& /*view*/) { }
    virtual void clickNoWithView(GZOpproveView2& /*view*/) { }
};

// The rejection dialog: the title "审核不通过", the reason `textView` above the note that the result
// cannot be changed, and the buttons "确定" and "取消". Its owner reads the reason and moves the dialog
// while the keyboard shows.
class GZOpproveView2 : public GZOpproveDialog {
public:
    static std::shared_ptr<GZOpproveView2> make(ui::Rect frame = {});
    explicit GZOpproveView2(ui::Rect frame = {});

    std::weak_ptr<GZOpproveView2Delegate> delegate;
    std::shared_ptr<NQPlaceholderTextView> textView;
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<ui::View>& lineOne() const { return lineOne_; }
    const std::shared_ptr<ui::View>& lineTwo() const { return lineTwo_; }

    void layoutSubviews() override;

private:
    void initSubviews();

    std::shared_ptr<ui::Label> tipLabel_;
    std::shared_ptr<ui::View> lineOne_;
    std::shared_ptr<ui::View> lineTwo_;
};
