#pragma once

#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <functional>
#include <memory>

// The list slots of the client's refresh family, the reload block that hears the list's item count
// after every reload, and the family's label factory.
namespace TRMCopyrightRefresh {

// The header goes in as the list's lowest subview; a new one removes the old.
void setTRMCopyright_header(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& header);
std::shared_ptr<ui::View> TRMCopyright_header(const ui::ScrollView& scrollView);
inline void setHeader(ui::ScrollView& s, const std::shared_ptr<ui::View>& h)
{
    setTRMCopyright_header(s, h);
}
inline std::shared_ptr<ui::View> header(const ui::ScrollView& s)
{
    return TRMCopyright_header(s);
}

// Held, not owned and not inserted.
// kept-uncalled: the family's footer slot; list footers come from the pull-to-refresh control
void setTRMCopyright_footer(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& footer);
// kept-uncalled: the family's footer slot; list footers come from the pull-to-refresh control
std::shared_ptr<ui::View> TRMCopyright_footer(const ui::ScrollView& scrollView);
inline void setFooter(ui::ScrollView& s, const std::shared_ptr<ui::View>& f)
{
    setTRMCopyright_footer(s, f);
}
inline std::shared_ptr<ui::View> footer(const ui::ScrollView& s)
{
    return TRMCopyright_footer(s);
}

// Rows of a table or items of a collection view over all sections; 0 for other lists.
// kept-uncalled: part of the reload block's pair; no list of ours asks for its count yet
long long TRMCopyright_totalDataCount(const ui::ScrollView& scrollView);
// Runs after every reloadData of the table or collection view, with its item count.
// kept-uncalled: the family's reload block; no list of ours sets one yet
void setTRMCopyright_reloadDataBlock(ui::ScrollView& scrollView, std::function<void(long long)> block);
// kept-uncalled: the family's reload call; the scroll view runs its reload block itself
void executeReloadDataBlock(ui::ScrollView& scrollView);

// Bold 14, RGB 90, 90, 90, flexible width, centred, clear.
std::shared_ptr<ui::Label> label();

} // namespace TRMCopyrightRefresh

// Frame, inset, offset and content-size accessors, each reading or writing one component.
// kept-uncalled: the refresh family's frame helpers, built whole; the family reads frames directly
struct TRMCopyrightExtension {
    static double TRMCopyright_x(const ui::View& v);
    static void setTRMCopyright_x(ui::View& v, double x);
    static double TRMCopyright_y(const ui::View& v);
    static void setTRMCopyright_y(ui::View& v, double y);
    static double TRMCopyright_w(const ui::View& v);
    static void setTRMCopyright_w(ui::View& v, double w);
    static double TRMCopyright_h(const ui::View& v);
    static void setTRMCopyright_h(ui::View& v, double h);
    static ui::Size TRMCopyright_size(const ui::View& v);
    static void setTRMCopyright_size(ui::View& v, ui::Size size);
    static ui::Point TRMCopyright_origin(const ui::View& v);
    static void setTRMCopyright_origin(ui::View& v, ui::Point origin);
    static double TRMCopyright_insetT(const ui::ScrollView& s);
    static void setTRMCopyright_insetT(ui::ScrollView& s, double top);
    static double TRMCopyright_insetB(const ui::ScrollView& s);
    static void setTRMCopyright_insetB(ui::ScrollView& s, double bottom);
    static double TRMCopyright_insetL(const ui::ScrollView& s);
    static void setTRMCopyright_insetL(ui::ScrollView& s, double left);
    static double TRMCopyright_insetR(const ui::ScrollView& s);
    static void setTRMCopyright_insetR(ui::ScrollView& s, double right);
    static double TRMCopyright_offsetX(const ui::ScrollView& s);
    static void setTRMCopyright_offsetX(ui::ScrollView& s, double x);
    static double TRMCopyright_offsetY(const ui::ScrollView& s);
    static void setTRMCopyright_offsetY(ui::ScrollView& s, double y);
    static double TRMCopyright_contentH(const ui::ScrollView& s);
    static void setTRMCopyright_contentH(ui::ScrollView& s, double h);
    static double TRMCopyright_contentW(const ui::ScrollView& s);
    static void setTRMCopyright_contentW(ui::ScrollView& s, double w);
};
