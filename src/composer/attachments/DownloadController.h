#pragma once

#include "composer/attachments/CheckAttachmentCell.h"
#include "core/store/localAttachment.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/BackgroundQueue.h"
#include "ui/Button.h"

#include <functional>
#include <memory>
#include <vector>

class AttachmentViewController;

class DownloadDelegate {
public:
    virtual ~DownloadDelegate() = default;
    // A file picked from the list, once the picker has closed.
    virtual void PassAttachmentModel(std::shared_ptr<localAttachment> model) = 0;
};

// What an opener gives the file list: browsing from the member's tab or picking; the uploaded list,
// or a kind list with its files.
struct DownloadParams {
    bool pushFromMyTabVc = false;
    bool readToUploadFile = false;
    bool fileManagement = false;
    std::vector<std::shared_ptr<localAttachment>> records;
    // Hears a kind list's pick.
    std::weak_ptr<DownloadDelegate> delegate;
};

// A list of attachment files: the downloaded ones (default), the uploaded ones (`ReadToUploadFile`) or
// those its opener hands in (`FileManagement`). Browsing, rows view, pause and continue, and an edit
// mode deletes; picking, a tapped row starts its upload and goes back to the composer.
class DownloadController : public KRTableViewController, public CheckAttachmentCellDelegate {
public:
    using Records = std::vector<std::shared_ptr<localAttachment>>;

    // The largest file a post may carry, in MiB.
    static constexpr double kPickLimitMiB = 50.0;
    static constexpr double kBarHeight = 40;

    using Params = DownloadParams;

    explicit DownloadController(Params params = {}, ui::TableViewStyle style = ui::TableViewStyle::Grouped)
        : KRTableViewController(style)
        , pushFromMyTabVc_(params.pushFromMyTabVc)
        , readToUploadFile_(params.readToUploadFile)
        , fileManagement_(params.fileManagement)
        , dataArray_(std::move(params.records))
        , delegate_(std::move(params.delegate))
    {
    }
    ~DownloadController() override;

    bool isPushFromMyTabVc() const { return pushFromMyTabVc_; }
    bool isReadToUploadFile() const { return readToUploadFile_; }
    bool isFileManagement() const { return fileManagement_; }
    bool isTwoClick() const { return twoClick_; }

    const Records& dataArray() const { return dataArray_; }
    const std::vector<ui::IndexPath>& IndestPathArr() const { return IndestPathArr_; }

    std::shared_ptr<ui::View> RemoveAttachmentView() const { return RemoveAttachmentView_; }
    std::shared_ptr<ui::Button> EditButton() const { return EditButton_.lock(); }
    // The delete handler; installed when the view loads.
    std::function<void()> RemoveAttachmentBlock;

    std::shared_ptr<AttachmentViewController> GetAttachmentViewController() const;
    // Reads the source again off the main loop and shows it.
    void loadData();

    void Editor(ui::Button& button);
    void RemoveAttachment(ui::Button& button);
    void ClickdCellBtn(ui::Button& button, CheckAttachmentCell& cell) override;

    // "全选" / "取消" on `table`: to the last (first) row, then every row selected (deselected) 0.3 s
    // later. Shared with the attachments page's bar.
    static void selectAllRows(const std::shared_ptr<ui::TableView>& table, long count, bool select);
    // The bar's two buttons back to "全选", unselected; the bar below the screen.
    static void hideDeleteBar(const std::shared_ptr<ui::View>& bar);
    static void showDeleteBar(const std::shared_ptr<ui::View>& bar);
    // The bar's buttons, told apart by their tags: their titles are in the member's language.
    static constexpr int kDeleteButtonTag = 601;
    static constexpr int kSelectAllButtonTag = 602;
    static std::shared_ptr<ui::View> makeDeleteBar(std::function<void(ui::Button&)> tapped);
    static std::shared_ptr<ui::Button> makeEditButton(std::function<void(ui::Button&)> tapped);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override
    {
        return CheckAttachmentCell::kHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<DownloadController> self();
    void pick(const std::shared_ptr<localAttachment>& record);
    void deleteSelected();
    void endEditing();

    bool pushFromMyTabVc_ = false;
    bool readToUploadFile_ = false;
    bool fileManagement_ = false;
    bool twoClick_ = false;
    Records dataArray_;
    std::weak_ptr<DownloadDelegate> delegate_;
    std::vector<ui::IndexPath> IndestPathArr_;
    std::shared_ptr<ui::View> RemoveAttachmentView_;
    std::weak_ptr<ui::Button> EditButton_;
    base::BackgroundTask loading_;
};
