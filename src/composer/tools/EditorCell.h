#pragma once

#include "ui/TableViewCell.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

// What an editor row shows: an editor the composer keeps across reloads (its text lives there), the
// space left around it in the row and, for a title, a hairline this far in from both sides at the
// row's foot.
struct EditorRow {
    std::shared_ptr<ui::View> editor;
    ui::EdgeInsets insets;
    std::optional<double> ruleInset;
};

// A composer's row that holds one of its editors (a title, the text, the pictures being added). The
// row takes the editor from the row that held it before and sizes it to itself on each layout.
class EditorCell : public ui::TableViewCell {
public:
    explicit EditorCell(std::string reuseIdentifier = {});

    void configure(const EditorRow& row);
    void layoutSubviews() override;

    const std::shared_ptr<ui::View>& editor() const { return editor_; }

private:
    void place();

    std::shared_ptr<ui::View> editor_;
    ui::EdgeInsets insets_;
    std::optional<double> ruleInset_;
    std::shared_ptr<ui::View> rule_;
};
