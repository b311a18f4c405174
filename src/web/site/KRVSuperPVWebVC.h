#pragma once

#include "web/browser/KRVWebVC.h"

#include "uikit/controls/PostManagerView.h"

#include "base/BackgroundQueue.h"
#include "base/Json.h"
#include "gfx/Image.h"
#include "kits/Sharing.h"

#include <string>

// A community-site page inside the client: the target of a site link in a post (opened with the
// post's id) and, as KRSuperPVTabJumpVC, of a list entry's web address. Page back and close on the
// left, a menu on the right to comment on a screenshot, share one and copy the address. Addresses
// leave the client only without the member's access token.
class KRVSuperPVWebVC : public KRVWebVC, public PostManagerViewDelegate {
public:
    // The address without the sign-on parameters, before it is copied, shared or handed to the
    // system browser: cut before the first "&vl_uid", or before the "?" of a query that they start.
    // Texts of 7 characters or fewer stay as they are.
    static std::string stringRemoveToken(const std::string& url);
    // The share text keeps this many characters of the address.
    static constexpr size_t kShareTextLength = 80;

    // `postId`: the post the page was opened from (empty for list entries).
    explicit KRVSuperPVWebVC(std::string urlStr, std::string postId = {})
        : KRVWebVC(std::move(urlStr))
        , postId_(std::move(postId))
    {
    }

    const std::string& postId() const { return postId_; }
    // The last screenshot's file.
    const std::string& saveImagePath() const { return saveImagePath_; }

    // The menu's items: {"title", "image"} objects.
    virtual base::Json menuStr() const;
    void managerBtnClicked();
    void clickedWebBackBtn();
    // Close: pops the page, or dismisses it when nothing is below it.
    void backVC();

    // The whole window as the member sees it, also saved into the photo album and as "screenShow.png"
    // in the documents folder.
    gfx::Image screenShot();
    // Shares the last screenshot with the page's address.
    void shareScreen();
    // The post's address on the community site.
    // kept-uncalled: part of the page's face; its share and copy use the address it shows instead
    std::string url() const;
    // Gives a service's share edit screen the theme colour on its bar buttons.
    static void viewOnWillDisplay(ui::ViewController& editScreen, kits::Sharing::Service shareType);

    void viewDidLoad() override;
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;

private:
    std::string postId_;
    std::string saveImagePath_;
    gfx::Image screenshot_;
    base::BackgroundTask encoding_;
};
