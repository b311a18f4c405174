#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"

#include <array>
#include <memory>

// The paid step's static layout, as its interface file once gave it: captions, positions, the
// controls' borders and colours, and the outlets the step's parts fill and paint. Made under the
// screen's name in ui::Factories.
class HNPNewPostLayout : public ui::View {
public:
    static constexpr const char* kIdentifier = "HNPNewPostViewController";
    static constexpr double kPageHeight = 600;

    HNPNewPostLayout();
    static void registerView();
    // From the factories, or made here when nothing is registered.
    static std::shared_ptr<HNPNewPostLayout> load();

    void layoutSubviews() override;

    std::shared_ptr<ui::ScrollView> scrollView;
    std::array<std::shared_ptr<ui::Button>, 5> priceBtns;
    std::shared_ptr<ui::TextField> priceFieldFree;
    std::shared_ptr<ui::Button> wuxianBtn;
    std::shared_ptr<ui::TextField> inputNumTextField;
    std::shared_ptr<ui::Button> substackBtn;
    std::shared_ptr<ui::Button> addBtn;
    std::shared_ptr<ui::TextView> summaryTextView;
    std::shared_ptr<ui::Button> cleanBtn;
    std::shared_ptr<ui::Label> descLabel;
    std::shared_ptr<ui::Label> desc2Label;
    std::shared_ptr<ui::View> pictureView;
    // The channel-rules link.
    std::shared_ptr<ui::Button> pindaoDesBtn;

private:
    // Borders, corners and the colours that stay; what a choice paints is the choosing part's.
    void style();

    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::Label> summaryLabel_;
    std::shared_ptr<ui::Label> pictureLabel_;
};
