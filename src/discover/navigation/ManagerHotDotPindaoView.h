#pragma once

#include "channeladmin/public/NaviPindao.h"
#include "channeladmin/public/NaviPindaoView.h"

#include "gfx/Geometry.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <memory>
#include <vector>

// The navigation-channel editor laid over the pager: the shown channels as tiles in four columns,
// reordered by a long press and drag, removed by their cross; the removed ones below, put back by a
// tap. Removals and additions are stored at once, the order when the editor closes (`getNewList`).
class ManagerHotDotPindaoView : public ui::View {
public:
    static constexpr double kRowHeight = 42;
    static constexpr double kTileHeight = 40;
    static constexpr double kTop = 44;

    explicit ManagerHotDotPindaoView(const ui::Rect& frame);

    // Lays out the stored display and delete lists.
    void show();
    // The shown channels in the order of the tiles, stored as the display list.
    NaviPindao::List getNewList();

    double pindaoTitleWidth() const { return pindaoTitleWidth_; }
    // Where tile n stands (inside the removed-channel area for its tiles).
    ui::Rect slot(size_t n) const;

    const std::vector<std::shared_ptr<NaviPindaoView>>& ivs() const { return ivs_; }
    const std::vector<std::shared_ptr<NaviPindaoDelView>>& delIvs() const { return delIvs_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    void clickedDelBtn(std::shared_ptr<NaviPindaoView> tile);
    void clickedAddBtn(std::shared_ptr<NaviPindaoDelView> tile);
    // A tile's long press: `point` in the editor's coordinates.
    void longAction(std::shared_ptr<NaviPindaoView> tile, ui::GestureState state, ui::Point point);

private:
    void initSubviews();
    std::shared_ptr<NaviPindaoView> makeTile(const NaviPindao& item, size_t index);
    std::shared_ptr<NaviPindaoDelView> makeDelTile(const NaviPindao& item, size_t index);
    std::shared_ptr<ui::Label> makeHeader(const std::string& text, const ui::Rect& frame) const;
    void displayDelView();
    void updatedisplayDelView();
    double delAreaTop() const;

    double pindaoTitleWidth_ = 0;
    std::vector<std::shared_ptr<NaviPindaoView>> ivs_;
    std::vector<std::shared_ptr<NaviPindaoDelView>> delIvs_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    int from_ = 0;
    int to_ = 0;
    ui::AffineTransform oldTransForm_ = ui::AffineTransform::identity();
};
