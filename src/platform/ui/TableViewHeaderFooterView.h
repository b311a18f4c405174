#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {

// A reusable section header or footer; the table makes one with the section's title when the
// delegate gives no view of its own.
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel();
    virtual void prepareForReuse() { }

    void layoutSubviews() override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

} // namespace ui
