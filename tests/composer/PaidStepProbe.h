#pragma once

#include "composer/publish/HNPNewPostViewController.h"

#include <memory>
#include <string>

// The one way tests reach the paid step's insides: its layout and its parts. The step keeps them
// private; the probe is its friend.
class PaidStepProbe {
public:
    explicit PaidStepProbe(HNPNewPostViewController& step)
        : step_(step)
    {
    }

    // ---- Views ----
    // Null before the step's view loaded.
    HNPNewPostLayout* layout() const { return step_.layout_.get(); }
    const std::shared_ptr<KRWaitUploadImageView>& waitView() const { return step_.previews_.waitView(); }
    const std::shared_ptr<ui::Button>& sendButton() const { return step_.sending_.sendButton(); }
    const std::shared_ptr<ui::BarButtonItem>& sendItem() const { return step_.sending_.sendItem(); }

    // ---- Parts ----
    PaidStepHost& host() { return step_; }
    PaidStepChoosing& choosing() { return step_.choosing_; }
    PaidStepPreviews& previews() { return step_.previews_; }
    PaidStepSending& sending() { return step_.sending_; }

    // ---- What the parts hold ----
    std::shared_ptr<ui::Button> preBtn() const { return step_.choosing_.preBtn(); }
    std::string chosenPriceText() const { return step_.choosing_.chosenPriceText(); }
    long long count() const { return step_.choosing_.count(); }
    // The send button's tap.
    void sendPost() { step_.sending_.sendPost(); }

private:
    HNPNewPostViewController& step_;
};
