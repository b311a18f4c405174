#pragma once

#include "audio/music/LocalMusicModel.h"
#include "web/routes/AudioRoutes.h"

#include "base/BackgroundQueue.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// "本地音乐": the MP3 files of the download folder as its index holds them, with their sizes; a picked
// file goes to the delegate with its length and the screen pops itself.
class LocalAudioFilesController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    using Rows = std::vector<std::shared_ptr<LocalMusicModel>>;

    static constexpr const char* kCellIdentifier = "LocalAudioFilesCellIdentifier";

    // One file of the index, as the list's background work gets it.
    struct IndexedFile {
        std::string Name;
        std::string AttachmentPath;
        double AttSize = 0;
    };

    explicit LocalAudioFilesController(std::weak_ptr<LocalAudioFilesControllerDelegate> delegate)
        : delegate_(std::move(delegate))
    {
    }

    const Rows& DataArray() const { return DataArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The row picked last.
    const std::shared_ptr<LocalMusicModel>& model() const { return model_; }

    // Takes the index's MP3 files and reads their lengths off the main loop; the rows arrive on it.
    void loadData();
    // The rows of the files, each with its length read from the file. Blocks: any thread.
    static Rows musicOf(const std::vector<IndexedFile>& files);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<LocalAudioFilesController> self();
    void setUptableView();

    std::weak_ptr<LocalAudioFilesControllerDelegate> delegate_;

    std::shared_ptr<ui::TableView> tableView_;
    Rows DataArray_;
    std::shared_ptr<LocalMusicModel> model_;
    base::BackgroundTask loading_;
};
