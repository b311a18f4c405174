/*
 * Lays out channel tiles in a four-column grid with a scrolling area of removed channels beneath,
 * and turns taps and drags into changes of two stored lists. Showing the editor builds both tile
 * sets from those lists; a cross or a tap then moves one item between them, writes both lists and
 * lays the tiles out again. A drag only reorders the tile vector and tags, so that order reaches
 * storage when the new list is collected. Layout relies on a tile's tag being equal to its index
 * in the vector.
 */
#include "discover/navigation/ManagerHotDotPindaoView.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"
#include "ui/LongPressGestureRecognizer.h"

#include <algorithm>
#include <cstddef>

namespace {

const ui::Color kHeaderText = ui::Color::rgb(125, 129, 135);
const ui::Color kHeaderBackground = ui::Color::rgb(235, 239, 240);
constexpr double kAnimation = 0.4;

} // namespace

ManagerHotDotPindaoView::ManagerHotDotPindaoView(const ui::Rect& frame)
    : ui::View(frame)
{
    initSubviews();
}

void ManagerHotDotPindaoView::initSubviews()
{
    setBackgroundColor(ui::Color::white(1));
    // Four columns with 2-point gaps and 10-point side margins: a width of 320 gives (300 + 2) / 4
    // - 2 = 73.5. `slot` uses this value, so it must be set before a tile is made.
    pindaoTitleWidth_ = ((frame().width() - 20) + 2) / 4 - 2;
    addSubview(makeHeader("   " + localized("长按拖动排序"), {0, 0, frame().width(), 34}));
}

std::shared_ptr<ui::Label> ManagerHotDotPindaoView::makeHeader(
    const std::string& text, const ui::Rect& frame) const
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColor(kHeaderText);
    label->setBackgroundColor(kHeaderBackground);
    return label;
}

// Columns come from n % 4 and rows from n / 4. At a width of 320, tile 5 is in column 1 of row 1,
// at x = 10 + 75.5 = 85.5 and y = 44 + 42 = 86.
ui::Rect ManagerHotDotPindaoView::slot(size_t n) const
{
    return {10 + static_cast<double>(n % 4) * (pindaoTitleWidth_ + 2),
        kTop + kRowHeight * static_cast<double>(n / 4), pindaoTitleWidth_, kTileHeight};
}

double ManagerHotDotPindaoView::delAreaTop() const
{
    // Counts the stored list, not the tiles, so callers must archive a change before asking. Rows
    // round up: 5 channels take 2 rows, giving 84 + 54 = 138, which is 12 below the last tile's
    // bottom edge at 126.
    const size_t shown = NaviPindao::unarchiverDisplayList().size();
    return kRowHeight * static_cast<double>((shown + 3) / 4) + 54;
}

void ManagerHotDotPindaoView::show()
{
    // Tiles are appended without clearing earlier ones, so this is meant for a freshly made
    // editor.
    const NaviPindao::List display = NaviPindao::unarchiverDisplayList();
    for (size_t i = 0; i < display.size(); ++i) {
        auto tile = makeTile(display[i], i);
        // The channel with ID "1" gets no visible cross, which keeps it in the shown list.
        tile->delBtn->setHidden(display[i].ID == std::optional<std::string>("1"));
        addSubview(tile);
        ivs_.push_back(tile);
    }
    if (!NaviPindao::unarchiverDeleteList().empty())
        displayDelView();
}

std::shared_ptr<NaviPindaoView> ManagerHotDotPindaoView::makeTile(const NaviPindao& item, size_t index)
{
    auto tile = std::make_shared<NaviPindaoView>(slot(index));
    tile->setTag(static_cast<int>(index));
    tile->titleLab->setText(item.name.value_or(""));
    tile->pindao = std::make_shared<NaviPindao>(item);
    oldTransForm_ = tile->transform();
    // The tile owns the recognizer and button that hold these callbacks; a strong capture would
    // form a cycle and keep the tile alive. Locking also keeps the tile alive while its own
    // callback removes it.
    std::weak_ptr<NaviPindaoView> weakTile = tile;
    tile->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>([this, weakTile](ui::GestureRecognizer& g) {
            if (auto pressed = weakTile.lock())
                longAction(pressed, g.state(), g.locationInView(this));
        }));
    tile->delBtn->addTarget(ui::TouchUpInside, [this, weakTile](ui::Control&) {
        if (auto pressed = weakTile.lock())
            clickedDelBtn(pressed);
    });
    return tile;
}

std::shared_ptr<NaviPindaoDelView> ManagerHotDotPindaoView::makeDelTile(const NaviPindao& item, size_t index)
{
    // The slot is relative to the scroll view here, where the 44-point top offset clears the
    // 34-point header.
    auto tile = std::make_shared<NaviPindaoDelView>(slot(index));
    tile->titleBtn->setTitle(item.name.value_or(""));
    tile->pindao = std::make_shared<NaviPindao>(item);
    std::weak_ptr<NaviPindaoDelView> weakTile = tile;
    tile->titleBtn->addTarget(ui::TouchUpInside, [this, weakTile](ui::Control&) {
        if (auto tapped = weakTile.lock())
            clickedAddBtn(tapped);
    });
    return tile;
}

void ManagerHotDotPindaoView::displayDelView()
{
    const NaviPindao::List removed = NaviPindao::unarchiverDeleteList();
    const double top = delAreaTop();
    scrollView_ = std::make_shared<ui::ScrollView>(
        ui::Rect{0, top, frame().width(), std::max(0.0, frame().height() - top)});
    // Clipping is what hides the header and tiles once the area is shrunk to an empty frame.
    scrollView_->setClipsToBounds(true);
    scrollView_->setBackgroundColor(ui::Color::white(1));
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->addSubview(makeHeader("  " + localized("点击添加"), {0, 0, frame().width(), 34}));
    for (size_t i = 0; i < removed.size(); ++i) {
        auto tile = makeDelTile(removed[i], i);
        scrollView_->addSubview(tile);
        delIvs_.push_back(tile);
    }
    scrollView_->setContentSize({frame().width(), kRowHeight * static_cast<double>(removed.size() / 4) + 86});
    addSubview(scrollView_);
}

void ManagerHotDotPindaoView::updatedisplayDelView()
{
    const NaviPindao::List removed = NaviPindao::unarchiverDeleteList();
    if (removed.empty()) {
        // The emptied area is kept at zero size instead of being dropped, so a later removal can
        // reuse it with its header.
        if (scrollView_)
            scrollView_->setFrame({});
        return;
    }
    if (!scrollView_) {
        // The caller has already put the newly removed tile in `delIvs_`. Building the area makes
        // tiles for the whole stored list, so without this clear that channel would be held twice.
        delIvs_.clear();
        displayDelView();
        return;
    }
    const double top = delAreaTop();
    scrollView_->setFrame({0, top, frame().width(), std::max(0.0, frame().height() - top)});
    for (size_t i = 0; i < delIvs_.size(); ++i)
        delIvs_[i]->setFrame(slot(i));
    scrollView_->setContentSize({frame().width(), kRowHeight * static_cast<double>(removed.size() / 4) + 86});
}

void ManagerHotDotPindaoView::clickedDelBtn(std::shared_ptr<NaviPindaoView> tile)
{
    // A tile that is no longer in the vector is ignored, so a repeated tap cannot move its channel
    // twice.
    auto found = std::find(ivs_.begin(), ivs_.end(), tile);
    if (found == ivs_.end() || !tile->pindao)
        return;
    tile->removeFromSuperview();
    ivs_.erase(found);
    const NaviPindao item = *tile->pindao;
    // Both lists are stored before the layout update below, which reads them back to decide
    // whether the removed area shows and where it starts.
    NaviPindao::archiveDeleteList(NaviPindao::arr(NaviPindao::unarchiverDeleteList(), item));
    NaviPindao::archiveDisplayList(NaviPindao::arrRemove(NaviPindao::unarchiverDisplayList(), item));
    auto removed = makeDelTile(item, delIvs_.size());
    delIvs_.push_back(removed);
    // Without a scroll view yet, the new tile stays unattached and `updatedisplayDelView` replaces
    // it when it builds the area.
    if (scrollView_)
        scrollView_->addSubview(removed);
    // Closes the gap left by the tile and brings tags back in line with indices, which dragging
    // depends on.
    for (size_t i = 0; i < ivs_.size(); ++i) {
        ivs_[i]->setFrame(slot(i));
        ivs_[i]->setTag(static_cast<int>(i));
    }
    updatedisplayDelView();
}

void ManagerHotDotPindaoView::clickedAddBtn(std::shared_ptr<NaviPindaoDelView> tile)
{
    auto found = std::find(delIvs_.begin(), delIvs_.end(), tile);
    if (found == delIvs_.end() || !tile->pindao)
        return;
    tile->removeFromSuperview();
    delIvs_.erase(found);
    const NaviPindao item = *tile->pindao;
    // As with removal, both lists are written before `updatedisplayDelView` reads them.
    NaviPindao::archiveDisplayList(NaviPindao::arr(NaviPindao::unarchiverDisplayList(), item));
    NaviPindao::archiveDeleteList(NaviPindao::arrRemove(NaviPindao::unarchiverDeleteList(), item));
    auto shown = makeTile(item, ivs_.size());
    shown->delBtn->setHidden(false);
    ivs_.push_back(shown);
    addSubview(shown);
    for (size_t i = 0; i < ivs_.size(); ++i) {
        ivs_[i]->setFrame(slot(i));
        ivs_[i]->setTag(static_cast<int>(i));
    }
    updatedisplayDelView();
}

void ManagerHotDotPindaoView::longAction(
    std::shared_ptr<NaviPindaoView> tile, ui::GestureState state, ui::Point point)
{
    // Read again at each gesture event, because a reorder during the same drag changes the tile's
    // tag.
    from_ = tile->tag();
    switch (state) {
    case ui::GestureState::Began:
        bringSubviewToFront(tile);
        ui::View::animate(kAnimation, [tile] { tile->setTransform(ui::AffineTransform::scaling(1.5, 1.5)); });
        break;
    case ui::GestureState::Changed: {
        tile->setCenter(point);
        // The dragged tile is under the finger itself, so it is excluded by tag; otherwise it
        // could be found as its own target.
        auto over = std::find_if(ivs_.begin(), ivs_.end(), [&](const std::shared_ptr<NaviPindaoView>& other) {
            return other->tag() != from_ && other->frame().contains(point);
        });
        if (over == ivs_.end())
            break;
        to_ = (*over)->tag();
        auto dragged = std::find(ivs_.begin(), ivs_.end(), tile);
        if (dragged == ivs_.end())
            break;
        // The target index is taken before the erase, so the tile lands in the target's place in
        // either direction. With A B C D, dragging A over C (index 2) gives B C A D, and dragging
        // D over B (index 1) gives A D B C.
        ivs_.erase(dragged);
        ivs_.insert(
            ivs_.begin() + std::min<std::ptrdiff_t>(to_, static_cast<std::ptrdiff_t>(ivs_.size())), tile);
        // The dragged tile is left out because it follows the finger; it takes its slot when the
        // press ends.
        ui::View::animate(kAnimation, [this, tile] {
            for (size_t i = 0; i < ivs_.size(); ++i)
                if (ivs_[i] != tile)
                    ivs_[i]->setFrame(slot(i));
        });
        // Retagging at once lets the next move event compare against the new order.
        for (size_t i = 0; i < ivs_.size(); ++i)
            ivs_[i]->setTag(static_cast<int>(i));
        break;
    }
    case ui::GestureState::Ended: {
        // The tag already holds the last reordered index, so the tile settles there, or back in
        // its old slot if it passed over no other tile.
        const ui::Rect home = slot(static_cast<size_t>(std::max(0, tile->tag())));
        const ui::AffineTransform first = oldTransForm_;
        ui::View::animate(kAnimation, [tile, home, first] {
            tile->setTransform(first);
            tile->setFrame(home);
        });
        break;
    }
    default:
        break;
    }
}

// Overwrites the stored display list with what the tiles hold, so calling it before `show` has
// made them would store an empty list.
NaviPindao::List ManagerHotDotPindaoView::getNewList()
{
    // Each tile stands for its own item: channels of the same name stay apart.
    NaviPindao::List list;
    for (const auto& tile : ivs_)
        if (tile->pindao)
            list.push_back(*tile->pindao);
    NaviPindao::archiveDisplayList(list);
    return list;
}
