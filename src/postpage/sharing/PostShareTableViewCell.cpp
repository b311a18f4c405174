/*
 * Shows the share row of a post, with a praise heart and its count on the left and the share
 * buttons on the right. A cell is built once by make(), configure() then overwrites its contents,
 * and a tap on the heart goes to the delegate. A share loads the app's logo, passes the content to
 * the sharer and ends in finishShare(), which records a success and tells the delegate. None of
 * these late steps touches the cell, so they still work after it has been reused.
 */
#include "postpage/public/PostShareTableViewCell.h"

#include "postpage/rows/RowImage.h"
#include "postpage/sharing/ShareContent.h"
#include "posts/public/PostCellMetrics.h"

#include "core/store/HNPShareCacher.h"
#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"
#include "base/Localized.h"
#include "base/Utf16.h"
#include "gfx/Font.h"
#include "kits/ShareSheet.h"

namespace {

constexpr double kShareRowHeight = 55;

std::shared_ptr<ui::Button> makeShareButton(const std::string& title)
{
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title);
    button->setTitleColor(ui::Color::rgb(120, 120, 120));
    button->titleLabel()->setFont(gfx::Font::systemFont(13));
    button->setBorderColor(ui::Color::rgb(220, 220, 220));
    button->setBorderWidth(0.5);
    button->setCornerRadius(14);
    return button;
}

} // namespace

PostShareTableViewCell::PostShareTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , sharer_(platformSharer())
{
}

// Wraps the sharing client in the plain function shape the row calls, with the outcome as a
// number. An unknown service answers 2, which finishShare() treats as a failure, so the tap still
// gets a reply.
PostShareTableViewCell::Sharer PostShareTableViewCell::platformSharer()
{
    return [](long serviceType, const kits::ShareContent& content, ShareResult result) {
        const auto service = kits::Sharing::serviceFromType(serviceType);
        if (!service) {
            result(2, "unknown service");
            return;
        }
        kits::ShareSheet::shared().shareContent(*service, content,
            [result](kits::Sharing::Service, kits::ShareSheet::State state, const std::string& error) {
                result(static_cast<int>(state), error);
            });
    };
}

std::shared_ptr<PostShareTableViewCell> PostShareTableViewCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<PostShareTableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // configure() and layoutSubviews() use the controls without a check, so they must be made
    // before either runs.
    cell->awakeFromNib();
    return cell;
}

void PostShareTableViewCell::registerIn(ui::TableView& tableView, const std::string& reuseIdentifier)
{
    tableView.registerCell(reuseIdentifier, [](const std::string& id) { return make(id); });
}

void PostShareTableViewCell::awakeFromNib()
{
    thinkGoodBtn_ = std::make_shared<ui::Button>();
    // The reply rows' hearts: the waterfall's white ones vanish on this white row.
    thinkGoodBtn_->setImage(postpage::rowImage(wire("点赞_查看话题.png")), ui::StateNormal);
    thinkGoodBtn_->setImage(postpage::rowImage(wire("已赞_查看话题.png")), ui::StateSelected);
    thinkGoodBtn_->setImage(postpage::rowImage(wire("点赞_查看话题_h.png")), ui::StateHighlighted);
    thinkGoodBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { thinkGoodClick(); });
    // A picture alone: tours and tests find it by this.
    thinkGoodBtn_->accessibilityIdentifier = "post-praise";
    contentView()->addSubview(thinkGoodBtn_);

    prizeCountLabel_ = std::make_shared<ui::Label>();
    prizeCountLabel_->setFont(gfx::Font::systemFont(13));
    prizeCountLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    contentView()->addSubview(prizeCountLabel_);

    weChatBtn_ = makeShareButton(localized("微信"));
    weChatBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { weChatClick(); });
    friendsBtn_ = makeShareButton(localized("朋友圈"));
    friendsBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { friendsClick(); });
    moreBtn_ = makeShareButton("QQ");
    moreBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { moreClick(); });
    for (const auto& button : {weChatBtn_, friendsBtn_, moreBtn_})
        contentView()->addSubview(button);

    setBounds({0, 0, PostCellMetrics::screenWidth(), kShareRowHeight});
}

// Sets texts, count, heart and visibility together, so a reused cell keeps none of them from its
// former row. An unknown praiser count leaves the label blank, while a known zero shows 0.
void PostShareTableViewCell::configure(const ShareRow& row)
{
    setShareTexts(row.url, row.title, row.desc);
    prizeCountLabel_->setText(row.praisers ? std::to_string(*row.praisers) : std::string());
    thinkGoodBtn_->setSelected(row.praised);
    setHidden(row.hidden);
}

void PostShareTableViewCell::setShareTexts(
    const std::string& url, const std::string& title, const std::string& desc)
{
    shareURL = url;
    shareTitle = title;
    shareDesc = contentText(desc, url);
}

void PostShareTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    thinkGoodBtn_->setFrame({10, (h - 36) / 2, 36, 36});
    prizeCountLabel_->setFrame({50, (h - 16) / 2, 80, 16});
    constexpr double kButtonWidth = 56;
    constexpr double kButtonHeight = 28;
    // Buttons are placed from the right edge inwards: at a width of 375, x runs 309, 245, 181,
    // each step being 56 plus the gap of 8.
    double x = w - 10 - kButtonWidth;
    for (const auto& button : {moreBtn_, friendsBtn_, weChatBtn_}) {
        button->setFrame({x, (h - kButtonHeight) / 2, kButtonWidth, kButtonHeight});
        x -= kButtonWidth + 8;
    }
}

void PostShareTableViewCell::thinkGoodClick()
{
    // The row changes neither heart nor count itself; the delegate gets both controls.
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToClickThinkGoodBtn())
        delegate->ClickThinkGoodBtn(*thinkGoodBtn_, *prizeCountLabel_);
}

// Returns a short text untouched and cuts a longer one at the limit before adding a space and the
// address. The address is not counted, so the result may exceed the limit. A text that
// setShareTexts() has already cut can therefore be cut again in shareWithType(), and it still ends
// with one address.
std::string PostShareTableViewCell::contentText(const std::string& shareDesc, const std::string& shareURL)
{
    if (base::utf16Length(shareDesc) <= kDescriptionLimit)
        return shareDesc;
    // The limit is in UTF-16 units but substr() counts bytes, hence the conversion: a common
    // Chinese character is one unit and three UTF-8 bytes, so ten of them end at byte 30.
    return shareDesc.substr(0, base::utf8OffsetForUtf16(shareDesc, kDescriptionLimit)) + " " + shareURL;
}

void PostShareTableViewCell::shareWithType(long serviceType)
{
    kits::ShareContent content;
    content.content = contentText(shareDesc, shareURL);
    content.imageName = "test22.jpg";
    content.imageType = "jpg";
    content.title = shareTitle;
    content.url = shareURL;
    content.mediaType = kits::ShareContent::MediaType::Link;

    // The row may be reused or gone when the logo arrives: the share goes on with what was tapped.
    std::weak_ptr<PostShareTableViewCellDelegate> delegate = delegate_;
    Sharer sharer = sharer_;
    postpage::loadShareImage(base::Bundle::main().infoValue("app_logo"),
        [serviceType, content = std::move(content), delegate, sharer](std::string imageData) mutable {
            content.imageData = std::move(imageData);
            // Calling an empty function would throw, so a missing sharer is reported as a failure
            // instead.
            if (!sharer) {
                finishShare(serviceType, 2, delegate);
                return;
            }
            sharer(serviceType, content, [serviceType, delegate](int state, const std::string&) {
                finishShare(serviceType, state, delegate);
            });
        });
}

void PostShareTableViewCell::finishShare(
    long serviceType, int state, const std::weak_ptr<PostShareTableViewCellDelegate>& delegate)
{
    // State 1 is success and 2 is failure; any other state ends here with no record and no
    // message.
    if (state != 1 && state != 2)
        return;
    if (state == 1)
        HNPShareCacher::sharedManager().insertList(serviceType);
    if (auto target = delegate.lock())
        target->showHUD(state == 1);
}
