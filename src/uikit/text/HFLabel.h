#pragma once

#include "gfx/AttributedString.h"
#include "gfx/TextLayout.h"
#include "ui/Label.h"

#include <any>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One occurrence of a link string in an HFLabel's text.
class HFLinkLabelModel {
public:
    using LinkBlock = std::function<void(HFLinkLabelModel&)>;

    HFLinkLabelModel(std::string linkString, gfx::Range range, std::any parameter, LinkBlock block)
        : linkBlock(std::move(block))
        , linkString(std::move(linkString))
        , parameter(std::move(parameter))
        , range(range)
    {
    }

    LinkBlock linkBlock;
    std::string linkString;
    std::any parameter;
    // UTF-16 units of the label's text.
    gfx::Range range;
};

// A label whose text carries tappable link strings. Set the text first, then add the links; each
// occurrence gets the attributes and a link record. A touch on a link runs its block at once, on
// touch-down; every other touch goes on to the view behind, so the label never blocks its row.
// kept-uncalled: the link label's whole interface; the screens add their links in one call
class HFLabel : public ui::Label {
public:
    static constexpr size_t kNotFound = std::numeric_limits<size_t>::max();
    static constexpr double kTouchRadii[] = {2.5, 5, 7.5, 12.5, 15};

    explicit HFLabel(ui::Rect frame = {});

    std::vector<std::shared_ptr<HFLinkLabelModel>> linkArray;
    // Inset of the drawn text; 5 points on the left for a label made in code.
    ui::EdgeInsets textInsets{0, 5, 0, 0};
    // Also accept touches up to 15 points around a link's characters.
    bool extendsLinkTouchArea = false;
    // Every occurrence becomes a link (else only the first).
    bool sameLinkEnable = true;

    void addLinkString(const std::string& linkString, const std::optional<gfx::TextAttributes>& attributes,
        HFLinkLabelModel::LinkBlock block);
    void addLinkString(const std::string& linkString, const std::optional<gfx::TextAttributes>& attributes,
        std::any parameter, HFLinkLabelModel::LinkBlock block);
    // Links at known places of the text set (ranges in order, none overlapping), each with the
    // attributes: the text is copied and set once for all of them, where adding each string would
    // search and copy the whole text once per link.
    void addLinks(std::vector<HFLinkLabelModel> links, const std::optional<gfx::TextAttributes>& attributes);
    void removeLinkString(const std::string& linkString);
    void removeAllLink();

    // The character under a point of the label, or kNotFound.
    size_t characterIndexAtPoint(ui::Point point) const;
    // The characters at the eight points around `point` at `radius`.
    std::vector<size_t> linkAtRadius(double radius, ui::Point point) const;
    // Runs the block of the link under the point (widened when asked) and answers whether one was hit.
    bool needResponseTouchLabel(ui::Point point);

    // All non-overlapping occurrences, left to right.
    static std::vector<gfx::Range> getRangeArrayWithLinkString(
        const std::string& linkString, const std::string& text);

    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;
    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;

private:
    gfx::AttributedString currentText() const;
    // The layout of the text inside the insets and where its box starts, vertically centred.
    gfx::TextLayout layout(ui::Point* origin) const;
    void passOn(void (ui::Responder::*method)(const ui::Touch&), const ui::Touch& touch);
};
