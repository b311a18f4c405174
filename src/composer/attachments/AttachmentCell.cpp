/*
 * Shows one attachment as a table row, with its name on the left and a delete button on the right.
 * CreateCellWithTableview hands out a reused or new row, setModel fills in the name, and a tap on
 * the button runs the block that the row's user has set.
 */
#include "composer/attachments/AttachmentCell.h"

#include "gfx/Font.h"
#include "ui/Factories.h"
#include "ui/Screen.h"
#include "uikit/screens/Rows.h"

#include <algorithm>

namespace {

constexpr double kAttachmentCellInset = 15;
constexpr double kAttachmentCellDeleteSide = 30;

} // namespace

AttachmentCell::AttachmentCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBounds({0, 0, ui::Screen::main().size().width, 45});
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    contentView()->addSubview(label);
    AttachmentLab_ = label;
    auto remove = ui::Button::make(ui::ButtonType::Custom, {});
    remove->setTitle("×");
    remove->setTitleColor(ui::Color::rgb(153, 153, 153));
    remove->titleLabel()->setFont(gfx::Font::systemFont(20));
    remove->addTarget(ui::TouchUpInside, [this](ui::Control& control) {
        // The block may take this row out of its table, which could release the last reference;
        // the local one keeps the row and its button alive until the handler returns.
        auto keep = sharedView();
        DeleAttachment(static_cast<ui::Button&>(control));
    });
    contentView()->addSubview(remove);
    DeleteBt_ = remove;
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

std::shared_ptr<AttachmentCell> AttachmentCell::make()
{
    return std::make_shared<AttachmentCell>();
}

void AttachmentCell::registerView()
{
    ui::Factories::shared().registerView(kNibName, [] { return make(); });
}

std::shared_ptr<AttachmentCell> AttachmentCell::CreateCellWithTableview(
    ui::TableView& tableview, const std::string& Identifier)
{
    auto cell = dequeue<AttachmentCell>(tableview, Identifier, [&] {
        // The registered factory comes first; when it yields nothing, or a view of another type,
        // the row is built directly.
        auto made
            = std::dynamic_pointer_cast<AttachmentCell>(ui::Factories::shared().instantiateView(kNibName));
        if (!made)
            made = make();
        // make() sets no identifier, so it is given here for the table to find the row again under
        // Identifier.
        made->setReuseIdentifier(Identifier);
        return made;
    });
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void AttachmentCell::setModel(std::shared_ptr<localAttachment> Model)
{
    Model_ = std::move(Model);
    // A null model clears the name, so a reused row does not keep showing the previous attachment.
    if (auto label = AttachmentLab())
        label->setText(Model_ ? Model_->Name : "");
}

void AttachmentCell::DeleAttachment(ui::Button&)
{
    // A copy: the block may drop this row (and itself) while it runs.
    if (auto block = DeleAttachmentBlock)
        block();
}

void AttachmentCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    // With a content width of 375 the label runs from 15 to 330, and the button takes 330 to 360,
    // leaving 15 at the right edge. In a row narrower than 60 the label's width stops at 0.
    if (auto label = AttachmentLab())
        label->setFrame({kAttachmentCellInset, 0,
            std::max(0.0, content.width() - 2 * kAttachmentCellInset - kAttachmentCellDeleteSide), content.height()});
    if (auto remove = DeleteBt())
        remove->setFrame({content.width() - kAttachmentCellInset - kAttachmentCellDeleteSide,
            (content.height() - kAttachmentCellDeleteSide) / 2, kAttachmentCellDeleteSide, kAttachmentCellDeleteSide});
}
