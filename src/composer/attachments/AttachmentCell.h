#pragma once

#include "core/store/localAttachment.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

// The composer's row of an attached file: its name and a delete button.
class AttachmentCell : public ui::TableViewCell {
public:
    // The name it is made under in ui::Factories (its interface file's).
    static constexpr const char* kNibName = "AttachmentCell";

    explicit AttachmentCell(std::string reuseIdentifier = kNibName);
    static std::shared_ptr<AttachmentCell> make();
    static void registerView();

    // A free row of the identifier, else a new one; rows show no selection.
    static std::shared_ptr<AttachmentCell> CreateCellWithTableview(
        ui::TableView& tableview, const std::string& Identifier);

    // What the delete button does; none: taps are ignored.
    std::function<void()> DeleAttachmentBlock;
    const std::shared_ptr<localAttachment>& Model() const { return Model_; }
    void setModel(std::shared_ptr<localAttachment> Model);
    std::shared_ptr<ui::Label> AttachmentLab() const { return AttachmentLab_.lock(); }
    std::shared_ptr<ui::Button> DeleteBt() const { return DeleteBt_.lock(); }
    void DeleAttachment(ui::Button& button);

    void layoutSubviews() override;

private:
    std::shared_ptr<localAttachment> Model_;
    std::weak_ptr<ui::Label> AttachmentLab_;
    std::weak_ptr<ui::Button> DeleteBt_;
};
