/*
 * Ties a support-line header, a footer and a reload hook to a scroll view, and reads or writes
 * single parts of a view's geometry. The header is found again by its type among the list's
 * subviews, the footer through a shared table of slots keyed by the list's address, and the hook
 * sits on the list itself. The geometry setters read the whole frame, inset, offset or size,
 * change one part and write it all back.
 */
#include "uikit/refresh/TRMCopyrightRefresh.h"

#include "uikit/refresh/TRMCopyrightRefreshHeader.h"

#include "base/Singleton.h"

#include <algorithm>
#include <vector>

namespace TRMCopyrightRefresh {

namespace {
// Both references are weak, so a slot keeps neither the list nor its footer alive. The raw key is
// only compared, never followed.
struct FooterSlot {
    std::weak_ptr<ui::View> list;
    const ui::View* key = nullptr;
    std::weak_ptr<ui::View> footer;
};
struct FooterSlots {
    std::vector<FooterSlot> slots;
};
std::vector<FooterSlot>& footerSlots()
{
    return base::Singleton<FooterSlots>::instance().slots;
}
FooterSlot* slotFor(const ui::ScrollView& scrollView)
{
    auto& slots = footerSlots();
    // Dead lists go before the search: a new list may be given the address of a destroyed one and
    // would otherwise inherit its footer. The pointer returned points into the vector, so it must
    // not be kept past the next search or insertion.
    std::erase_if(slots, [](const FooterSlot& s) { return s.list.expired(); });
    for (auto& slot : slots)
        if (slot.key == &scrollView)
            return &slot;
    return nullptr;
}
} // namespace

// Keeps one header per list: the old one leaves before the new one enters, and null only removes.
// The getter knows a header by its type, so only a TRMCopyrightRefreshHeader is found and replaced
// later.
void setTRMCopyright_header(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& header)
{
    auto current = TRMCopyright_header(scrollView);
    // Setting the same header again leaves it at its place among the subviews.
    if (current == header)
        return;
    if (current)
        current->removeFromSuperview();
    if (header)
        scrollView.insertSubview(header, 0);
}

std::shared_ptr<ui::View> TRMCopyright_header(const ui::ScrollView& scrollView)
{
    for (const auto& view : scrollView.subviews())
        if (std::dynamic_pointer_cast<TRMCopyrightRefreshHeader>(view))
            return view;
    return nullptr;
}

// Only records the footer: it is not added as a subview, and someone else must own it. A null
// footer keeps the slot but empties it, so the getter then answers null.
void setTRMCopyright_footer(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& footer)
{
    if (auto* slot = slotFor(scrollView)) {
        slot->footer = footer;
        return;
    }
    footerSlots().push_back({scrollView.sharedView(), &scrollView, footer});
}

std::shared_ptr<ui::View> TRMCopyright_footer(const ui::ScrollView& scrollView)
{
    auto* slot = slotFor(scrollView);
    // The lock gives null once the footer has been destroyed, the same answer as for a list
    // without a slot.
    return slot ? slot->footer.lock() : nullptr;
}

long long TRMCopyright_totalDataCount(const ui::ScrollView& scrollView)
{
    return scrollView.totalDataCount();
}

void setTRMCopyright_reloadDataBlock(ui::ScrollView& scrollView, std::function<void(long long)> block)
{
    scrollView.reloadDataHook = std::move(block);
}

void executeReloadDataBlock(ui::ScrollView& scrollView)
{
    // The rows are counted at the moment of the call, so the hook gets the total as it stands
    // then; without a hook nothing is counted.
    if (scrollView.reloadDataHook)
        scrollView.reloadDataHook(scrollView.totalDataCount());
}

std::shared_ptr<ui::Label> label()
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::boldSystemFont(14));
    label->setTextColor(ui::Color::rgb(90, 90, 90));
    label->setAutoresizingMask(ui::FlexibleWidth);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

} // namespace TRMCopyrightRefresh

namespace {
// The change is made on a copy of the frame, so nothing moves until setFrame. Setting y to 10 on a
// frame at (0, 5) sized 100 by 20 gives (0, 10) and the same size.
template <typename F> void changeFrame(ui::View& v, F change)
{
    ui::Rect f = v.frame();
    change(f);
    v.setFrame(f);
}
// Works as changeFrame does, for the content inset: the three edges the change does not touch are
// written back as they were.
template <typename F> void changeInset(ui::ScrollView& s, F change)
{
    ui::EdgeInsets inset = s.contentInset();
    change(inset);
    s.setContentInset(inset);
}
} // namespace

double TRMCopyrightExtension::TRMCopyright_x(const ui::View& v)
{
    return v.frame().x();
}
void TRMCopyrightExtension::setTRMCopyright_x(ui::View& v, double x)
{
    changeFrame(v, [x](ui::Rect& f) { f.origin.x = x; });
}
double TRMCopyrightExtension::TRMCopyright_y(const ui::View& v)
{
    return v.frame().y();
}
void TRMCopyrightExtension::setTRMCopyright_y(ui::View& v, double y)
{
    changeFrame(v, [y](ui::Rect& f) { f.origin.y = y; });
}
double TRMCopyrightExtension::TRMCopyright_w(const ui::View& v)
{
    return v.frame().width();
}
void TRMCopyrightExtension::setTRMCopyright_w(ui::View& v, double w)
{
    changeFrame(v, [w](ui::Rect& f) { f.size.width = w; });
}
double TRMCopyrightExtension::TRMCopyright_h(const ui::View& v)
{
    return v.frame().height();
}
// The origin stays, so the bottom edge moves: at y 10, going from height 20 to 30 takes it from 30
// to 40.
void TRMCopyrightExtension::setTRMCopyright_h(ui::View& v, double h)
{
    changeFrame(v, [h](ui::Rect& f) { f.size.height = h; });
}
ui::Size TRMCopyrightExtension::TRMCopyright_size(const ui::View& v)
{
    return v.frame().size;
}
void TRMCopyrightExtension::setTRMCopyright_size(ui::View& v, ui::Size size)
{
    changeFrame(v, [size](ui::Rect& f) { f.size = size; });
}
ui::Point TRMCopyrightExtension::TRMCopyright_origin(const ui::View& v)
{
    return v.frame().origin;
}
void TRMCopyrightExtension::setTRMCopyright_origin(ui::View& v, ui::Point origin)
{
    changeFrame(v, [origin](ui::Rect& f) { f.origin = origin; });
}
double TRMCopyrightExtension::TRMCopyright_insetT(const ui::ScrollView& s)
{
    return s.contentInset().top;
}
// Sets the inset alone; the content offset is not adjusted here.
void TRMCopyrightExtension::setTRMCopyright_insetT(ui::ScrollView& s, double top)
{
    changeInset(s, [top](ui::EdgeInsets& i) { i.top = top; });
}
double TRMCopyrightExtension::TRMCopyright_insetB(const ui::ScrollView& s)
{
    return s.contentInset().bottom;
}
void TRMCopyrightExtension::setTRMCopyright_insetB(ui::ScrollView& s, double bottom)
{
    changeInset(s, [bottom](ui::EdgeInsets& i) { i.bottom = bottom; });
}
double TRMCopyrightExtension::TRMCopyright_insetL(const ui::ScrollView& s)
{
    return s.contentInset().left;
}
void TRMCopyrightExtension::setTRMCopyright_insetL(ui::ScrollView& s, double left)
{
    changeInset(s, [left](ui::EdgeInsets& i) { i.left = left; });
}
double TRMCopyrightExtension::TRMCopyright_insetR(const ui::ScrollView& s)
{
    return s.contentInset().right;
}
void TRMCopyrightExtension::setTRMCopyright_insetR(ui::ScrollView& s, double right)
{
    changeInset(s, [right](ui::EdgeInsets& i) { i.right = right; });
}
double TRMCopyrightExtension::TRMCopyright_offsetX(const ui::ScrollView& s)
{
    return s.contentOffset().x;
}
void TRMCopyrightExtension::setTRMCopyright_offsetX(ui::ScrollView& s, double x)
{
    // The offset is set as a whole point, so the other coordinate is read back first: x 12 on an
    // offset of (0, 40) gives (12, 40).
    s.setContentOffset({x, s.contentOffset().y});
}
double TRMCopyrightExtension::TRMCopyright_offsetY(const ui::ScrollView& s)
{
    return s.contentOffset().y;
}
void TRMCopyrightExtension::setTRMCopyright_offsetY(ui::ScrollView& s, double y)
{
    s.setContentOffset({s.contentOffset().x, y});
}
double TRMCopyrightExtension::TRMCopyright_contentH(const ui::ScrollView& s)
{
    return s.contentSize().height;
}
void TRMCopyrightExtension::setTRMCopyright_contentH(ui::ScrollView& s, double h)
{
    // The width is passed back unchanged, since the content size too is set only as a whole.
    s.setContentSize({s.contentSize().width, h});
}

double TRMCopyrightExtension::TRMCopyright_contentW(const ui::ScrollView& s)
{
    return s.contentSize().width;
}
void TRMCopyrightExtension::setTRMCopyright_contentW(ui::ScrollView& s, double w)
{
    s.setContentSize({w, s.contentSize().height});
}
