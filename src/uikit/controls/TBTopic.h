#pragma once

#include "base/Json.h"
#include "base/RunLoop.h"
#include "ui/ScrollView.h"

#include <memory>

class TBTopicDelegate {
public:
    virtual ~TBTopicDelegate() = default;
    // The tapped banner's item, with the owner's own keys.
    virtual void didClick(const base::Json& item) = 0;
    virtual void currentPage(int current, unsigned total) = 0;
};

// The banner carousel: one banner item per page ({"pic": a web address loaded through the image
// cache, or with "isLoc" true a bundle picture name or file path; "placeholderImage": a bundle picture
// name or file path shown until the address has loaded; any keys of the owner's}),
// looping endlessly both ways and stepping by itself every 5 seconds while it is in a window.
// Set `pics`, then call upDate. The delegate is held weakly.
class TBTopic : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    static constexpr double kInterval = 5;

    explicit TBTopic(ui::Rect frame = {});
    static std::shared_ptr<TBTopic> make(ui::Rect frame);

    // The items; upDate replaces them with the padded list (last, all, first).
    base::Json pics = base::Json::array();
    void setPics(base::Json items) { pics = std::move(items); }
    void upDate();

    void setTBdelegate(std::weak_ptr<TBTopicDelegate> delegate) { TBdelegate = std::move(delegate); }
    std::weak_ptr<TBTopicDelegate> TBdelegate;

    void click(int tag);
    void scrollTopic();
    void releaseTimer();
    bool isTimerRunning() const { return scrollTimer.isValid(); }

    bool flag = false;
    int scrollTopicFlag = 0;
    int currentPage = 0;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void didMoveToWindow() override;

private:
    void applySettings();
    void startTimer();
    base::Timer scrollTimer;
    // The timer was running when the carousel left its window.
    bool resumeInWindow_ = false;
};
