#pragma once

#include "core/util/QLLocalizable.h"
#include "ui/Button.h"
#include "ui/View.h"

#include <array>
#include <cstdint>
#include <memory>

class ProhibitTalkView;

// The owner of a mute dialog; the dialog stays until the owner removes it.
class ProhibitTalkViewDelegate {
public:
    virtual ~ProhibitTalkViewDelegate() = default;
    virtual void clickOk(ProhibitTalkView& /*dialog*/) { }
    virtual bool respondsToClickOk() const { return false; }
    virtual void closeDialog(ProhibitTalkView& /*dialog*/) { }
    virtual bool respondsToCloseDialog() const { return false; }
};

// Asks for how long a member is muted: five durations and an OK button in a box centred on the
// screen. The chosen duration is process-wide: every mute dialog shares it, and it outlives the
// dialog that set it.
// kept-uncalled: the mute dialog of the post menu, built whole; no menu opens it yet
class ProhibitTalkView : public ui::View {
public:
    struct Duration {
        const char* title; // looked up in the language bundle
        int64_t minutes;
    };
    // "永久" is 3000 days to the service, not a value of its own.
    static constexpr std::array<Duration, 5> kDurations = {{
        {textKey("1天"), 1440},
        {textKey("3天"), 4320},
        {textKey("1个星期"), 10080},
        {textKey("1个月"), 43200},
        {textKey("永久"), 4320000},
    }};
    // A time button's tag is this plus its row of the table.
    static constexpr int kFirstTimeTag = 100;
    static constexpr double kBoxWidth = 260;
    static constexpr double kBoxHeight = 250;

    static std::shared_ptr<ProhibitTalkView> initPTView();
    ProhibitTalkView();

    std::weak_ptr<ProhibitTalkViewDelegate> prohibitTalkViewDelegate;
    // The dialog's box.
    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::Button> timeButton(size_t index) const { return timeButtons_.at(index); }
    std::shared_ptr<ui::Button> okButton() const { return okButton_; }
    std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }

    void selectTime(ui::Button& button);
    // Minutes of the chosen duration; one day when none is chosen.
    int64_t getMinuteBySelectTag() const;
    void clickOkBtn();
    void clickCloseBtn();

private:
    void buildViews();

    std::array<std::shared_ptr<ui::Button>, 5> timeButtons_;
    std::shared_ptr<ui::Button> okButton_;
    std::shared_ptr<ui::Button> closeButton_;
};
