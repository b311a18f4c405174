/*
 * Builds and lays out the head of a post page: channel bar, author row, subject, body, music
 * player and address line. configure stores the PostHeader, prepares the player and the kind of
 * body, then updateData fills the subviews and asks for layout. Layout places the rows and hands
 * the view back to the table as its header. A rich-text body gets its height later, when three
 * script answers reach applyWebHeight, which lays out again. Taps and text touches leave through a
 * weakly held delegate, so the usual order is make, attach, configure.
 */
#include "postpage/public/KRPostView.h"

#include "posts/public/PostCellMetrics.h"
#include "uikit/controls/Praise.h"
#include "web/KRHtmlToApp.h"

#include "core/app/Permission.h"
#include "core/net/ApiUrl.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/ViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kTagGap = 5;
constexpr double kChannelBarHeight = 40;
constexpr double kSubjectTop = 100;
// Shared by the label, the text cut and the height measurement; if they differed, the body would
// start at the wrong place under a long subject.
constexpr int kSubjectLines = 5;
// The subject's top plus the gap below it: where the body starts under a subject of height 0.
constexpr int kBodyTopWithoutSubject = 110;
// Channel bar, author row and the gaps around the subject, above the body.
constexpr float kRowsAboveBody = 115;
// Room for the address row. The row starts 5 below the body and is 11 high, so of the 30 points
// that the height sum leaves under the body, 14 stay free below the row.
constexpr float kLocationLine = 25;
constexpr const char* kUnknownAddress = wire("未知地址");
// kWrapperHeightScript spells this id out again, so the two must change together.
constexpr const char* kWrapperId = "webview_content_wrapper";

constexpr const char* kScrollHeightScript
    = "javascript: Math.max(document.body.scrollHeight,document.documentElement.scrollHeight);";
constexpr const char* kOffsetHeightScript = "document.body.offsetHeight";
// Adds the body's top and bottom margins to the wrapper's height. Computed margins come as text
// such as "8px", and parseInt keeps the 8.
constexpr const char* kWrapperHeightScript
    = "document.getElementById('webview_content_wrapper').offsetHeight + "
      "parseInt(window.getComputedStyle(document.getElementsByTagName('body')[0]).getPropertyValue('margin-"
      "top'))  + "
      "parseInt(window.getComputedStyle(document.getElementsByTagName('body')[0]).getPropertyValue('margin-"
      "bottom'))";

double screenWidth()
{
    return PostCellMetrics::screenWidth();
}

// The limit itself counts as narrow: a width of 400 gives a 16 point subject, 414 gives 17.
bool isWideScreen()
{
    return screenWidth() > 400;
}

gfx::Font subjectFont()
{
    return gfx::Font::systemFont(isWideScreen() ? 17 : 16);
}

// An absent address, an empty one and the placeholder text all count as no address, so neither the
// height sum nor the layout keeps a row for them.
bool hasAddress(const Post& post)
{
    return post.address && !post.address->empty() && *post.address != kUnknownAddress;
}

// The view must already have its height, since the top is worked out from it: 16 high and centred
// on 93 puts the top at 85.
void setCenterY(ui::View& view, double y)
{
    const ui::Rect f = view.frame();
    view.setFrame({f.x(), y - f.height() / 2, f.width(), f.height()});
}

// A script's answer as a number; 0 for an empty or unparsable one.
double scriptNumber(const std::string& answer)
{
    return std::strtod(answer.c_str(), nullptr);
}

} // namespace

// A name that finds no image gives an empty image, so callers need no check of their own.
gfx::Image KRPostView::bundleImage(const std::string& name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

// initUI takes a weak pointer to the view itself, which needs a shared_ptr that already owns it,
// so the subviews can't be built in the constructor. A view constructed directly has none of them,
// and configure would then work on null pointers.
std::shared_ptr<KRPostView> KRPostView::make(ui::Rect frame)
{
    auto view = std::make_shared<KRPostView>(frame);
    view->initUI();
    return view;
}

KRPostView::KRPostView(ui::Rect frame)
    : ui::View(frame)
{
}

void KRPostView::initUI()
{
    const bool wide = isWideScreen();
    // The callbacks below capture this weak pointer. The view owns the buttons and the buttons
    // hold the callbacks, so a strong capture would be a cycle that keeps the view alive.
    const std::weak_ptr<KRPostView> weakSelf = sharedAs<KRPostView>();

    headBg_ = std::make_shared<ui::ImageView>(bundleImage("head_bg.png"));
    headBg_->setFrame({8, 46, 45, 45});
    // The avatar button is a child of this image view, so touches have to be let in here to reach
    // it.
    headBg_->setUserInteractionEnabled(true);
    addSubview(headBg_);
    txView_ = ui::Button::make(ui::ButtonType::Custom, {2.5, 2.5, 40, 40});
    // Half of the button's 40 point side, which together with clipping makes the picture a circle.
    txView_->setCornerRadius(20);
    txView_->setClipsToBounds(true);
    txView_->addTarget(ui::TouchUpInside, [weakSelf](ui::Control&) {
        if (auto self = weakSelf.lock())
            self->clickedHeadPortrait();
    });
    headBg_->addSubview(txView_);

    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->accessibilityIdentifier = "member-name";
    nameLabel_->setFont(gfx::Font::systemFont(16));
    nameLabel_->setTextColor(ui::Color::rgb(54, 104, 178));
    nameLabel_->setNumberOfLines(1);
    nameLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    addSubview(nameLabel_);
    gradeLabel_ = std::make_shared<TRMGradeLabel>();
    addSubview(gradeLabel_);
    roleLabel_ = std::make_shared<TRMRoleLabel>();
    addSubview(roleLabel_);
    authorLabel_ = std::make_shared<TRMAuthorityLabel>();
    addSubview(authorLabel_);

    browseBtn_ = KRPostListButton::make();
    browseBtn_->titleLabel()->setFont(gfx::Font::systemFont(12));
    browseBtn_->setTitleColor(ui::Color::rgb(168, 168, 169));
    // Shows the read count and takes no taps.
    browseBtn_->setUserInteractionEnabled(false);
    addSubview(browseBtn_);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(gfx::Font::systemFont(10));
    timeLabel_->setTextColor(ui::Color::rgb(170, 170, 170));
    addSubview(timeLabel_);

    fromPindaoName_ = ui::Button::make();
    fromPindaoName_->accessibilityIdentifier = "channel-name";
    fromPindaoName_->titleLabel()->setFont(gfx::Font::systemFont(14));
    fromPindaoName_->setTitleColor(ui::Color::rgb(166, 169, 175));
    fromPindaoName_->setTitleColor(ui::Color::white(1), ui::StateHighlighted);
    fromPindaoName_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // Clears the channel picture, which layout places from x 10 to 35, and leaves 10 points before
    // the name.
    fromPindaoName_->setTitleEdgeInsets({0, 45, 0, 0});
    fromPindaoName_->setBackgroundColor(ui::Color::rgb(242, 245, 247));
    fromPindaoName_->setBackgroundImage(bundleImage(wire("矩形灰.jpg")), ui::StateHighlighted);
    fromPindaoName_->addTarget(ui::TouchUpInside, [weakSelf](ui::Control&) {
        if (auto self = weakSelf.lock())
            self->clickedPindaoName();
    });
    addSubview(fromPindaoName_);
    pindaoImage_ = std::make_shared<ui::ImageView>();
    pindaoImage_->setCornerRadius(2);
    pindaoImage_->setClipsToBounds(true);
    fromPindaoName_->addSubview(pindaoImage_);
    signImage_ = std::make_shared<ui::ImageView>(bundleImage(wire("超链_jt@2x.png")));
    fromPindaoName_->addSubview(signImage_);

    subjectLabel_ = std::make_shared<ui::Label>();
    subjectLabel_->setNumberOfLines(kSubjectLines);
    subjectLabel_->accessibilityIdentifier = "post-subject";
    subjectLabel_->setTextColor(ui::Color::rgb(50, 50, 50));
    subjectLabel_->setFont(subjectFont());
    addSubview(subjectLabel_);

    contentTextView_ = std::make_shared<KRCoreTextView>();
    contentTextView_->setBackgroundColor(ui::Color::white(1));
    contentTextView_->setDelegate(weakSelf);
    contentTextView_->setFontSize(wide ? 15 : 14);
    contentTextView_->setLightSpace(5);
    contentTextView_->setFontColor(ui::Color::rgb(120, 120, 120));
    addSubview(contentTextView_);

    richTextWebView_ = std::make_shared<ui::WebView>();
    richTextWebView_->setDelegate(weakSelf);
    richTextWebView_->bounces = false;
    richTextWebView_->scrollEnabled = false;
    richTextWebView_->setBackgroundColor(ui::Color::clear());
    richTextWebView_->scalesPageToFit = true;
    // Both body views exist from the start; layoutSubviews shows one and hides the other according
    // to richText_.
    richTextWebView_->setHidden(true);
    addSubview(richTextWebView_);

    loctionIco_ = std::make_shared<ui::ImageView>(bundleImage("dingwei.png"));
    loctionIco_->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(loctionIco_);
    loctionAddr_ = std::make_shared<ui::Label>();
    loctionAddr_->setFont(gfx::Font::systemFont(10));
    loctionAddr_->setTextColor(ui::Color::rgb(170, 170, 170));
    addSubview(loctionAddr_);

    tags_.setTapAction([weakSelf](long kindId, const std::string& title) {
        if (auto self = weakSelf.lock())
            self->opproveBtnClick(kindId, title);
    });
    initRewardUI();
}

void KRPostView::setRichText(bool richText)
{
    richText_ = richText;
    if (!richText)
        return;
    // The spinner is made at the first rich-text post and reused after that. It runs until
    // applyWebHeight stops it, once the page's height is known.
    if (!actionView_) {
        actionView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
        actionView_->color = ui::Color::black();
        addSubview(actionView_);
    }
    actionView_->setFrame({screenWidth() / 2, 155, 5, 5});
    actionView_->startAnimating();
}

void KRPostView::setOpproveTagArray(const std::vector<KRVMineOpproveTagModel>& records)
{
    tags_.setOpproveArray(records, *this);
}

// Uses the subject label's font and line limit, and the screen's width less the 30 points of side
// margins. layoutSubviews and heightFromRegularMatchArray both call it, which keeps the row height
// and the placed views in step.
float KRPostView::getPostTitleHeightByPost(const Post& post)
{
    // Every line the subject label shows counts, so the body starts below its last one.
    const std::string title = PostCellMetrics::trimmedTitle(post);
    // Without a title the body starts at 110, with no empty line measured in between.
    if (title.empty())
        return 0;
    gfx::TextOptions lines;
    lines.lineLimit = kSubjectLines;
    // Cut as the subject label cuts it: a huge title measures what its lines could show.
    return static_cast<float>(gfx::measureText(
        gfx::shownForLines(title, kSubjectLines), subjectFont(), {screenWidth() - 30, 999}, lines)
                                  .height);
}

// Gives the height from the same parts layoutSubviews places, so a change to one needs a change to
// the other. With a 40 point subject, a 200 point body and an address it is 200 + 40 + 115 + 25 =
// 380; in the layout that body runs from 150 to 350.
float KRPostView::heightFromRegularMatchArray(const KRCoreTextArray& array, const Post& post)
{
    float height = KRCoreTextView::heightFromRegularMatchArray(array) + getPostTitleHeightByPost(post)
        + kRowsAboveBody;
    if (hasAddress(post))
        height += kLocationLine;
    return height;
}

// Wraps the post's HTML in a page that uses the given font size and colour. The margins are zeroed
// and the body sits in a div with a known id, so the height scripts have one element to measure.
std::string KRPostView::webBodyPage(const std::string& body, float fontSize, const gfx::Color& color)
{
    // Turns a colour part from the 0 to 1 range into 0 to 255: 0.47 becomes 119.85 and rounds to
    // 120. Values outside the range are clamped, as CSS gets whole numbers here.
    const auto channel
        = [](double value) { return std::clamp(static_cast<int>(std::lround(value * 255)), 0, 255); };
    char style[512];
    // %g writes a size of 14 as "14" and not "14.000000". snprintf stops at the buffer's end, so a
    // longer style needs a larger buffer.
    std::snprintf(style, sizeof style,
        "<style>html,body{margin:0;padding:0;}body{font-family:'%s';font-size:%gpx;"
        "color:rgb(%d,%d,%d);word-wrap:break-word;}</style>",
        std::string(gfx::Font::kSystemFamily).c_str(), static_cast<double>(fontSize), channel(color.red),
        channel(color.green), channel(color.blue));
    return "<html><head><meta charset=\"utf-8\">" + std::string(style) + "</head><body><div id=\""
        + std::string(kWrapperId) + "\">" + body + "</div></body></html>";
}

// Copies the stored header into the subviews and does nothing without a post. Frames are left to
// layoutSubviews, since the name, the subject and the tags all shift what follows them.
void KRPostView::updateData()
{
    if (!header_.post)
        return;
    const Post& p = *header_.post;
    kits::setBackgroundImage(
        *txView_, ApiUrl::getImageUrlStrFromID(p.userImageId, 60), ui::StateNormal, bundleImage("nm.png"));
    txView_->setTag(base::intValue(base::Json(p.uid)));
    nameLabel_->setText(p.userName.value_or(""));
    // An anonymous post hides the grade and the authority badge, and layoutSubviews then puts the
    // role label straight after the name.
    gradeLabel_->setHidden(p.is_nm());
    authorLabel_->setHidden(p.is_nm());
    browseBtn_->setTitle(KRNumberUtil::shortStringByInteger(p.readNum));
    browseBtn_->setImage(bundleImage("browse_post.png"));
    timeLabel_->setText(p.createTime);
    fromPindaoName_->setTitle(p.pindaoName);
    kits::setImage(
        *pindaoImage_, ApiUrl::getImageUrlStrFromID(p.pindaoImageID, 60), bundleImage("default_bg_open.png"));
    fromPindaoName_->setTag(p.pindaoID);
    subjectLabel_->setText(PostCellMetrics::trimmedTitle(p));
    // One kind of body is loaded, so richText_ must be set before this runs; configure sees to
    // that. The page takes the text view's font size and colour, so both kinds of body look alike.
    if (richText_)
        richTextWebView_->loadHTMLString(webBodyPage(header_.webContent, contentTextView_->fontSize(),
            contentTextView_->fontColor().value_or(gfx::Color::rgb(120, 120, 120))));
    else
        contentTextView_->setRegularMatchArray(header_.elements);
    loctionAddr_->setText(p.address.value_or(""));
    gradeLabel_->setGrade(p.grade);
    authorLabel_->setAuthority(permission::valueOf(p.post_pm));
    updateBuyTexts();
    // Texts of new lengths move their neighbours, so the old frames no longer hold.
    setNeedsLayout();
}

// Places the rows from top to bottom, as each start depends on what was measured above it. It also
// stores contentTextViewY_, which applyWebHeight later uses for the web body.
void KRPostView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (!header_.post)
        return;
    const Post& p = *header_.post;
    const double w = bounds().width();
    const double sw = screenWidth();

    nameLabel_->setFrame({62, 53, sw - 180, 16});
    nameLabel_->sizeToFit();
    // sizeToFit can grow past the room left for the name, so a long name is put back to the limit
    // and cut at its tail. On a 375 wide screen the limit is 195.
    if (nameLabel_->frame().width() > sw - 180)
        nameLabel_->setFrame({62, 53, sw - 180, 16});
    nameLabel_->setNumberOfLines(1);

    const ui::Rect name = nameLabel_->frame();
    const double nameY = name.y();
    const auto placeAfter = [nameY](ui::View& view, double x) {
        const ui::Rect f = view.frame();
        view.setFrame({x, nameY, f.width(), f.height()});
    };
    if (p.is_nm()) {
        placeAfter(*roleLabel_, name.maxX() + kTagGap);
    } else {
        // A name 100 wide ends at 162, so the grade goes from 167 to 195 and the role label starts
        // at 200.
        gradeLabel_->setFrame({name.maxX() + kTagGap, nameY, 28, 14});
        placeAfter(*roleLabel_, gradeLabel_->frame().maxX() + kTagGap);
        placeAfter(*authorLabel_, roleLabel_->frame().maxX() + kTagGap);
    }

    // Tags start after the thread-starter mark, or after the authority badge when one shows (an
    // anonymous post leaves that badge where it was, so the larger right edge counts).
    const ui::Rect role = roleLabel_->frame();
    const bool hasAuthority = authorLabel_->authority() != -1;
    ui::Rect authority = authorLabel_->frame();
    // Moves a copy of the rectangle and not the label itself: its right edge is brought level with
    // the role label's, so the tags can't start on top of that label.
    if (authority.maxX() < role.maxX())
        authority.origin.x = role.maxX() - authority.width();
    tags_.layout({name, role, authority, hasAuthority, sw, role});

    const double nextCenterY = tags_.nextTagBtnCenterY();
    // A centre of 0 selects the fixed places. Otherwise both views go below the given centre: at
    // 80 the read count is centred on 93 and the time on 96.
    if (nextCenterY == 0) {
        browseBtn_->setFrame({w - 100, 70, 90, 16});
        timeLabel_->setFrame({name.x(), 75, 100, 12});
    } else {
        browseBtn_->setFrame({w - 100, 75, 90, 16});
        setCenterY(*browseBtn_, nextCenterY + 13);
        timeLabel_->setFrame({name.x(), 75, 100, 12});
        setCenterY(*timeLabel_, nextCenterY + 16);
    }

    fromPindaoName_->setFrame({0, 0, w, kChannelBarHeight});
    signImage_->setFrame({w - 15, 17, 6, 10});
    pindaoImage_->setFrame({10, 8, 25, 25});

    const float titleHeight = getPostTitleHeightByPost(p);
    // The label's height is rounded up so its last line isn't cut, while the body's top drops the
    // fraction. A subject 40.6 high gets a 41 point label, from 100 to 141, and the body starts at
    // 150.
    subjectLabel_->setFrame({15, kSubjectTop, w - 30, std::ceil(titleHeight)});
    const int bodyTop = static_cast<int>(titleHeight) + kBodyTopWithoutSubject;
    // A music post's player comes first; its own words follow under it, never behind it.
    const ui::Rect fmFrame{0, static_cast<double>(bodyTop), sw, sw + 50};
    // The player view outlives a music post, so its existence alone doesn't mean that the current
    // post has music.
    const bool playerShown = fmView_ && fmChannel_;
    // With a player the body starts at the player's lower edge. On a 375 wide screen with a body
    // top of 150, the player is 425 high and the text starts at 575.
    contentTextViewY_ = playerShown ? static_cast<int>(std::ceil(fmFrame.maxY())) : bodyTop;

    const double y = contentTextViewY_;
    // The web body keeps the height it already has, because applyWebHeight sets it and then
    // triggers this layout; a fresh value here would undo the measurement.
    richTextWebView_->setFrame({15, y, sw - 30, richTextWebView_->frame().height()});
    if (fmView_)
        fmView_->setFrame(fmFrame);
    contentTextView_->setFrame(
        {15, y, sw - 30, KRCoreTextView::heightFromRegularMatchArray(header_.elements)});

    if (richText_) {
        contentTextView_->setHidden(true);
        richTextWebView_->setHidden(false);
        contentTextView_->setFrame(richTextWebView_->frame());
    } else {
        contentTextView_->setHidden(false);
        richTextWebView_->setHidden(true);
    }
    if (fmView_)
        fmView_->setHidden(!playerShown);

    const ui::Rect body = richText_ ? richTextWebView_->frame() : contentTextView_->frame();
    // The address row and the reward area hang from this edge, so it must be the lower end of
    // whatever is shown above them.
    const double bodyBottom = playerShown ? std::max(body.maxY(), fmFrame.maxY()) : body.maxY();
    if (hasAddress(p)) {
        loctionIco_->setFrame({10, bodyBottom + 5, 10, 10});
        loctionAddr_->setFrame({24, bodyBottom + 5, 280, 11});
        loctionIco_->setHidden(false);
        loctionAddr_->setHidden(false);
    } else {
        loctionIco_->setHidden(true);
        loctionAddr_->setHidden(true);
    }

    layoutRewardArea(bodyBottom);

    // Again as the header, so the table takes the height just computed.
    if (auto table = tableView_.lock())
        table->setTableHeaderView(sharedView());
}

// Needs both a live delegate and a post. The uid is passed on as text, and the image id is
// narrowed to 32 bits for the delegate's signature.
void KRPostView::clickedHeadPortrait()
{
    auto owner = delegate_.lock();
    if (owner && header_.post)
        owner->postViewClickedHeadPortrait(
            *this, header_.post->uid, static_cast<int32_t>(header_.post->userImageId));
}

void KRPostView::clickedPindaoName()
{
    auto owner = delegate_.lock();
    if (!header_.post)
        return;
    // A channel id of 0 means there is no channel to open, so the reader gets a message instead.
    // This check comes before the delegate's, so the message shows without a delegate too.
    if (header_.post->pindaoID == 0) {
        Praise::hudShowTextOnly(localized("没有频道名称, 请联系管理员"), screen_.lock());
        return;
    }
    if (owner)
        owner->postViewClickedPindaoName(
            *this, header_.post->pindaoName, std::to_string(header_.post->pindaoID));
}

// A kind id of 0 shows a message over this view and never reaches the delegate; other ids are
// passed on as decimal text with the title.
void KRPostView::opproveBtnClick(long kindId, const std::string& title)
{
    if (kindId == 0) {
        Praise::hudShowTextOnly(localized("未找到该认证"), sharedView());
        return;
    }
    if (auto owner = delegate_.lock())
        owner->postViewClickOpprove(std::to_string(kindId), title);
}

// Decides whether the web body may follow a request: true lets it load in place, false stops it.
// The app's own link rules are asked first, and a request they take goes no further.
bool KRPostView::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
    ui::WebViewNavigationType type, const ui::WebFrame& asking)
{
    const auto screen = screen_.lock();
    const auto web = std::static_pointer_cast<ui::WebView>(webView.sharedView());
    if (KRHtmlToApp::isSupPVRuleWithUrlStr(request.url, screen, web, asking))
        return false;
    // Loads that no tap started have to pass, among them the page that updateData loads itself.
    if (type != ui::WebViewNavigationType::LinkClicked)
        return true;
    if (request.url.starts_with("http://tel:"))
        return true;
    if (request.url.starts_with("http://")) {
        KRHtmlToApp::toWebVCWithUrlStr(request.url, screen);
        return false;
    }
    return true;
}

void KRPostView::webViewDidFinishLoad(ui::WebView& webView)
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger("WebKitCacheModelPreferenceKey", 0);
    defaults.synchronize();
    // The scripts answer later, in the order asked; the view never answers after it is gone.
    const std::weak_ptr<KRPostView> weakSelf = sharedAs<KRPostView>();
    // The three callbacks share this list, and each finished load makes a new one, so answers from
    // two loads don't mix.
    auto answers = std::make_shared<std::vector<double>>();
    const auto collect = [weakSelf, answers](const std::string& result, const std::string&) {
        answers->push_back(scriptNumber(result));
        // Nothing is applied before the third answer. The positions then stand for scroll, offset
        // and wrapper height, so the order of the calls below has to match.
        if (answers->size() < 3)
            return;
        if (auto self = weakSelf.lock())
            self->applyWebHeight((*answers)[0], (*answers)[1], (*answers)[2]);
    };
    webView.evaluateJavaScript(kScrollHeightScript, collect);
    webView.evaluateJavaScript(kOffsetHeightScript, collect);
    webView.evaluateJavaScript(kWrapperHeightScript, collect);
}

// Gives the web body its measured height and lays the view out again, so that the rows under it
// and the table's header follow.
void KRPostView::applyWebHeight(double scrollHeight, double offsetHeight, double wrapperHeight)
{
    const double y = contentTextViewY_;
    const double width = screenWidth() - 30;
    richTextWebView_->setFrame({15, y, width, offsetHeight});
    // The wrapper's height with the body's margins is exact; without it (0, or not above 0 on a page
    // that reports no scroll height) the document's scroll height stands in.
    const bool useWrapper = scrollHeight == 0 ? wrapperHeight > 0 : wrapperHeight != 0;
    richTextWebView_->setFrame({15, y, width, useWrapper ? wrapperHeight : scrollHeight});
    // layoutIfNeeded runs the pass at once, so the spinner stops after the body and the rows below
    // it are in place.
    setNeedsLayout();
    layoutIfNeeded();
    if (actionView_)
        actionView_->stopAnimating();
}

void KRPostView::setMusicTrack(std::shared_ptr<MusicInfo> track)
{
    // A null track clears the flag but keeps a player made earlier; layoutSubviews hides it.
    fmChannel_ = track != nullptr;
    // Made only for a music post: only its bar may take over the streamer and the music list.
    if (!track)
        return;
    if (!fmView_) {
        fmView_ = std::make_shared<TopicMusicPlayerView>();
        fmView_->setDelegate(sharedAs<KRPostView>());
        // Stays hidden until layout has given it a frame and shows it.
        fmView_->setHidden(true);
        // In the body's place among the header's views: the reward area stays over it.
        insertSubviewAbove(fmView_, richTextWebView_);
    }
    fmView_->showPost(track);
}

// All three are held weakly, so this view doesn't keep its page, screen or table alive. Each use
// locks the pointer again and is skipped or handed a null when the object is gone.
void KRPostView::attach(std::weak_ptr<KRPostViewDelegate> delegate, std::weak_ptr<ui::ViewController> screen,
    std::weak_ptr<ui::TableView> table)
{
    delegate_ = std::move(delegate);
    screen_ = std::move(screen);
    tableView_ = std::move(table);
}

// The steps depend on this order: the header is stored first because updateData reads it, and the
// music and rich-text flags are set before updateData picks a body and asks for layout.
void KRPostView::configure(const PostHeader& header)
{
    header_ = header;
    setMusicTrack(header_.music);
    setRichText(header_.richText);
    updateData();
}

// Passes the player's request on to the page, as NextHeadAudios does for the other direction; this
// view keeps no track list.
void KRPostView::LastOneAudios()
{
    if (auto owner = delegate_.lock())
        owner->SwitchToTheOnA();
}

void KRPostView::NextHeadAudios()
{
    if (auto owner = delegate_.lock())
        owner->SwitchToTheOnNext();
}

// The text view's callbacks are repeated to the page with this view as the sender, so the page
// deals with the post view and not with the text view inside it.
void KRPostView::coreTextViewShouldRefresh(KRCoreTextView&)
{
    if (auto owner = delegate_.lock())
        owner->postViewShouldRefresh(*this);
}

void KRPostView::coreTextViewClickedImageView(
    KRCoreTextView&, ui::ImageView& imageView, const std::string& imageID)
{
    if (auto owner = delegate_.lock())
        owner->postViewClickedImageView(*this, imageView, imageID);
}

void KRPostView::coreTextViewClickedDownloadBtn(
    KRCoreTextView&, ui::Button& button, const std::string& fileStr)
{
    if (auto owner = delegate_.lock())
        owner->postViewClickedDownloadBtn(*this, button, fileStr);
}

void KRPostView::coreTextViewTextTouchBeginRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    auto owner = delegate_.lock();
    // The touch callbacks are optional for the delegate, so it is asked before the call.
    if (owner && owner->respondsToTextTouchBeginRun())
        owner->postViewTextTouchBeginRun(*this, run);
}

void KRPostView::coreTextViewTextTouchEndRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    auto owner = delegate_.lock();
    if (owner && owner->respondsToTextTouchEndRun())
        owner->postViewTextTouchEndRun(*this, run);
}

void KRPostView::coreTextViewTextTouchCanceledRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    auto owner = delegate_.lock();
    if (owner && owner->respondsToTextTouchCanceledRun())
        owner->postViewTextTouchCanceledRun(*this, run);
}

// Gives the delegate's own answer, and false once the delegate is gone, so this view claims no
// touch support that its page lacks. The end and cancel versions work the same way.
bool KRPostView::respondsToTextTouchBeginRun() const
{
    auto owner = delegate_.lock();
    return owner && owner->respondsToTextTouchBeginRun();
}

bool KRPostView::respondsToTextTouchEndRun() const
{
    auto owner = delegate_.lock();
    return owner && owner->respondsToTextTouchEndRun();
}

bool KRPostView::respondsToTextTouchCanceledRun() const
{
    auto owner = delegate_.lock();
    return owner && owner->respondsToTextTouchCanceledRun();
}
