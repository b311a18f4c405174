#pragma once

#include "models/certification/KRVMineOpproveTagModel.h"
#include "uikit/controls/KRVOpproveButton.h"

#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A member's certification tags beside the name in a post row: the buttons, and where the next one
// goes. Tags that run past the screen's right edge continue on a second row right of the name.
// The post-bar and circle-channel cells share it; each decides what a tap does.
class OpproveTagButtons {
public:
    // A tapped tag: its certification channel's id (0 when the record had no usable one) and its
    // title.
    using TapAction = std::function<void(long kindId, const std::string& title)>;

    // `extraWidth` widens every tag past its fitted size.
    explicit OpproveTagButtons(double extraWidth = 0);
    // The buttons' actions refer to this object: it stays where its owner made it.
    OpproveTagButtons(const OpproveTagButtons&) = delete;
    OpproveTagButtons& operator=(const OpproveTagButtons&) = delete;

    // Removes the previous tags from their superview and adds one per record to `host`, in order.
    void setOpproveArray(const std::vector<KRVMineOpproveTagModel>& records, ui::View& host);
    // Unset: a tap does nothing.
    void setTapAction(TapAction action) { tapAction_ = std::move(action); }

    const std::vector<std::shared_ptr<KRVOpproveButton>>& tagBtnArrM() const { return tagBtnArrM_; }
    bool empty() const { return tagBtnArrM_.empty(); }

    // What the layout places the tags after.
    struct Anchors {
        ui::Rect name;
        ui::Rect grade;
        ui::Rect authority;
        // The authority badge shows (its authority is not -1).
        bool hasAuthority = false;
        double screenWidth = 0;
        // The post header flows its tags after the thread-starter mark: a wrap after the first tag
        // starts right of it, and the second row hangs below its centre line. Unset: the name.
        std::optional<ui::Rect> role;
        // The personal page's header: every tag, the first included, wraps the next when the screen
        // width less its own width runs past the next x, and every wrap goes to one second row right
        // of the grade badge, 15 below its centre line.
        bool wrapsUnderGrade = false;
        // What the tags must leave readable on their lines (a row's time or price, in the host's
        // coordinates): the first tag that would reach it, or land on a tag already placed, stays
        // hidden with every tag after it.
        std::optional<ui::Rect> keepClear;
    };
    // Places the tags; without tags both positions become 0. The positions follow the last tag shown.
    void layout(const Anchors& anchors);

    // Left edge and centre line for the next tag; the last tag's centre line is where the rows below
    // the tags start from. 0 until tags are laid out.
    float nextTagBtnX() const { return nextTagBtnX_; }
    float nextTagBtnCenterY() const { return nextTagBtnCenterY_; }

private:
    double extraWidth_;
    std::vector<std::shared_ptr<KRVOpproveButton>> tagBtnArrM_;
    float nextTagBtnX_ = 0;
    float nextTagBtnCenterY_ = 0;
    TapAction tapAction_;
};
