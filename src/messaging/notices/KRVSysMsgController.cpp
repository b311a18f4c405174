/*
 * Shows system messages as cards whose text carries links, loaded page by page. The list screen
 * starts paging once its table is set up, then answers the table from the loaded messages: a
 * static measure of the message gives the row height, and a reused card is given its message. The
 * card rewrites and cuts that text, ties a link to each marked place, and keeps the styled text
 * for the later layout pass to measure. A tapped link opens its screen from the list, which the
 * card holds weakly and must be given first.
 */
#include "messaging/notices/KRVSysMsgController.h"

#include "messaging/notices/SystemMessageRequests.h"
#include "messaging/public/HNPMsgCacher.h"

#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LabelSize.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Log.h"
#include "base/Utf16.h"
#include "core/app/CommunityCurrency.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "core/util/TimeUtil.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

const ui::Color kText = ui::Color::rgb(50, 50, 50);
const ui::Color kLink = ui::Color::rgb(28, 192, 240);
// Used both to measure the row in cellHight and to draw the text in setUnReadMsg, so a change here
// moves both together.
constexpr double kContentFont = 15;
constexpr double kLineSpacing = 1.2;

double screenWidth()
{
    return ui::Screen::main().size().width;
}

} // namespace

KRVSysMsgCell::KRVSysMsgCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(ui::Color::white(1));
    setCornerRadius(5);
    // Clipping keeps the labels inside the rounded corners.
    setClipsToBounds(true);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(gfx::Font::systemFont(12));
    timeLabel_->setTextColor(kText);
    timeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    contentView()->addSubview(timeLabel_);
    contentLabel_ = std::make_shared<HFLabel>();
    contentLabel_->accessibilityIdentifier = "notice-text";
    // Zero lines means no limit, so the text wraps as far as its frame allows.
    contentLabel_->setNumberOfLines(0);
    contentLabel_->extendsLinkTouchArea = true;
    contentLabel_->setCornerRadius(5);
    contentLabel_->setClipsToBounds(true);
    contentLabel_->setTextColor(kText);
    contentLabel_->setBackgroundColor(ui::Color::white(1));
    // No insets, because layoutSubviews gives the label just the width and height measured for the
    // text itself.
    contentLabel_->textInsets = {};
    contentView()->addSubview(contentLabel_);
}

double KRVSysMsgCell::cellHight(const UnReadMsg_3& message)
{
    // The same cut as in setUnReadMsg bounds the work for a very long message. The height is
    // rounded up before the fixed part is added: text 35.8 points high gives 36 + 60 = 96, of
    // which setFrame leaves the card 86.
    return std::ceil(gfx::measureText(gfx::cutForLayout(message.content, gfx::kShownCharacters).shown(),
               gfx::Font::systemFont(kContentFont), {screenWidth() - 60, 0})
                         .height)
        + 60;
}

void KRVSysMsgCell::setUnReadMsg(const UnReadMsg_3& message)
{
    // A reused card still holds the links of its former message, whose ranges mean nothing in the
    // new text.
    contentLabel_->removeAllLink();
    unReadMsg_ = message;
    // Repaired first, as the label would, so that the links' places stand in the text it shows.
    const std::string content = gfx::AttributedString::keptLength(message.content)
        ? message.content
        : gfx::AttributedString(message.content).string();
    rewritten_ = rewriteSysMsg(content, CommunityCurrency::getCurrencyInfo());
    // Cut as the row's height is, to what a screen could show; a link the cut reaches goes with it.
    if (const gfx::CutText cut = gfx::cutForLayout(rewritten_.text, gfx::kShownCharacters); cut.cut) {
        // Counts the bytes of the kept head, not of shown(). With 100 bytes kept, a link at 90
        // that is 10 bytes long ends at 100 and stays, while one of 11 bytes is dropped whole.
        const size_t kept = cut.head.size();
        std::erase_if(
            rewritten_.links, [kept](const SysMsgLink& link) { return link.at + link.text.size() > kept; });
        // Replaced only after the links were checked against the head, and before the styled text
        // is built from it.
        rewritten_.text = cut.shown();
    }

    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::systemFont(kContentFont);
    attributes.foregroundColor = kText;
    attributes.paragraphStyle
        = gfx::ParagraphStyle{.lineSpacing = kLineSpacing, .alignment = gfx::TextAlignment::Left};
    // Kept as a member so that layoutSubviews measures the very text and attributes the label was
    // given.
    labelTitle_ = gfx::AttributedString(rewritten_.text, attributes);
    contentLabel_->setAttributedText(labelTitle_);
    contentLabel_->setBackgroundColor(ui::Color::white(1));

    gfx::TextAttributes linkAttributes;
    linkAttributes.foregroundColor = kLink;
    std::vector<HFLinkLabelModel> links;
    links.reserve(rewritten_.links.size());
    // The links stand in order: their places in UTF-16 units in one walk over the text.
    size_t byte = 0;
    // Links are placed in bytes, label ranges in UTF-16 units. In "你好 Ann" a link on "Ann" is at
    // byte 7, as each Chinese character takes 3 bytes, but its range starts at unit 3 and is 3
    // long.
    size_t unit = 0;
    const std::string_view text = rewritten_.text;
    for (const SysMsgLink& link : rewritten_.links) {
        // Counts just the stretch since the last link's start. This needs links sorted by place: a
        // smaller one would wrap the unsigned difference and spoil the ranges that follow.
        unit += base::utf16Length(text.substr(byte, link.at - byte));
        byte = link.at;
        const gfx::Range range{unit, base::utf16Length(link.text)};
        // Each block carries its own link: a reused row never opens the message shown before.
        links.emplace_back(link.text, range, std::any(), [this, link](HFLinkLabelModel&) { openLink(link); });
    }
    contentLabel_->addLinks(std::move(links), linkAttributes);
    timeLabel_->setText(TimeUtil::getFriendlySimpleTime(message.create_time_i));
    // The new text may need another height, which layoutSubviews works out.
    setNeedsLayout();
}

void KRVSysMsgCell::openLink(const SysMsgLink& link) const
{
    // The list is held weakly, so a tap does nothing once it is gone; the lock keeps it alive
    // while the next screen opens.
    auto list = delegate.lock();
    if (!list)
        return;
    switch (link.kind) {
    case SysMsgLink::Kind::Post:
        // An id that does not start with a number reads as 0.
        KRHtmlToApp::toPostVCWithPostId(std::atoll(link.id.c_str()), list);
        break;
    case SysMsgLink::Kind::Amount:
        base::logLine(base::LogLevel::Info, wire("点击了链接: ") + link.text); // the console's wording
        // Both arguments are fixed, so an amount link leads to the same place whatever its own id.
        KRHtmlToApp::toQMDetailVCWithCurrencyId("15", "1", list);
        break;
    case SysMsgLink::Kind::User:
        // The open may yield no screen, so the title and the bar setting are applied only when
        // there is one.
        if (auto opened = ScreenRouter::shared().open(
                routes::kPersonalPage, base::Json{{"user_id", link.id}}, list, ScreenRouter::How::Push);
            opened.screen) {
            opened.screen->setTitle(QLLocalizable::localizedString("个人主页"));
            opened.screen->hidesBottomBarWhenPushed = true;
        }
        break;
    }
}

void KRVSysMsgCell::setFrame(const ui::Rect& frame)
{
    // Expects the row's full frame: 375 by 96 becomes 345 by 86, moved 15 to the right. The lower
    // bound of 0 keeps a row narrower than 30 or lower than 10 from getting a negative size.
    ui::TableViewCell::setFrame({frame.origin.x + 15, frame.origin.y, std::max(0.0, frame.width() - 30),
        std::max(0.0, frame.height() - 10)});
}

void KRVSysMsgCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect time{0, 0, bounds().width(), 20};
    timeLabel_->setFrame(time);
    // Taller letters (Tibetan) take their height, downwards from the card's top; the text keeps its
    // place, which the row's height counts on.
    LabelSize::growToShowLetters(*timeLabel_);
    // Only the grown height is taken over; place and width are set back to those of the original
    // strip.
    timeLabel_->setFrame({time.x(), time.y(), time.width(), timeLabel_->frame().height()});
    // On a screen 375 wide the card is 345 and the text 305, which leaves 20 points on either side
    // of it.
    const double width = screenWidth() - 70;
    const double height = std::ceil(gfx::measureAttributedText(labelTitle_, {width, 0}).height);
    // The top comes from the fixed strip, not the grown label, so the text starts at 25 in each
    // card.
    contentLabel_->setFrame({20, time.maxY() + 5, width, height});
}

KRVSysMsgController::KRVSysMsgController()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
}

KRVSysMsgController::Paging KRVSysMsgController::paging()
{
    // The page size is passed as a function, so page_ is read when it is asked for, not when the
    // paging is built. The last function names a message by its sys_id.
    Paging paging = systemMessagePaging<UnReadMsg_3>(
        *this, [this] { return page_; }, &UnReadMsg_3::modelWithDic,
        [](const UnReadMsg_3& message) { return message.sys_id; });
    paging.options.keepsNoMoreData = true;
    return paging;
}

void KRVSysMsgController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("系统消息"), 0.5, 100));
    FirstScreen::setBackItem(*this, [](ui::ViewController& screen) { FirstScreen::leave(screen); });
    auto table = tableView();
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->showsVerticalScrollIndicator = false;
    // Registered before paging starts, since cellForRowAtIndexPath dequeues by this identifier.
    table->registerCell(KRVSysMsgCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<KRVSysMsgCell>(); });
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // A gap over the first card that the refresh header does not peek through.
    table->setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, table->bounds().width(), 9}));
    startPaging(table);
    HNPMsgCacher::removeWalletMsgCatch();
}

long KRVSysMsgController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double KRVSysMsgController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A row with no message behind it gets no height.
    const UnReadMsg_3* message = rowAt(indexPath.row);
    return message ? KRVSysMsgCell::cellHight(*message) : 0;
}

std::shared_ptr<ui::TableViewCell> KRVSysMsgController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<KRVSysMsgCell>(tableView, KRVSysMsgCell::kReuseIdentifier);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Set on each use, because the card's links do nothing without it.
    cell->delegate = sharedController();
    if (const UnReadMsg_3* message = rowAt(indexPath.row))
        cell->setUnReadMsg(*message);
    return cell;
}
