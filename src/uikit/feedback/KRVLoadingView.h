#pragma once

#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// A spinner with a "loading" caption on white.
// kept-uncalled: a feedback view built whole for screens to come; none shows it yet
class KRVLoadingView : public ui::View {
public:
    explicit KRVLoadingView(ui::Rect frame = {});

    // Mode 0 lays out and starts the spinner; other modes do nothing.
    void displayWithMode(int mode);

    std::shared_ptr<ui::ActivityIndicatorView> indicator;
    std::shared_ptr<ui::Label> label;
};
