/*
 * Drives the view that stacks a split post body, one child per element, inside a window with a
 * recording owner. Text is split, sized for a 345-point column and handed to the view; layout then
 * builds the children and writes their positions back into the shared elements. Pictures and link
 * cards load later, change their element's height and ask the owner to refresh, after which the
 * frame must be set again from the summed heights. Taps are sent through the window, so they take
 * the same path as a user's touch.
 */
#include "richtext/public/KRCoreTextView.h"

#include "SampleSiteTest.h"
#include "audio/public/KRAudioPlayView.h"
#include "core/app/CommunitySite.h"
#include "core/app/KRAPPObject.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "support/LongWordsLanguage.h"
#include "support/UIDriver.h"

#include "base/Bundle.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Window.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Records what reaches the owner; answers the optional run events it is told to.
class StackOwner : public KRCoreTextViewDelegate {
public:
    std::vector<std::string> events;
    // These two answers stand for optional delegate methods: when one is false the view must not
    // make that call, though the method exists here.
    bool answersBegin = true;
    bool answersEnd = true;
    std::function<void(KRCoreTextView&)> onRefresh;

    void coreTextViewShouldRefresh(KRCoreTextView& view) override
    {
        // The event is recorded before the callback runs, so a relayout done in the callback
        // cannot hide or reorder it.
        events.push_back("refresh");
        if (onRefresh)
            onRefresh(view);
    }
    void coreTextViewClickedImageView(KRCoreTextView&, ui::ImageView&, const std::string& imageID) override
    {
        events.push_back("image " + imageID);
    }
    void coreTextViewClickedDownloadBtn(KRCoreTextView&, ui::Button&, const std::string& fileStr) override
    {
        events.push_back("file " + fileStr);
    }
    void coreTextViewTextTouchBeginRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run) override
    {
        events.push_back("begin " + run->text);
    }
    void coreTextViewTextTouchEndRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run) override
    {
        events.push_back("end " + run->text);
    }
    bool respondsToTextTouchBeginRun() const override { return answersBegin; }
    bool respondsToTextTouchEndRun() const override { return answersEnd; }
};

// The row hosting the body: counts the touches that reach it.
class HostRow : public ui::View {
public:
    using ui::View::View;
    // A full tap that reaches the row adds 2, one for its start and one for its end.
    int touches = 0;
    void touchesBegan(const ui::Touch&) override { ++touches; }
    void touchesEnded(const ui::Touch&) override { ++touches; }
};

class KRCoreTextViewTest : public SampleSiteTest {
protected:
    void SetUp() override
    {
        SampleSiteTest::SetUp();
        window = std::make_shared<ui::Window>();
        row = std::make_shared<HostRow>(ui::Rect(0, 0, 375, 2000));
        window->addSubview(row);
        window->makeKeyAndVisible();
        view = std::make_shared<KRCoreTextView>();
        view->setDelegate(owner);
        // Font size and line space repeat the values used in sized(); if they differed, text would
        // be drawn at another height than it was measured for.
        view->setFontSize(15);
        view->setLightSpace(4);
        row->addSubview(view);
    }
    void TearDown() override
    {
        view.reset();
        row.reset();
        window.reset();
        SampleSiteTest::TearDown();
    }

    // Splits and sizes `text` for a 345-point column, with picture 513227 stored at 640 × 320.
    static KRCoreTextArray sized(const std::string& text)
    {
        auto array = KRCoreTextRegularMatch::arrayFromString(text);
        KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
            array, KRCoreTextGetSize::ImageWHs{{"513227", {640, 320}}}, gfx::Font::systemFont(15), 4, 345);
        for (const auto& element : array)
            if (element->kind == KRCoreTextRegularMatch::File) {
                // A file tag such as [file:77:2] holds numbers only, so name, size and digest are
                // filled in by hand.
                element->fileName = "notes.pdf";
                element->fileSize = "2.1M";
                element->fileMD5 = "0123456789abcdef0123456789abcdef";
            }
        return array;
    }
    // Shows the array as a page does: frame from the summed heights, then layout.
    void show(KRCoreTextArray array)
    {
        // The height is summed before the array is moved into the view; after the move the local
        // array can no longer be relied on.
        const float height = KRCoreTextView::heightFromRegularMatchArray(array);
        view->setRegularMatchArray(std::move(array));
        view->setFrame({15, 10, 345, height});
        window->layoutIfNeeded();
    }
    template <typename V = ui::View> std::shared_ptr<V> child(int tag) const
    {
        for (const auto& candidate : view->subviews())
            if (candidate->tag() == tag)
                return std::dynamic_pointer_cast<V>(candidate);
        // A null result means that no child has the tag, or that the child is of another type than
        // V. Tests use the second case to prove that a tag changed its kind.
        return nullptr;
    }
    static std::shared_ptr<ui::Button> buttonIn(const ui::View& container)
    {
        // Looks at direct children only and returns the first button found.
        for (const auto& sub : container.subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(sub))
                return button;
        return nullptr;
    }

    // Splits into eight elements with tags 0 to 7: text, picture, text, voice, text, file, text,
    // picture. Hence child(3) is the clip, child(5) the file and child(7) the picture without a
    // stored size.
    static constexpr const char* kBody = "看图[img:513227]听[yy:42:12345]附件[file:77:2]再看[img:99]";

    UIDriver ui;
    std::shared_ptr<StackOwner> owner = std::make_shared<StackOwner>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HostRow> row;
    std::shared_ptr<KRCoreTextView> view;
};

TEST_F(KRCoreTextViewTest, HeightIsTheSumOfTheElementHeights)
{
    EXPECT_EQ(KRCoreTextView::heightFromRegularMatchArray({}), 0);
    auto array = sized(kBody);
    float sum = 0;
    for (const auto& element : array)
        sum += static_cast<float>(element->rect.height());
    EXPECT_EQ(KRCoreTextView::heightFromRegularMatchArray(array), sum);

    // An empty array must leave no child behind and a running height of 0.
    show({});
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(view->indexHeight(), 0);
}

TEST_F(KRCoreTextViewTest, StacksOneChildPerElementByKind)
{
    auto array = sized(kBody);
    ASSERT_EQ(array.size(), 8u);
    show(array);

    ASSERT_EQ(view->subviews().size(), 8u);
    // Sizing puts every element at the origin; layout then stacks them by writing y into the same
    // rect objects. The running sum therefore has to match both the element and its child, and
    // ends as indexHeight.
    double y = 0;
    for (const auto& element : array) {
        auto shown = child(element->tag);
        ASSERT_TRUE(shown) << element->string;
        EXPECT_EQ(element->rect.y(), y);
        EXPECT_EQ(shown->frame(), element->rect) << element->string;
        y += element->rect.height();
    }
    EXPECT_EQ(view->indexHeight(), y);

    auto text = child<KRRichTextView>(0);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "看图");
    EXPECT_EQ(text->font().pointSize(), 15);
    EXPECT_EQ(text->lineSpace(), 4);
    EXPECT_TRUE(text->isUserInteractionEnabled());

    // A stored picture fills the column at its aspect; an unknown one takes 60 with a 52-point image.
    auto picture = child(1);
    ASSERT_EQ(picture->subviews().size(), 1u);
    EXPECT_EQ(picture->frame().height(), 172);
    // The image is inset by 4 points at top and bottom: 172 - 8 = 164, and 60 - 8 = 52 for the
    // unknown one.
    EXPECT_EQ(picture->subviews()[0]->frame(), ui::Rect(0, 4, 345, 164));
    EXPECT_EQ(child(7)->frame().height(), 60);
    EXPECT_EQ(child(7)->subviews()[0]->frame(), ui::Rect(0, 4, 345, 52));

    auto voice = child<KRAudioPlayView>(3);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->audioID(), 42);
    EXPECT_EQ(voice->audioLen(), 12345);
    EXPECT_EQ(voice->frame().height(), 44);

    // The picture is asked for at 1.2 times its frame, with the watermark; one of unknown size as tall
    // as a picture may be shown (three times the column).
    ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_img").size() >= 2; }));
    std::map<std::string, std::string> sizes;
    for (const auto& request : server().requests("comm/comm_img"))
        sizes[request.param("id")] = request.param("w") + "x" + request.param("h");
    // 345 × 1.2 = 414 wide for both. The known picture asks for 172 × 1.2 = 206.4, cut to 206,
    // based on the whole element and not on the inset image. The unknown one asks for 345 × 3 ×
    // 1.2 = 1242.
    EXPECT_EQ(sizes, (std::map<std::string, std::string>{{"513227", "414x206"}, {"99", "414x1242"}}));
}

// A picture whose size the post did not give whole is a stamp until it arrives; then it takes its
// own size, and the owner is asked to lay the page out again. One with a whole size keeps it.
TEST_F(KRCoreTextViewTest, APictureWithoutAWholeSizeTakesItsOwnOnceItArrives)
{
    const auto pixels = [](const std::string& id) {
        auto image = gfx::Image::fromFile(base::Bundle::main().folder() + "/sample/images/" + id + ".png");
        return gfx::Size{static_cast<double>(image->pixelWidth()), static_cast<double>(image->pixelHeight())};
    };
    struct Case {
        const char* name;
        KRCoreTextGetSize::ImageWHs sizes;
        double shown; // the height once the picture is there; 0: its own
    };
    // A 0 on either side counts as not whole. The last case is narrower than the 345-point column,
    // so it is not enlarged and keeps its 600 points.
    const Case cases[] = {
        {"no size", {}, 0},
        {"a width alone", {{"9108", {300, 0}}}, 0},
        {"a height alone", {{"9108", {0, 400}}}, 0},
        {"a whole size", {{"9108", {300, 600}}}, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->events.clear();
        // Each case shows the same picture; clearing the memory cache keeps a later case from
        // being served by the load of an earlier one.
        kits::ImageCache::shared().clearMemory();
        auto array = KRCoreTextRegularMatch::arrayFromString("秋天[img:9108]");
        KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
            array, c.sizes, gfx::Font::systemFont(15), 4, 345);
        // Holds the shared element, so the height written when the picture arrives can be read
        // here.
        const auto picture = array[1];
        show(array);
        const double own = KRCoreTextGetSize::pictureHeight(pixels("9108"), 345);
        ASSERT_NE(own, 60);
        if (c.shown > 0) {
            ASSERT_TRUE(pumpUntil([&] { return !child<ui::View>(1)->subviews().empty(); }));
            // Proving that no refresh comes needs the loading to finish first; checking right
            // after the child appears would be too early.
            waitUntilIdle();
            EXPECT_EQ(picture->rect.height(), c.shown);
            EXPECT_TRUE(owner->events.empty());
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return !owner->events.empty(); }));
        EXPECT_EQ(owner->events, std::vector<std::string>{"refresh"});
        // The new height is already in the element when the owner is told, so the owner only has
        // to sum the heights again.
        EXPECT_EQ(picture->rect.height(), own);
        // The page lays the stack out again: the picture's view follows.
        show(view->regularMatchArray());
        EXPECT_EQ(child(1)->frame().height(), own);
        EXPECT_EQ(child(1)->subviews()[0]->frame(), ui::Rect(0, 4, 345, own - 8));
    }
}

TEST_F(KRCoreTextViewTest, TagsGiveTheirNumbersOrZero)
{
    // An id counts only inside a complete tag, made of digits, above 0 and at most 15 digits long.
    // The 15-digit id is read in full, while 1000000000000000, with 16 digits, gives 0 like any
    // malformed tag.
    const std::pair<const char*, long long> pictures[] = {
        {"[img:513227]", 513227},
        {"[img:123456789012345]", 123456789012345},
        {"[img:]", 0},
        {"[img:-5]", 0},
        {"[img:0]", 0},
        {"[img:1000000000000000]", 0},
        {"[img:12a]", 0},
        {"[img:99999999999999999999]", 0},
        {"513227", 0},
    };
    for (const auto& [tag, id] : pictures) {
        KRCoreText element;
        element.string = tag;
        EXPECT_EQ(KRCoreTextGetView::pictureIDFromCoreText(element), id) << tag;
    }

    struct Case {
        const char* tag;
        int32_t audioID;
        int32_t audioLen;
    };
    // The length is passed on as written, so 999 stays 999 and is not turned into seconds. A tag
    // lacking one of its numbers gives 0 for both, while a number too large for 32 bits stops at
    // 2147483647.
    const Case cases[] = {
        {"[yy:42:12345]", 42, 12345},
        {"[yy:7:999]", 7, 999},
        {"[yy:42]", 0, 0},
        {"", 0, 0},
        // Out of range saturates instead of wrapping.
        {"[yy:999999999999999:1]", 2147483647, 1},
    };
    for (const Case& c : cases) {
        KRCoreText element;
        element.string = c.tag;
        EXPECT_EQ(KRCoreTextGetView::voiceFromCoreText(element), std::make_pair(c.audioID, c.audioLen))
            << c.tag;
    }
}

TEST_F(KRCoreTextViewTest, RelayoutReusesChildrenAndMovesThem)
{
    auto array = sized(kBody);
    show(array);
    // Tags run from 0 in stacking order, so a tag also serves as the index into this list.
    std::vector<std::shared_ptr<ui::View>> before(view->subviews().begin(), view->subviews().end());

    view->setNeedsLayout();
    window->layoutIfNeeded();
    for (const auto& element : array)
        EXPECT_EQ(child(element->tag), before[static_cast<size_t>(element->tag)]);

    // A taller picture moves everything below it; still the same children.
    array[1]->rect.size.height += 30;
    const double fileY = child(5)->frame().y();
    view->setFrame({15, 10, 345, KRCoreTextView::heightFromRegularMatchArray(array)});
    window->layoutIfNeeded();
    EXPECT_EQ(child(1)->frame().height(), 202);
    EXPECT_EQ(child(5)->frame().y(), fileY + 30);
    EXPECT_EQ(child(5), before[5]);
    EXPECT_EQ(view->subviews().size(), 8u);
}

TEST_F(KRCoreTextViewTest, ANewArrayReplacesEveryChild)
{
    show(sized(kBody));
    // Keeping the old children alive lets their superview be checked later, and rules out a new
    // child being created at an old one's address.
    std::vector<std::shared_ptr<ui::View>> old(view->subviews().begin(), view->subviews().end());

    // Same tags, other kinds: none of the old children may serve.
    show(sized("[img:513227]文字"));
    ASSERT_EQ(view->subviews().size(), 2u);
    for (const auto& shown : view->subviews()) {
        EXPECT_EQ(std::find(old.begin(), old.end(), shown), old.end());
    }
    // Tag 0 was text and is now the picture, tag 1 the reverse. Reusing children by tag alone
    // would show the wrong kind.
    EXPECT_FALSE(child<KRRichTextView>(0));
    EXPECT_TRUE(child<KRRichTextView>(1));
    for (const auto& gone : old)
        EXPECT_EQ(gone->superview(), nullptr);
}

TEST_F(KRCoreTextViewTest, PictureAndFileTapsReachTheOwner)
{
    show(sized(kBody));
    ASSERT_TRUE(ui.tap(child(1)->subviews()[0]));
    auto button = buttonIn(*child(5));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ui::StateNormal), "下载");
    // The title for the disabled state holds the file's digest, which is not part of the string
    // the owner receives.
    EXPECT_EQ(button->titleForState(ui::StateDisabled), "0123456789abcdef0123456789abcdef");
    // The button ends at the column's edge, 305 + 40 = 345, and is centred in the 44-point row, 12
    // + 20 + 12.
    EXPECT_EQ(button->frame(), ui::Rect(305, 12, 40, 20));
    ASSERT_TRUE(ui.tap(button));
    // The file string joins the tag, the size and the name with colons, in that order; the tag has
    // colons of its own.
    EXPECT_EQ(owner->events, (std::vector<std::string>{"image 513227", "file [file:77:2]:2.1M:notes.pdf"}));
}

TEST_F(KRCoreTextViewTest, AFileAlreadyDownloadedReadsView)
{
    auto file = std::make_shared<localAttachment>();
    file->fileMD5 = "0123456789abcdef0123456789abcdef";
    // The file has to be registered before the body is shown, since the button's word is chosen
    // from the known digests.
    KRAPPObject::shareObject().addFileModel(file);
    show(sized(kBody));
    EXPECT_EQ(buttonIn(*child(5))->titleForState(ui::StateNormal), "查看");

    // Another file's digest, or none, does not count.
    auto array = sized(kBody);
    array[5]->fileMD5 = "";
    show(array);
    EXPECT_EQ(buttonIn(*child(5))->titleForState(ui::StateNormal), "下载");
}

TEST_F(KRCoreTextViewTest, LongFileNamesLeaveRoomForTheButton)
{
    auto array = sized(kBody);
    array[5]->fileName = std::string(200, 'x') + ".pdf";
    show(array);
    auto container = child(5);
    auto name = std::dynamic_pointer_cast<ui::Label>(container->subviews()[1]);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->frame().x(), 27);
    // The name is cut to 228 points, which keeps 90 points free on the right for the size and the
    // button. The size label follows directly and shares the name's bottom edge.
    EXPECT_EQ(name->frame().width(), 345 - 90 - 27);
    auto size = std::dynamic_pointer_cast<ui::Label>(container->subviews()[2]);
    EXPECT_EQ(size->text(), " (2.1M)");
    EXPECT_EQ(size->frame().x(), name->frame().maxX());
    EXPECT_EQ(size->frame().maxY(), name->frame().maxY());
}

// The file button shows its word whole in every language, widening leftwards; a long name leaves it
// room.
TEST_F(KRCoreTextViewTest, TheFileButtonShowsItsWordWholeInEveryLanguage)
{
    LongWordsLanguage longWords(home() + "/long-words", {{"下载", "Download"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        // The language is set before the body is built, so the new button takes its word, and its
        // width, from that language.
        QLLocalizable::setUserlanguage(language);
        auto array = sized(kBody);
        array[5]->fileName = std::string(200, 'x') + ".pdf";
        show(array);
        auto container = child(5);
        auto button = buttonIn(*container);
        ASSERT_TRUE(button);
        button->layoutIfNeeded();
        const auto drawn = button->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, QLLocalizable::localizedString("下载"));
        EXPECT_FALSE(drawn->cut);
        // The right edge is fixed at 345 and the width is at least 40, so a longer word can only
        // move the left edge.
        EXPECT_EQ(button->frame().maxX(), 345);
        EXPECT_GE(button->frame().width(), 40);
        // The word stands in the button's middle, clear of its border (Tibetan sat against the top).
        const ui::Rect ink = button->titleLabel()->convertRectTo(drawn->ink, button.get());
        EXPECT_GE(ink.minY(), 1.5);
        EXPECT_LE(ink.maxY(), button->bounds().height() - 1.5);
        EXPECT_NEAR(ink.midY(), button->bounds().midY(), 1.5);
        EXPECT_NEAR(button->frame().midY(), container->bounds().midY(), 0.5);
        auto size = std::dynamic_pointer_cast<ui::Label>(container->subviews()[2]);
        ASSERT_TRUE(size);
        // The size label comes last in the row of texts, so if it ends before the button, the name
        // does too.
        EXPECT_LE(size->frame().maxX(), button->frame().x());
    }
    // Other tests compare with Chinese words such as 下载, so the language is put back.
    QLLocalizable::setUserlanguage("zh-Hans");
}

class TextTouchTest : public KRCoreTextViewTest {
protected:
    // Taps the middle of the touch area of the run `text` in the first text child.
    void tapRun(const std::string& text)
    {
        auto shown = child<KRRichTextView>(0);
        ASSERT_TRUE(shown);
        // Touch areas are filled in while the text is drawn, so the window has to be drawn once
        // before they can be looked up.
        ui.snapshot();
        for (const auto& [rect, run] : shown->runRectDictionary())
            if (run->text == text) {
                // Run areas are in the text view's own coordinates; converting to nullptr gives
                // the window point that the tap needs.
                ui.tapAt(shown->convertPointTo({rect.midX(), rect.midY()}, nullptr));
                return;
            }
        ADD_FAILURE() << "no touch area for " << text;
    }
    // Stays one text element with two touchable runs, a phone number and a web link, so both are
    // found in child 0.
    static constexpr const char* kLinkBody = "打 13812345678 或看 http://a.com/x";
};

TEST_F(TextTouchTest, RunTouchesReachTheOwner)
{
    show(sized(kLinkBody));
    tapRun("http://a.com/x");
    EXPECT_EQ(owner->events, (std::vector<std::string>{"begin http://a.com/x", "end http://a.com/x"}));
    // A run that takes the touch must keep it: the row underneath sees neither its start nor its
    // end.
    EXPECT_EQ(row->touches, 0);

    owner->events.clear();
    owner->answersEnd = false;
    tapRun("13812345678");
    // Without an answer for the end, the view still reports the start and silently drops the end.
    EXPECT_EQ(owner->events, (std::vector<std::string>{"begin 13812345678"}));
}

TEST_F(TextTouchTest, ReplyModePassesTextTapsToTheRow)
{
    // Reply mode is set before the array, so the text children are already built with interaction
    // switched off.
    view->setReplyUse(true);
    auto array = sized(std::string(kLinkBody) + "[img:513227]");
    show(array);
    auto text = child<KRRichTextView>(0);
    EXPECT_FALSE(text->isUserInteractionEnabled());

    tapRun("http://a.com/x");
    EXPECT_TRUE(owner->events.empty());
    // The touch areas still exist, but the text no longer takes touches, so start and end both
    // fall through to the row, 1 + 1 = 2.
    EXPECT_EQ(row->touches, 2);

    // Pictures still report.
    ASSERT_TRUE(ui.tap(child(1)->subviews()[0]));
    EXPECT_EQ(owner->events, (std::vector<std::string>{"image 513227"}));
}

TEST_F(KRCoreTextViewTest, AResolvedLinkCardAsksTheOwnerToRelayout)
{
    const std::string link = CommunitySite::communitySiteBase() + "Hills5102";
    auto array = sized("看这个" + link + "好看");
    ASSERT_EQ(array.size(), 3u);
    ASSERT_EQ(array[1]->kind, KRCoreTextRegularMatch::ShortLink);
    // Plays the page's part: a new frame from the summed heights, then a layout request, as the
    // view does not resize itself.
    owner->onRefresh = [](KRCoreTextView& shown) {
        shown.setFrame({15, 10, 345, KRCoreTextView::heightFromRegularMatchArray(shown.regularMatchArray())});
        shown.setNeedsLayout();
    };
    show(array);
    auto card = child<KRSuperPVView>(1);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->text(), "加载中...");
    ASSERT_TRUE(pumpUntil([&] { return !owner->events.empty(); }));
    window->layoutIfNeeded();
    // Exactly one refresh is expected; the relayout it causes must not set off another.
    EXPECT_EQ(owner->events, (std::vector<std::string>{"refresh"}));
    // The card has to survive the relayout, since a new one would start again with its loading
    // text.
    EXPECT_EQ(child<KRSuperPVView>(1), card);
    EXPECT_EQ(card->frame().height(), 172);
    // The text below moves down with the card: it now starts 172 points under the first text's
    // end, not 60.
    EXPECT_EQ(child(2)->frame().y(), array[0]->rect.height() + 172);
}

} // namespace
