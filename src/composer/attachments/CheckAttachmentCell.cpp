/*
 * Draws the row of an attachment with its icon, name, size and time, and a button that opens the
 * file or pauses and resumes its download. setModel finds a running download in the shared
 * registry by the file's name and installs handlers that write the progress back into the
 * registry, so a row bound later can carry on from there. When the download succeeds, completed()
 * has the file index updated, clears the registry entries and refreshes the list around the row.
 * Rows are reused, so these handlers hold the row weakly and compare its record before they touch
 * its views.
 */
#include "composer/attachments/CheckAttachmentCell.h"

#include "composer/attachments/DownloadController.h"
#include "core/app/KRAPPObject.h"

#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "kits/ProgressHUD.h"
#include "ui/Factories.h"
#include "ui/Screen.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/Rows.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kRowBytesToMiB = 9.5367431640625e-7f;
constexpr double kCheckButtonWidth = 60;
constexpr double kCheckBarHeight = 23;

// The pattern must take exactly one double. Text beyond the buffer is cut off, not written past
// its end.
std::string rowNumberText(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

gfx::Image checkRowImage(const std::string& name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

void frameLikeButton(ui::View& view)
{
    view.setBorderWidth(0.5);
    view.setBorderColor(ui::Color::rgb(35, 35, 35, 125.0 / 255.0));
    view.setCornerRadius(5);
}

} // namespace

// Both limits belong to the smaller unit: 1,048,576 bytes read "1024.00KB", and 5,242,880 read
// "5.00MB". Gigabytes start above 999 MB rather than 1024, so 1000 MB read "0.98GB".
std::string attachmentSizeText(float bytes)
{
    const float kilobytes = bytes / 1024.0f;
    if (kilobytes <= 1024.0f)
        return rowNumberText("%.2lfKB", kilobytes);
    const float megabytes = bytes * kRowBytesToMiB;
    if (megabytes <= 999.0f)
        return rowNumberText("%.2lfMB", megabytes);
    return rowNumberText("%.2lfGB", megabytes / 1024.0f);
}

CheckAttachmentCell::CheckAttachmentCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBounds({0, 0, ui::Screen::main().size().width, kHeight});
    IconView_ = std::make_shared<ui::ImageView>();
    IconView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView()->addSubview(IconView_);

    AttachmentLab_ = std::make_shared<ui::Label>();
    AttachmentLab_->setFont(gfx::Font::systemFont(15));
    AttachmentLab_->setTextColor(ui::Color::rgb(50, 50, 50));
    contentView()->addSubview(AttachmentLab_);
    FileSizeLab_ = std::make_shared<ui::Label>();
    FileSizeLab_->setFont(gfx::Font::systemFont(12));
    FileSizeLab_->setTextColor(ui::Color::rgb(150, 150, 150));
    contentView()->addSubview(FileSizeLab_);
    TimeLab_ = std::make_shared<ui::Label>();
    TimeLab_->setFont(gfx::Font::systemFont(12));
    TimeLab_->setTextColor(ui::Color::rgb(150, 150, 150));
    contentView()->addSubview(TimeLab_);

    checkBT_ = ui::Button::make(ui::ButtonType::Custom, {});
    // Needs checkBT_ to exist, since it sets the button's title along with the action.
    showAction(ButtonAction::View);
    checkBT_->setTitleColor(ui::Color::rgb(35, 35, 35));
    checkBT_->titleLabel()->setFont(gfx::Font::systemFont(13));
    frameLikeButton(*checkBT_);
    checkBT_->addTarget(ui::TouchUpInside, [this](ui::Control& control) {
        // Holds the row for the length of the tap, as the listener may make the list drop it.
        auto keep = sharedView();
        CheckTheAttachment(static_cast<ui::Button&>(control));
    });
    contentView()->addSubview(checkBT_);

    // The bar lies over the button and lets its taps through.
    ProgressBackView_ = std::make_shared<ui::View>();
    frameLikeButton(*ProgressBackView_);
    ProgressBackView_->setClipsToBounds(true);
    ProgressBackView_->setUserInteractionEnabled(false);
    ProgressBackView_->setHidden(true);
    ProbackView_ = std::make_shared<ui::View>(ui::Rect(0, 0, 0, kCheckBarHeight));
    frameLikeButton(*ProbackView_);
    ProbackView_->setBackgroundColor(ui::Color::rgb(239, 239, 239, 0.6));
    ProgressBackView_->addSubview(ProbackView_);
    contentView()->addSubview(ProgressBackView_);
}

std::shared_ptr<CheckAttachmentCell> CheckAttachmentCell::make()
{
    return std::make_shared<CheckAttachmentCell>();
}

void CheckAttachmentCell::registerView()
{
    ui::Factories::shared().registerView(kNibName, [] { return make(); });
}

std::shared_ptr<CheckAttachmentCell> CheckAttachmentCell::cellWithTableview(ui::TableView& tableview)
{
    auto cell = dequeue<CheckAttachmentCell>(tableview, kReuseIdentifier, [&] {
        auto made = std::dynamic_pointer_cast<CheckAttachmentCell>(
            ui::Factories::shared().instantiateView(kNibName));
        // Falls back to a plain row when the factory gives nothing or a view of another class.
        if (!made)
            made = make();
        // The table finds free rows by this identifier; a row made under another one would not be
        // found again.
        made->setReuseIdentifier(kReuseIdentifier);
        return made;
    });
    return cell;
}

void CheckAttachmentCell::setBarFraction(double fraction)
{
    // Kept because the button may have no width yet; layoutSubviews applies it again. On the
    // 60-point button, 0.25 gives a bar of 15 points.
    fraction_ = fraction;
    ProbackView_->setFrame({0, 0, fraction * checkBT_->frame().width(), kCheckBarHeight});
}

void CheckAttachmentCell::setModel(std::shared_ptr<localAttachment> Model)
{
    Model_ = std::move(Model);
    // Without a record the row keeps what it last showed, and taps on its button do nothing.
    if (!Model_)
        return;
    AttachmentDownloadDic& table = AttachmentDownloadDic::shared();
    const localAttachment& record = *Model_;
    // One registry holds four facts about a file, each under its own key: the operation under
    // Name, the expected size under Name plus AttachmentPath, the bar's fraction under
    // AttachmentPath and the progress text under fileMD5.
    sizeKey_ = record.Name + record.AttachmentPath;
    Operation_ = table.operation(record.Name);

    // The button is shown when IsBtHindden() is true and hidden when it is false.
    checkBT_->setHidden(!record.IsBtHindden());
    IconView_->setImage(checkRowImage(record.AttachmentIcon));
    AttachmentLab_->setText(record.Name);
    FileSizeLab_->setText(attachmentSizeText(static_cast<float>(record.AttSize)));
    TimeLab_->setText(record.CreateTime.value_or(""));
    // A progress text left by a download replaces the size only for a record without a creation
    // time.
    if (auto text = table.text(record.fileMD5); text && !record.CreateTime)
        FileSizeLab_->setText(*text);

    if (Operation_) {
        // The operation can outlive the row, so its handlers hold the row weakly but the record
        // strongly.
        std::weak_ptr<CheckAttachmentCell> weak = sharedAs<CheckAttachmentCell>();
        std::shared_ptr<localAttachment> shown = Model_;
        const std::string sizeKey = sizeKey_;
        Operation_->setProgressHandler([weak, shown, sizeKey](uint64_t, int64_t totalRead, int64_t) {
            AttachmentDownloadDic& table = AttachmentDownloadDic::shared();
            // The expected size is in MB. None or zero counts as 1 MB, and a negative one as zero.
            // With 4 expected and 1,048,576 bytes read, the fraction is 0.25 and the text
            // "1.0MB/4.0MB".
            double expected = table.number(sizeKey).value_or(0);
            if (expected == 0)
                expected = 1;
            else if (expected < 0)
                expected = 0;
            // An expected size of nothing gives no bar rather than an endless one.
            const double fraction = expected > 0 ? static_cast<double>(totalRead) / (expected * 1024 * 1024) : 0;
            // Stored whether or not a row still shows the file, so that the next row bound to it
            // starts from here.
            table.setObject(shown->AttachmentPath, fraction);
            char text[96];
            std::snprintf(text, sizeof text, "%.1lfMB/%.1lfMB",
                static_cast<double>(static_cast<float>(totalRead) * kRowBytesToMiB), expected);
            table.setObject(shown->fileMD5, std::string(text));
            // A row reused for another file leaves this download's bar alone.
            if (auto row = weak.lock(); row && row->Model_ == shown) {
                row->setBarFraction(fraction);
                row->FileSizeLab_->setText(text);
            }
        });
        Operation_->setCompletionHandlers(
            [weak, shown](AttachmentDownloadOperation&, const net::HttpResponse&) {
                if (auto row = weak.lock(); row && row->Model_ == shown)
                    row->completed();
            },
            [](AttachmentDownloadOperation&, const net::HttpError&) {});
    }

    // No stored fraction, or a zero, gives a full bar, and a negative one an empty bar. It only
    // shows while a download runs or is paused.
    double fraction = table.number(record.AttachmentPath).value_or(0);
    if (fraction == 0)
        fraction = 1;
    else if (fraction < 0)
        fraction = 0;
    setBarFraction(fraction);

    // Opening the file is the default, without a bar. A downloadState of 2 decides before the
    // operation is asked, and a finished operation is ruled out before a paused one, so neither
    // ever offers to resume.
    ButtonAction action = ButtonAction::View;
    bool showBar = false;
    if (record.downloadState == 2) {
    } else if (Operation_ && Operation_->isExecuting()) {
        action = ButtonAction::Pause;
        showBar = true;
    } else if (Operation_ && Operation_->isFinished()) {
    } else if (Operation_ && Operation_->isPaused()) {
        action = ButtonAction::Resume;
        showBar = true;
    }
    showAction(action);
    ProgressBackView_->setHidden(!showBar);
}

void CheckAttachmentCell::completed()
{
    showAction(ButtonAction::View);
    ProgressBackView_->setHidden(true);
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(KRAPPObject::kUpdateFlagKey, true);
    defaults.synchronize();
    std::weak_ptr<CheckAttachmentCell> weak = sharedAs<CheckAttachmentCell>();
    // The row may show another file by the time the update ends, so the record is held on its own.
    std::shared_ptr<localAttachment> shown = Model_;
    KRAPPObject::updateFileModelArrayComplete([weak, shown] {
        AttachmentDownloadDic& table = AttachmentDownloadDic::shared();
        // The entries go only once the update is done; until then a row bound to this file still
        // finds its operation. They go before the list is refreshed, so rows bound again find none
        // and offer to open the file.
        table.removeObjectForKey(shown->fileMD5);
        table.removeObjectForKey(shown->Name);
        table.removeObjectForKey(shown->AttachmentPath);
        auto row = weak.lock();
        if (!row)
            return;
        if (row->Model_ == shown)
            row->FileSizeLab_->setText(rowNumberText("%.2lfMB", static_cast<float>(shown->AttSize)));
        // The list is refreshed even when this row has moved on to another file. A row that is in
        // no list skips this step.
        if (auto list = row->getDownloadController()) {
            // A kind list keeps the files it was handed, and the uploaded list its own source; only the
            // downloaded list shows the rescanned folder.
            if (list->isFileManagement()) {
                list->tableView()->reloadData();
            } else {
                // The downloaded list takes the rescanned index as it loads.
                list->loadData();
            }
            kits::ProgressHUD::hideHUDForView(list->view(), true);
        }
    });
}

void CheckAttachmentCell::CheckTheAttachment(ui::Button& button)
{
    if (!Model_)
        return;
    // Looked up afresh, since the download may have been registered or removed after the row was
    // bound.
    Operation_ = AttachmentDownloadDic::shared().operation(Model_->Name);
    if (action_ == ButtonAction::View) {
        if (auto listener = delegate.lock())
            listener->ClickdCellBtn(button, *this);
        return;
    }
    if (!Operation_)
        return;
    // Here the operation's live state decides, not the title. The title names what the next tap
    // will do, so pausing changes it to "继续" and resuming to "暂停". A finished operation matches
    // neither branch and the tap has no effect.
    if (Operation_->isExecuting()) {
        showAction(ButtonAction::Resume);
        Operation_->pause();
    } else if (Operation_->isPaused()) {
        showAction(ButtonAction::Pause);
        Operation_->resume();
    }
}

// The only place that sets action_, always together with the title, so what a tap does cannot
// drift from what the button says.
void CheckAttachmentCell::showAction(ButtonAction action)
{
    action_ = action;
    checkBT_->setTitle(localized(action == ButtonAction::Pause ? "暂停"
            : action == ButtonAction::Resume                ? "继续"
                                                            : "查看"));
}

// Climbs from the row through its parents and passes over views of other controllers. Gives null
// while the row is in no download list.
std::shared_ptr<DownloadController> CheckAttachmentCell::getDownloadController() const
{
    for (auto view = superview(); view; view = view->superview())
        if (auto list = std::dynamic_pointer_cast<DownloadController>(view->viewController()))
            return list;
    return nullptr;
}

void CheckAttachmentCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    // The button is placed from the right and the texts get what is left. A content width of 375
    // puts the button at 303, leaves 303 - 64 - 8 = 231 for the name and 121 for the time. In a
    // very narrow row the widths stop at zero.
    const double buttonX = content.width() - 12 - kCheckButtonWidth;
    IconView_->setFrame({12, 10, 40, 40});
    const double textWidth = std::max(0.0, buttonX - 64 - 8);
    AttachmentLab_->setFrame({64, 9, textWidth, 22});
    FileSizeLab_->setFrame({64, 33, std::min(110.0, textWidth), 18});
    TimeLab_->setFrame({64 + 110, 33, std::max(0.0, textWidth - 110), 18});
    checkBT_->setFrame({buttonX, (content.height() - kCheckBarHeight) / 2, kCheckButtonWidth, kCheckBarHeight});
    ProgressBackView_->setFrame(checkBT_->frame());
    // Must follow the button's new frame, from which the bar takes its width.
    setBarFraction(fraction_);
}
