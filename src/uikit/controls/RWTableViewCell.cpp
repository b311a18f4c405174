/*
 * Lays a horizontal scroll view over the cell, with the row content covering a strip of buttons,
 * so that sliding the content left uncovers them. Drags, taps and the table pan all end in
 * setState, which moves the content, locks or unlocks the table and records the open cell in one
 * slot shared by the whole application. Notifications carry the change to the other swipe cells,
 * which turn their own scrolling off or on. initSwipe has to run before any of this works, on a
 * cell already held by a shared_ptr.
 */
#include "uikit/controls/RWTableViewCell.h"

#include "base/Localized.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/TapGestureRecognizer.h"

namespace {
// The slot is weak, so it does not keep a row alive: once the open cell is destroyed, openCell()
// simply returns null.
struct OpenSwipeCell {
    std::weak_ptr<RWTableViewCell> cell;
};
std::weak_ptr<RWTableViewCell>& theOpenCell()
{
    return base::Singleton<OpenSwipeCell>::instance().cell;
}
} // namespace

RWTableViewCell::RWTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier, ui::Rect frame)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    setFrame(frame);
}

// initSwipe asks the cell for shared handles to itself, so it is called after make_shared has
// given the cell an owner and not from the constructor.
std::shared_ptr<RWTableViewCell> RWTableViewCell::make(ui::TableViewCellStyle style,
    std::string reuseIdentifier, std::weak_ptr<RWTableViewCellDelegate> delegate,
    std::weak_ptr<ui::TableView> tableView, std::vector<std::string> rightButtonTitles)
{
    auto cell = std::make_shared<RWTableViewCell>(style, std::move(reuseIdentifier));
    cell->initSwipe(std::move(delegate), std::move(tableView), std::move(rightButtonTitles));
    return cell;
}

std::shared_ptr<RWTableViewCell> RWTableViewCell::openCell()
{
    return theOpenCell().lock();
}

// Buttons are separated by a one-point gap with none after the last: two titles give 81 * 2 - 1 =
// 161 points, and no titles give 0 rather than -1.
double RWTableViewCell::stripWidth() const
{
    return titles_.empty() ? 0 : (kButtonWidth + 1) * static_cast<double>(titles_.size()) - 1;
}

void RWTableViewCell::initSwipe(std::weak_ptr<RWTableViewCellDelegate> delegate_,
    std::weak_ptr<ui::TableView> tableView, std::vector<std::string> rightButtonTitles)
{
    tableView_ = std::move(tableView);
    delegate = std::move(delegate_);
    titles_ = std::move(rightButtonTitles);
    const double w = bounds().width(), h = bounds().height();
    const double n = static_cast<double>(titles_.size());
    // The handlers below are stored in objects the cell itself owns, so they capture it weakly; a
    // strong capture would form a cycle and the cell would never be freed.
    std::weak_ptr<ui::View> weak = sharedView();

    scrollView_ = std::make_shared<ui::ScrollView>(bounds());
    scrollView_->setContentSize({w + kButtonWidth * n, h});
    scrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(sharedAs<RWTableViewCell>()));
    contentView()->addSubview(scrollView_);

    // The strip sits at the right edge of the visible area, for one button on a 320-point cell at
    // x = 240, and the flexible left margin holds it there when the width changes.
    buttonsView_ = std::make_shared<ui::View>(ui::Rect(w - stripWidth(), 0, stripWidth(), h));
    buttonsView_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleHeight);
    scrollView_->addSubview(buttonsView_);
    for (size_t i = 0; i < titles_.size(); ++i) {
        auto button = ui::Button::make(
            ui::ButtonType::Custom, {(kButtonWidth + 1) * static_cast<double>(i), 0, kButtonWidth, h});
        button->setTag(static_cast<int>(i));
        button->setAutoresizingMask(ui::FlexibleHeight);
        button->setBackgroundColor(ui::Color{1.0, 0.231, 0.188, 1.0});
        // The comparison is with the literal title "Delete"; any other title, or a picture that
        // cannot be found, falls through to a text button.
        auto normal = titles_[i] == "Delete" ? gfx::Image::named(wire("删除_社区.png")) : std::nullopt;
        if (normal) {
            button->setImage(*normal);
            if (auto pressed = gfx::Image::named(wire("删除_社区_h.png")))
                button->setImage(*pressed, ui::StateHighlighted);
        } else {
            button->setTitle(titles_[i]);
        }
        button->addTarget(ui::TouchUpInside, [weak](ui::Control& c) {
            if (auto self = weak.lock())
                static_cast<RWTableViewCell&>(*self).onButton(static_cast<ui::Button&>(c));
        });
        buttonsView_->addSubview(button);
    }

    // Added after the strip so that it lies on top: its opaque white background hides the buttons
    // while the cell is closed.
    cellContentView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
    cellContentView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    cellContentView_->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    scrollView_->addSubview(cellContentView_);
    cellContentView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                static_cast<RWTableViewCell&>(*self).onTapGesture();
        }));

    // A cell made while another is open waits like the others.
    if (openCell())
        scrollView_->setScrollEnabled(false);
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.clear();
    observers_.push_back(center.addObserver(kChangeToUnexpanded, [weak](const base::Notification&) {
        if (auto self = weak.lock())
            static_cast<RWTableViewCell&>(*self).setState(0);
    }));
    // The cell that has just opened must stay scrollable so it can be dragged shut, hence the test
    // against openCell().
    observers_.push_back(center.addObserver(kUnenableScroll, [weak](const base::Notification&) {
        auto self = weak.lock();
        if (self && openCell() != self)
            static_cast<RWTableViewCell&>(*self).scrollView_->setScrollEnabled(false);
    }));
    observers_.push_back(center.addObserver(kEnableScroll, [weak](const base::Notification&) {
        if (auto self = weak.lock())
            static_cast<RWTableViewCell&>(*self).scrollView_->setScrollEnabled(true);
    }));
}

// Moves the cell to open (1) or closed (any other value) and brings the table and the other swipe
// cells into line. Before initSwipe it only records the number.
void RWTableViewCell::setState(unsigned state)
{
    state_ = state;
    if (!scrollView_)
        return;
    auto table = tableView_.lock();
    auto self = sharedAs<RWTableViewCell>();
    if (state == 1) {
        // The other cell is closed first because its closing empties the shared slot and unlocks
        // the table; done later, it would undo what this cell sets below.
        if (auto other = openCell(); other && other != self)
            other->setState(0);
        scrollView_->setContentOffset({stripWidth(), 0}, true);
        if (table) {
            table->setScrollEnabled(false);
            table->allowsSelection = false;
        }
        // The slot is filled before the notification goes out, since the observers compare
        // themselves with openCell() to decide who stays scrollable.
        theOpenCell() = self;
        base::NotificationCenter::defaultCenter().post(kUnenableScroll);
        // Opening a cell that is already open keeps its recognizer instead of adding a second one
        // to the table.
        if (!tablePan_ && table) {
            tablePan_ = std::make_shared<ui::PanGestureRecognizer>(
                [](ui::GestureRecognizer& r) { onPanGesture(static_cast<ui::PanGestureRecognizer&>(r)); });
            table->addGestureRecognizer(tablePan_);
        }
        return;
    }
    if (tablePan_) {
        if (table)
            table->removeGestureRecognizer(tablePan_);
        tablePan_.reset();
    }
    if (table) {
        // Touches that were part of closing must not select a row.
        table->setUserInteractionEnabled(false);
        // The table may be gone before the delay runs out, so the delayed call does not hold on to
        // it.
        std::weak_ptr<ui::TableView> weakTable = table;
        base::RunLoop::main().after(kReenableDelay, [weakTable] {
            if (auto t = weakTable.lock())
                t->setUserInteractionEnabled(true);
        });
    }
    scrollView_->setContentOffset({0, 0}, true);
    theOpenCell().reset();
    if (table) {
        table->setScrollEnabled(true);
        table->allowsSelection = true;
    }
    base::NotificationCenter::defaultCenter().post(kEnableScroll);
}

// A recycled row starts with its content back over the buttons, without animation. A cell that
// never ran initSwipe has no scroll view to reset.
void RWTableViewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    if (scrollView_)
        scrollView_->setContentOffset({0, 0});
}

void RWTableViewCell::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (!buttonsView_)
        return;
    // Shifting the strip by the scroll offset cancels the scrolling, so the buttons stand still at
    // the right edge while only the content slides.
    buttonsView_->setTransform(ui::AffineTransform::translation(scrollView.contentOffset().x, 0));
}

void RWTableViewCell::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool)
{
    // Half the strip decides: with one 80-point button, letting go at 40 or more opens the cell
    // and at 39 closes it.
    setState(scrollView.contentOffset().x >= stripWidth() / 2 ? 1 : 0);
}

void RWTableViewCell::onButton(ui::Button& button)
{
    auto d = delegate.lock();
    auto table = tableView_.lock();
    if (!d || !table)
        return;
    // The index path is looked up at the moment of the tap, so it stays right after rows were
    // inserted or removed. The button's tag is its index in the titles, and the cell's state is
    // left as it is.
    if (auto path = table->indexPathForCell(*this))
        d->buttonTouchedOnCell(*this, *path, button.tag());
}

void RWTableViewCell::onTapGesture()
{
    // While any cell is open, a tap on this or another swipe cell only closes that one and selects
    // nothing.
    if (auto open = openCell()) {
        open->setState(0);
        return;
    }
    auto table = tableView_.lock();
    if (!table)
        return;
    // The content view's recognizer takes the tap, so the selection is passed to the table's
    // delegate by hand.
    auto path = table->indexPathForCell(*this);
    if (auto d = table->tableDelegate(); d && path)
        d->didSelectRowAtIndexPath(*table, *path);
}

void RWTableViewCell::onPanGesture(ui::PanGestureRecognizer& pan)
{
    auto open = openCell();
    if (!open)
        return;
    switch (pan.state()) {
    case ui::GestureState::Began:
    case ui::GestureState::Changed: {
        auto table = open->tableView();
        double dx = pan.translationInView(table.get()).x;
        // The drag starts from the fully open offset: with an 80-point strip, 30 points to the
        // right leave 50 showing. Letting go closes the cell however far the drag went.
        open->scrollView_->setContentOffset({open->stripWidth() - dx, 0});
        break;
    }
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled:
    case ui::GestureState::Failed:
        open->setState(0);
        break;
    default:
        break;
    }
}
