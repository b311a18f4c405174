/*
 * Builds an action list from a JSON array in one of three forms and reports the tapped caption to
 * a delegate. The constructor makes all rows, inside a scroll view in the panel, so titles and
 * form are settled from then on and show() only places the result. LongClick appears in the middle
 * of the screen without sliding; the other forms slide down at the right edge. A delegate is held
 * weakly and may be gone by the time a row is tapped.
 */
#include "uikit/controls/PostManagerView.h"

#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// The least width of the SeePost and Plain menus; LongClick takes its width from the screen
// instead.
constexpr double kMenuWidth = 150;
constexpr double kRowHeight = 44;
constexpr double kLongRowHeight = 47.5;

// The insets the form gives a row's icon and caption.
struct RowInsets {
    ui::EdgeInsets image, title;
};

RowInsets rowInsets(PostManagerView::Form form)
{
    switch (form) {
    case PostManagerView::Form::LongClick:
        return {{0, 0, 0, 10}, {0, 12, 0, 0}};
    case PostManagerView::Form::SeePost:
        return {{0, 8, 0, 0}, {0, 17, 0, 0}};
    case PostManagerView::Form::Plain:
        break;
    }
    return {{0, 0, 0, 10}, {}};
}

} // namespace

PostManagerView::PostManagerView(
    base::Json titles, std::weak_ptr<PostManagerViewDelegate> delegate, Form form)
    : titles_(titles.is_array() ? std::move(titles) : base::Json::array())
    , delegate_(std::move(delegate))
    , form_(form)
{
    setBackgroundColor(ui::Color::white(1));
    initSubviews();
}

// Sits in the destructor so that the LongClick delegate hears of the end however the menu went
// away, even if it was never shown.
PostManagerView::~PostManagerView()
{
    if (form_ != Form::LongClick)
        return;
    if (auto delegate = delegate_.lock())
        delegate->setLongClickGesture();
}

double PostManagerView::menuWidth() const
{
    // A caption longer than the rows' design width widens the menu (up to the screen) rather than
    // losing its end: an icon, the insets, the caption and some room after it.
    const RowInsets insets = rowInsets(form_);
    const gfx::Font font = gfx::Font::systemFont(15);
    double widest = kMenuWidth;
    for (const base::Json& entry : titles_) {
        const std::string image = base::stringValue(entry, "image");
        const auto icon = gfx::Image::named(image + ".png");
        const double caption = gfx::textWidth(base::stringOr(entry, "title", ""), font);
        // A Plain row with a 20-point icon and a 120.5-point caption needs 20 + 120.5 + 10 + 12 =
        // 162.5, rounded up to 163. An icon that cannot be found counts as zero.
        const double need = (icon ? icon->size().width : 0) + caption + insets.image.left + insets.image.right
            + insets.title.left + insets.title.right + kCaptionEnd;
        widest = std::max(widest, std::ceil(need));
    }
    return std::min(widest, ui::Screen::main().size().width - kScreenMargin);
}

void PostManagerView::initSubviews()
{
    const ui::Size screen = ui::Screen::main().size();
    const bool longClick = form_ == Form::LongClick;
    const double width = longClick ? screen.width - 48 : menuWidth();
    const size_t count = titles_.size();
    // LongClick rows begin 3.5 points above the content's top, which the shortened total allows
    // for: three rows end at 139 against a height of 138.5.
    const double fullHeight = longClick ? kLongRowHeight * count - 4 : kRowHeight * count;
    // Longer lists scroll: on a 568-point-high screen the panel stops at 340.8, so eight 44-point
    // rows (352) no longer fit at once.
    const double height = std::min(fullHeight, screen.height * 0.6);

    view_->setBackgroundColor(ui::Color::white(1));
    view_->setCornerRadius(5);
    view_->setClipsToBounds(true);
    view_->setBounds({0, 0, width, height});
    scView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, width, height});
    scView_->setContentSize({width, fullHeight});
    view_->addSubview(scView_);

    const std::string deleteTitle = QLLocalizable::localizedString("删除");
    for (size_t i = 0; i < count; ++i) {
        const base::Json& entry = titles_[i];
        // The other forms' rows are 44.75 high but 44 apart, so each reaches 0.75 points into the
        // next.
        const ui::Rect frame = longClick ? ui::Rect{0, kLongRowHeight * i - 3.5, width, kLongRowHeight}
                                         : ui::Rect{0, kRowHeight * i, width, 44.75};
        auto button = ui::Button::make(ui::ButtonType::Custom, frame);
        const std::string image = base::stringValue(entry, "image");
        if (auto normal = gfx::Image::named(image + ".png"))
            button->setImage(*normal);
        if (auto high = gfx::Image::named(image + "_h.png"))
            button->setImage(*high, ui::StateHighlighted);
        const std::string title = base::stringOr(entry, "title", "");
        button->setTitle(title);
        button->titleLabel()->setFont(gfx::Font::systemFont(15));
        button->setTitleColor(ui::Color::rgb(35, 35, 35));
        button->setTitleColor(ui::Color::black(), ui::StateHighlighted);
        setRowBackground(*button);
        const RowInsets insets = rowInsets(form_);
        button->setImageEdgeInsets(insets.image);
        button->setTitleEdgeInsets(insets.title);
        switch (form_) {
        case Form::LongClick:
            // The first row's top 3.5 points are cut off by the scroll view's edge; the extra top
            // inset moves its icon and caption down.
            if (i == 0)
                button->setContentEdgeInsets({5, 0, 0, 0});
            button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
            // The row is recognised by its localized caption, so the opener has to pass exactly
            // this localized string for deleteBtn_ to be set.
            if (title == deleteTitle)
                deleteBtn_ = button;
            break;
        case Form::SeePost:
            button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
            break;
        case Form::Plain:
            break;
        }
        button->addTarget(
            ui::TouchUpInside, [this](ui::Control& c) { clickedButton(static_cast<ui::Button&>(c)); });
        scView_->addSubview(button);
        // The line is a subview of its row, hence the row's own coordinates; the last row gets
        // none.
        if (i + 1 < count) {
            const double line = longClick ? 0.5 : 1;
            auto separator
                = std::make_shared<ui::View>(ui::Rect{0, frame.height() - line, frame.width(), line});
            separator->setBackgroundColor(
                longClick ? ui::Color::rgb(230, 230, 230) : ui::Color::rgb(217, 217, 217));
            button->addSubview(separator);
        }
    }
}

void PostManagerView::show()
{
    const ui::Size screen = ui::Screen::main().size();
    const ui::Size panel = view_->bounds().size;
    if (form_ == Form::LongClick) {
        // The panel's middle lies 50 points above the screen's: on a 600-point-high screen a
        // 200-point panel runs from y 150 to 350.
        present({(screen.width - panel.width) / 2, screen.height / 2 - 50 - panel.height / 2, panel.width,
                    panel.height},
            0.45, false);
    } else {
        present({screen.width - panel.width, 64, panel.width, panel.height}, 0.45, true);
    }
}

void PostManagerView::clickedButton(ui::Button& button)
{
    // The locked pointer keeps the delegate alive through both calls below. Without an answering
    // delegate the tap does nothing and the menu stays open.
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->respondsToSelectedButtonTitle())
        return;
    delegate->postManagerView(*this, button.titleForState(ui::StateNormal));
    removeLater();
}

void PostManagerView::clickedBtn()
{
    // Unlike a choice, this closes the menu even when the delegate is gone.
    if (auto delegate = delegate_.lock())
        delegate->BgBtnClick();
    removeLater();
}
