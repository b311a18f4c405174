#pragma once

#include "richtext/public/KRCoreTextGetSize.h"
#include "richtext/public/KRCoreTextView.h"
#include "uikit/screens/KRViewController.h"

#include "ui/ScrollView.h"

#include <memory>
#include <string>

// A page showing one sample body with every element kind in an element stack, for seeing the rich
// text at a glance.
class KRCoreTextViewController : public KRViewController, public KRCoreTextViewDelegate {
public:
    // The body, its short links on the community site this client talks to.
    static std::string sampleText();
    // Stored sizes of the body's pictures.
    static KRCoreTextGetSize::ImageWHs sampleImageWHs();

    // Made when the view loads.
    const KRCoreTextArray& rmArray() const { return rmArray_; }
    const std::shared_ptr<ui::ScrollView>& sv() const { return sv_; }
    const std::shared_ptr<KRCoreTextView>& coreTextView() const { return coreTextView_; }

    void viewDidLoad() override;

    void coreTextViewShouldRefresh(KRCoreTextView& view) override;
    void coreTextViewClickedImageView(KRCoreTextView&, ui::ImageView&, const std::string&) override { }
    void coreTextViewClickedDownloadBtn(KRCoreTextView&, ui::Button&, const std::string&) override { }

private:
    // The stack as wide as the page and as high as its elements; the scroll view's content the same.
    void fitStack();

    KRCoreTextArray rmArray_;
    std::shared_ptr<ui::ScrollView> sv_;
    std::shared_ptr<KRCoreTextView> coreTextView_;
};
