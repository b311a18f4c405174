#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

#include <memory>
#include <string>

// A member's head in a list row: a 50-point round button centred in a 54-point white ring with a
// one-point border, its top left at (7, 6) of `parent`.
struct RingedHead {
    std::shared_ptr<ui::ImageView> ring;
    std::shared_ptr<ui::Button> head;

    static RingedHead addTo(ui::View& parent, ui::Color border);
};

// The parts every member list row shares: the ringed head, the name (system 15, black) at (75, 15)
// and the message line under it (system 13, grey) at (75, 42).
struct MemberRow {
    std::shared_ptr<ui::ImageView> ring;
    std::shared_ptr<ui::Button> head;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> message;

    static MemberRow addTo(ui::View& parent, ui::Color ringBorder, double nameWidth, double messageWidth);
    // The time at a row's top right, 90 wide and right-aligned in system 11, its right edge at `right`.
    static std::shared_ptr<ui::Label> addTime(ui::View& parent, double right);
    // Shows `text` in such a time label, taller where the script's letters are (Tibetan).
    static void showTime(ui::Label& time, const std::string& text);
};

// A member list row: a cell that lays out a MemberRow, answering for its parts.
class MemberRowCell : public ui::TableViewCell {
public:
    const std::shared_ptr<ui::ImageView>& headBg() const { return row_.ring; }
    const std::shared_ptr<ui::Button>& head() const { return row_.head; }
    const std::shared_ptr<ui::Label>& name() const { return row_.name; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return row_.message; }

protected:
    MemberRowCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier))
    {
    }
    // Adds the parts; the row's own views come after.
    void addMemberRow(ui::Color ringBorder, double nameWidth, double messageWidth)
    {
        row_ = MemberRow::addTo(*this, ringBorder, nameWidth, messageWidth);
    }

private:
    MemberRow row_;
};
