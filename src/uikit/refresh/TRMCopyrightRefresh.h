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
// kept-uncalled
void setTRMCopyright_footer(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& footer);
// kept-uncalled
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
long long TRMCopyright_totalDataCount(const ui::ScrollView& scrollView);
// Runs after every reloadData of the table or collection view, with its item count.
void setTRMCopyright_reloadDataBlock(ui::ScrollView& scrollView, std::function<void(long long)> block);
// kept-uncalled
void executeReloadDataBlock(ui::ScrollView& scrollView);

// Bold 14, RGB 90, 90, 90, flexible width, centred, clear.
std::shared_ptr<ui::Label> label();

} // namespace TRMCopyrightRefresh

// Frame, inset, offset and content-size accessors the family reads and writes one component at a time.
namespace TRMCopyrightExtension {
double TRMCopyright_x(const ui::View& v);
void setTRMCopyright_x(ui::View& v, double x);
double TRMCopyright_y(const ui::View& v);
void setTRMCopyright_y(ui::View& v, double y);
double TRMCopyright_w(const ui::View& v);
void setTRMCopyright_w(ui::View& v, double w);
double TRMCopyright_h(const ui::View& v);
void setTRMCopyright_h(ui::View& v, double h);
ui::Size TRMCopyright_size(const ui::View& v);
void setTRMCopyright_size(ui::View& v, ui::Size size);
ui::Point TRMCopyright_origin(const ui::View& v);
void setTRMCopyright_origin(ui::View& v, ui::Point origin);
double TRMCopyright_insetT(const ui::ScrollView& s);
void setTRMCopyright_insetT(ui::ScrollView& s, double top);
double TRMCopyright_insetB(const ui::ScrollView& s);
void setTRMCopyright_insetB(ui::ScrollView& s, double bottom);
double TRMCopyright_insetL(const ui::ScrollView& s);
void setTRMCopyright_insetL(ui::ScrollView& s, double left);
double TRMCopyright_insetR(const ui::ScrollView& s);
void setTRMCopyright_insetR(ui::ScrollView& s, double right);
double TRMCopyright_offsetX(const ui::ScrollView& s);
void setTRMCopyright_offsetX(ui::ScrollView& s, double x);
double TRMCopyright_offsetY(const ui::ScrollView& s);
void setTRMCopyright_offsetY(ui::ScrollView& s, double y);
double TRMCopyright_contentH(const ui::ScrollView& s);
void setTRMCopyright_contentH(ui::ScrollView& s, double h);
double TRMCopyright_contentW(const ui::ScrollView& s);
void setTRMCopyright_contentW(ui::ScrollView& s, double w);
} // namespace TRMCopyrightExtension
