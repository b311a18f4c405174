#pragma once

#include "channeladmin/public/NaviPindao.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// A shown navigation channel in the bar editor: its name on a rounded face and a delete cross on the
// face's top-left corner. The editor sets the text and the channel, and wires the cross.
class NaviPindaoView : public ui::View {
public:
    // The subviews are built from this frame; later frame changes do not move them.
    explicit NaviPindaoView(const ui::Rect& frame);

    std::shared_ptr<ui::Label> titleLab;
    std::shared_ptr<ui::Button> delBtn;
    std::shared_ptr<NaviPindao> pindao;

private:
    void initSubviews();
};

// A removed navigation channel: the whole chip is one button the editor wires to add it back.
class NaviPindaoDelView : public ui::View {
public:
    explicit NaviPindaoDelView(const ui::Rect& frame);

    std::shared_ptr<ui::Button> titleBtn;
    std::shared_ptr<NaviPindao> pindao;

private:
    void initSubviews();
};
