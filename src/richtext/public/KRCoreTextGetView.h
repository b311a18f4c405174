#pragma once

#include "richtext/core/KRCoreText.h"
#include "richtext/public/KRRichTextView.h"
#include "richtext/public/KRSuperPVView.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>
#include <string>

class KRCoreTextGetView;

// Between the child-view builder and the element-stack view. The optional events are sent only when
// the owner says it answers them.
class KRCoreTextGetViewDelegate {
public:
    virtual ~KRCoreTextGetViewDelegate() = default;
    virtual void coreTextGetViewShouldRefresh(KRCoreTextGetView& getView) = 0;
    virtual void coreTextGetViewClickedImageView(
        KRCoreTextGetView& getView, ui::ImageView& imageView, const std::string& imageID)
        = 0;
    virtual void coreTextGetViewClickedDownloadBtn(
        KRCoreTextGetView& getView, ui::Button& button, const std::string& fileStr)
        = 0;
    virtual void coreTextGetViewTextTouchBeginRun(KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>&)
    {
    }
    virtual void coreTextGetViewTextTouchEndRun(KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void coreTextGetViewTextTouchCanceledRun(
        KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>&)
    {
    }
    virtual bool respondsToTextTouchBeginRun() const { return false; }
    virtual bool respondsToTextTouchEndRun() const { return false; }
    virtual bool respondsToTextTouchCanceledRun() const { return false; }
};

// Makes the child view of one element, framed at the element's rect, and funnels the children's taps
// and link-card refreshes to its delegate. Held by a std::shared_ptr: the children hold it weakly.
class KRCoreTextGetView : public std::enable_shared_from_this<KRCoreTextGetView>,
                          public KRSuperPVViewDelegate,
                          public KRRichTextViewDelegate {
public:
    static constexpr const char* kPlaceholderImage = "default_bg_open.png";

    std::weak_ptr<KRCoreTextGetViewDelegate> delegate;

    // Text in the font, line spacing and text colour given.
    std::shared_ptr<KRRichTextView> createTextViewFromCoreText(const KRCoreText& coreText,
        const gfx::Font& font, double lineSpace, const std::optional<gfx::Color>& fontColor);
    // A container with the picture from the image host, 4 points in from top and bottom; a tap on
    // it is reported with the picture id. A picture sized without a stored size takes its own once it
    // arrives, and the delegate is asked to refresh.
    std::shared_ptr<ui::View> createImageViewFromCoreText(const std::shared_ptr<KRCoreText>& coreText);
    std::shared_ptr<ui::View> createVoiceViewFromCoreText(const KRCoreText& coreText);
    std::shared_ptr<KRSuperPVView> createSuperPVViewFromCoreText(const std::shared_ptr<KRCoreText>& coreText);
    // Icon, name, size and a "下载" button ("查看" when a file with the element's MD5 is already
    // downloaded). The button's selected title is the file's data for the download ("<tag>:<size>:<name>"),
    // its disabled title the MD5.
    std::shared_ptr<ui::View> createFileViewFromCoreText(const KRCoreText& coreText);

    // The picture id of a picture tag ("[img:513227]" → 513227); 0 when there is none.
    static long long pictureIDFromCoreText(const KRCoreText& coreText);
    // Audio id and length in milliseconds of a voice tag ("[voice:3:4500]"); 0 and 0 when malformed.
    static std::pair<int32_t, int32_t> voiceFromCoreText(const KRCoreText& coreText);

    void imageViewClicked(ui::ImageView& imageView, long long imageID);
    void downloadBtnClick(ui::Button& button);

    void richTextViewTouchBeginRun(KRRichTextView& view, const std::shared_ptr<KRRichTextRun>& run) override;
    void richTextViewTouchEndRun(KRRichTextView& view, const std::shared_ptr<KRRichTextRun>& run) override;
    void richTextViewTouchCanceledRun(
        KRRichTextView& view, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTouchBeginRun() const override { return true; }
    bool respondsToTouchEndRun() const override { return true; }
    bool respondsToTouchCanceledRun() const override { return true; }
    void supPVViewShouldRefresh(KRSuperPVView& view) override;
};
