#pragma once

#include "richtext/core/KRCoreText.h"
#include "richtext/public/KRCoreTextGetView.h"

#include "gfx/Color.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

class KRCoreTextView;

// The owner of an element stack: told of taps on pictures, file buttons and text runs, and asked to
// lay the page out again when a link card changed its height.
class KRCoreTextViewDelegate {
public:
    virtual ~KRCoreTextViewDelegate() = default;
    virtual void coreTextViewShouldRefresh(KRCoreTextView& view) = 0;
    virtual void coreTextViewClickedImageView(
        KRCoreTextView& view, ui::ImageView& imageView, const std::string& imageID)
        = 0;
    virtual void coreTextViewClickedDownloadBtn(
        KRCoreTextView& view, ui::Button& button, const std::string& fileStr)
        = 0;
    virtual void coreTextViewTextTouchBeginRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void coreTextViewTextTouchEndRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void coreTextViewTextTouchCanceledRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual bool respondsToTextTouchBeginRun() const { return false; }
    virtual bool respondsToTextTouchEndRun() const { return false; }
    virtual bool respondsToTextTouchCanceledRun() const { return false; }
};

// A post, reply or message body: its sized elements stacked top to bottom, one child view per element
// (text, picture, voice clip, link card, file row). Children are found again by their element's tag,
// so a relayout with the same array keeps a playing clip, a loaded picture and a resolved card; a new
// array drops them all. Create with std::make_shared.
class KRCoreTextView : public ui::View, public KRCoreTextGetViewDelegate {
public:
    explicit KRCoreTextView(ui::Rect frame = {});

    // Reply mode: text children take no touches, so a tap on the text reaches the hosting row.
    bool isReplyUse() const { return replyUse_; }
    void setReplyUse(bool replyUse) { replyUse_ = replyUse; }
    const KRCoreTextArray& regularMatchArray() const { return regularMatchArray_; }
    // Keeps the array and removes every child; the next layout builds the new ones.
    void setRegularMatchArray(KRCoreTextArray array);
    std::shared_ptr<KRCoreTextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KRCoreTextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Read when text children are made: set them before the array.
    float fontSize() const { return fontSize_; }
    void setFontSize(float fontSize) { fontSize_ = fontSize; }
    float lightSpace() const { return lightSpace_; }
    void setLightSpace(float lightSpace) { lightSpace_ = lightSpace; }
    const std::optional<gfx::Color>& fontColor() const { return fontColor_; }
    void setFontColor(std::optional<gfx::Color> fontColor) { fontColor_ = fontColor; }
    // After layout: the height of the stack.
    float indexHeight() const { return indexHeight_; }

    // The body height of a sized array: the sum of its elements' heights.
    static float heightFromRegularMatchArray(const KRCoreTextArray& array);

    const std::shared_ptr<KRCoreTextGetView>& createView();

    void layoutSubviews() override;

    void coreTextGetViewShouldRefresh(KRCoreTextGetView& getView) override;
    void coreTextGetViewClickedImageView(
        KRCoreTextGetView& getView, ui::ImageView& imageView, const std::string& imageID) override;
    void coreTextGetViewClickedDownloadBtn(
        KRCoreTextGetView& getView, ui::Button& button, const std::string& fileStr) override;
    void coreTextGetViewTextTouchBeginRun(
        KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void coreTextGetViewTextTouchEndRun(
        KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void coreTextGetViewTextTouchCanceledRun(
        KRCoreTextGetView&, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTextTouchBeginRun() const override;
    bool respondsToTextTouchEndRun() const override;
    bool respondsToTextTouchCanceledRun() const override;

private:
    std::shared_ptr<ui::View> childForElement(const std::shared_ptr<KRCoreText>& element);

    bool replyUse_ = false;
    KRCoreTextArray regularMatchArray_;
    std::weak_ptr<KRCoreTextViewDelegate> delegate_;
    float fontSize_ = 0;
    float lightSpace_ = 0;
    std::optional<gfx::Color> fontColor_;
    float indexHeight_ = 0;
    std::shared_ptr<KRCoreTextGetView> createView_;
};
