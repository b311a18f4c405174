/*
 * Shows one sample body on a scrolling page. Loading parses the text, fills in the file's details,
 * measures the elements and only then hands them to the stack view, whose makers read all of this.
 * When a picture or card asks for new room, the stack is fitted and laid out again.
 */
#include "richtext/KRCoreTextViewController.h"

#include "core/app/CommunitySite.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include "base/Localized.h"
#include "ui/Screen.h"

std::string KRCoreTextViewController::sampleText()
{
    // What a member wrote, shown as written.
    const std::string site = CommunitySite::communitySiteBase();
    return std::string(wire("周末去山里走了一圈[f001][f014]，照片和路线都放在下面，"))
        + wire("想一起去的打 0755-26681234 或 13812345678 ") + wire("找我。\n") + wire("山顶的风景：\n")
        + site + "Hills5102" + wire("\n第一次去的朋友先看看这份指南[f023]：\n") + site + "Guide2024"
        + wire("\n路上录了一段溪水声：\n[yy:3001:12345]\n") + wire("路线和装备清单：[file:7701:2]")
        + wire("更多照片在 http://www.example.com/album/2026?from=app 慢慢看[f107]\n")
        + "[img:513227][img:513228]"
        + wire("山脚的小花[img:513100][img:513101]最后祝大家周末愉快[f045][f046]");
}

KRCoreTextGetSize::ImageWHs KRCoreTextViewController::sampleImageWHs()
{
    // Keyed by the ids in the sample text. In a column 300 wide, 640 by 1136 is shown 532 high,
    // while 80 by 100 is narrower and keeps its height of 100.
    return {{"513227", {640, 1136}}, {"513228", {640, 1136}}, {"513100", {70, 100}}, {"513101", {80, 100}}};
}

void KRCoreTextViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    rmArray_ = KRCoreTextRegularMatch::arrayFromString(sampleText());
    for (const auto& element : rmArray_)
        if (element->kind == KRCoreTextRegularMatch::File) {
            // The tag holds no name, size or MD5, and the file row reads them when it is made.
            element->fileName = wire("山间徒步路线与装备清单.pdf");
            element->fileType = "pdf";
            element->fileSize = "2M";
            element->fileMD5 = "5d41402abc4b2a76b9719d911017c592";
        }
    KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(rmArray_, sampleImageWHs());

    const ui::Size size = view()->bounds().size;
    sv_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, size.width, size.height});
    sv_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(sv_);

    coreTextView_ = std::make_shared<KRCoreTextView>();
    // The text drawn as the default sizing measured it.
    coreTextView_->setFontSize(static_cast<float>(KRCoreTextGetSize::postFont().pointSize()));
    coreTextView_->setLightSpace(KRCoreTextGetSize::kPostLineSpace);
    coreTextView_->setBackgroundColor(ui::Color::rgb(255, 165, 0));
    coreTextView_->setDelegate(std::static_pointer_cast<KRCoreTextViewController>(shared_from_this()));
    coreTextView_->setRegularMatchArray(rmArray_);
    sv_->addSubview(coreTextView_);
    fitStack();
}

void KRCoreTextViewController::fitStack()
{
    const double width = ui::Screen::main().size().width;
    // Summed afresh from the shared elements, so a height that a loaded picture has just written
    // is included.
    const double height = KRCoreTextView::heightFromRegularMatchArray(rmArray_);
    coreTextView_->setFrame({0, 0, width, height});
    sv_->setContentSize({width, height});
}

void KRCoreTextViewController::coreTextViewShouldRefresh(KRCoreTextView&)
{
    fitStack();
    // Requested explicitly, so the children move even if the stack's own frame stays the same; the
    // next call does it at once, in step with the new content size.
    coreTextView_->setNeedsLayout();
    coreTextView_->layoutIfNeeded();
}
