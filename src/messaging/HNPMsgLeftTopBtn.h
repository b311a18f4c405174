#pragma once

#include "ui/Button.h"
#include "ui/Label.h"

#include <memory>

// The navigation-bar message button: an envelope with a red dot shown while something is unread.
class HNPMsgLeftTopBtn : public ui::Button {
public:
    static constexpr const char* kImage = "3.0感知系统_消息.png";

    HNPMsgLeftTopBtn();
    static std::shared_ptr<HNPMsgLeftTopBtn> make();

    std::shared_ptr<ui::Label> redLabel() const { return redLabel_; }
    void setRedLabel(std::shared_ptr<ui::Label> label) { redLabel_ = std::move(label); }

private:
    std::shared_ptr<ui::Label> redLabel_;
};
