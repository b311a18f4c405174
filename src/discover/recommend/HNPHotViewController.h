#pragma once

#include "audio/public/MusicPlayingIcon.h"
#include "discover/recommend/HotDotSlideView.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "models/posts/Post.h"
#include "posts/public/HNPTiebaPostCell.h"
#include "posts/public/PagedPostRows.h"
#include "uikit/screens/KRTableViewController.h"
#include "uikit/screens/ScanViewControllerDelegate.h"
#include "web/routes/PostpageRoutes.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "net/Reachability.h"

#include <memory>
#include <string>
#include <vector>

class MusicInfo;

// The recommend tab: the carousel over the community's recommended posts in post-bar rows, 15 a
// page, the last first page shown from the reply cache before the network answers. A red bar joins
// the list header while the network is down. The first one loaded in a process starts the process's
// start-up work.
class HNPHotViewController : public KRTableViewController,
                             public PagedPostRows<HNPTiebaPostCell>,
                             public HNPTiebaPostCellDelegate,
                             public HotDotSlideViewDelegate,
                             public PostViewControllerDelegate,
                             public MusicSpectrumViewDelegate,
                             public ScanViewControllerDelegate {
public:
    static constexpr double kNoNetHeight = 35;
    static constexpr const char* kEmptyListMessage = "列表为空！";
    // A failed page keeps its control turning this long.
    static constexpr double kFailureEndDelay = 10;

    explicit HNPHotViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~HNPHotViewController() override;

    // The reply-cache key of the first page.
    static std::string urlCacherStr();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void followBtnClick(
        HNPTiebaPostCell& cell, ui::Button& button, const std::shared_ptr<Post>& post) override;
    void hotDotSlideView(HotDotSlideView& view, const std::shared_ptr<Post>& post) override;
    void postViewController(ui::ViewController& page, long index, const Post& post) override;
    void postViewControllerDeleteWithIndex(ui::ViewController& page, long index) override;
    // Opens the post of the music now playing.
    void jumpToController() override;
    // The search button: the search page, on this tab's navigation stack.
    void tagClick2();
    void scanViewController(ScanScreen& scanner, const std::string& text) override;

    // The login changed: the red dot and the followed channels are fetched again.
    void setupDidLoginVc();
    void updateRedLabel();
    // The network's state as the list header shows it.
    void applyReachability(net::Reachability::Status status);

    // The answer of a pop-up menu: the scanner or the channel form.
    // kept-uncalled: no control of the tab shows the menu it answers
    void postManagerView(const std::string& selectedButtonTitle);
    // The followed channels again, with their news counts.
    // kept-uncalled: the list it keeps is shown nowhere
    void requestData();
    void requestNEWS();
    void disposeData();
    // `held` with each item's counts taken from the news item whose "kind_id" is the item's "id"
    // (the last such wins).
    static base::Json tableDataWithArr(const base::Json& held, const base::Json& news);
    const base::Json& pindaoList() const { return pindaoList_; }
    // Plays `post` as music: its detail is asked for and its voice clip joins the music list as the
    // current entry, which the streamer loads. A post without a clip, a refusal or a failure adds
    // nothing.
    // kept-uncalled: playing a post as music from this tab; no row of the tab starts it
    void getFmInfoFromPost(const Post& post);

    const std::shared_ptr<HotDotSlideView>& slideView() const { return slideView_; }
    const std::shared_ptr<ui::View>& headView() const { return headView_; }
    const std::shared_ptr<ui::View>& noNetView() const { return noNetView_; }
    const std::shared_ptr<HNPMsgLeftTopBtn>& msgBtn() const { return msgBtn_; }
    const std::shared_ptr<MusicSpectrumView>& spectrumView() const { return spectrum_; }

private:
    Paging paging() override;
    std::shared_ptr<HNPHotViewController> self();
    void setupNav();
    void setUpRefresh();
    void buildHeader();
    void addNotify();
    void setupNetWork();

    std::shared_ptr<HotDotSlideView> slideView_;
    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::View> noNetView_;
    bool barCounted_ = false;
    std::shared_ptr<HNPMsgLeftTopBtn> msgBtn_;
    std::shared_ptr<MusicSpectrumView> spectrum_;
    base::ObserverToken loginObserver_;
    base::Json pindaoList_ = base::Json::array();
    base::Json newsList_ = base::Json::array();
    bool newsRunning_ = false;
};
