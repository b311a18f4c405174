#pragma once

#include "kits/ShareSheet.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The page behind the share row.
class PostShareTableViewCellDelegate {
public:
    virtual ~PostShareTableViewCellDelegate() = default;
    virtual void ClickThinkGoodBtn(ui::Button& /*button*/, ui::Label& /*prizeCountLabel*/) { }
    virtual bool respondsToClickThinkGoodBtn() const { return false; }
    // Declared for a "more" sheet; the row never sends it.
    virtual void shareBMoreBtn(ui::View&) { }
    // Every finished share is reported, success or failure.
    virtual void showHUD(bool success) = 0;
};

// What the share row shows: the post's share texts (the description as written; the row cuts it),
// the praisers' count (none until the service tells), whether the reader praised the post and
// whether the page hides the row.
struct ShareRow {
    std::string url;
    std::string title;
    std::string desc;
    std::optional<long> praisers;
    bool praised = false;
    bool hidden = false;
};

// The post page's row under the header: the praise button with its count and the share targets.
// Create with make().
class PostShareTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PostShareTableViewCell";
    // The sharing client's service types.
    static constexpr long kWeChatSession = 22;
    static constexpr long kWeChatTimeline = 23;
    static constexpr long kQQ = 24;
    // Longer descriptions are cut to this many characters and followed by the address.
    static constexpr size_t kDescriptionLimit = 80;

    // The sharing client's state: 1 success, 2 failure; others (begun, cancelled) change nothing.
    using ShareResult = std::function<void(int state, const std::string& error)>;
    using Sharer
        = std::function<void(long serviceType, const kits::ShareContent& content, ShareResult result)>;

    explicit PostShareTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    static std::shared_ptr<PostShareTableViewCell> make(
        const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& tableView, const std::string& reuseIdentifier = kReuseIdentifier);

    // The description as shared: as it stands up to the limit, else cut and followed by the address.
    static std::string contentText(const std::string& shareDesc, const std::string& shareURL);

    std::shared_ptr<PostShareTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PostShareTableViewCellDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    // The platform's sharing client unless replaced; without any every share fails.
    void setSharer(Sharer sharer) { sharer_ = std::move(sharer); }
    static Sharer platformSharer();

    void configure(const ShareRow& row);
    // The share texts alone, for an address that arrives while the row shows.
    void setShareTexts(const std::string& url, const std::string& title, const std::string& desc);

    std::string shareTitle;
    std::string shareURL;
    std::string shareDesc;

    const std::shared_ptr<ui::Button>& thinkGoodBtn() const { return thinkGoodBtn_; }
    const std::shared_ptr<ui::Label>& prizeCountLabel() const { return prizeCountLabel_; }
    const std::shared_ptr<ui::Button>& weChatBtn() const { return weChatBtn_; }
    const std::shared_ptr<ui::Button>& FriendsBtn() const { return friendsBtn_; }
    const std::shared_ptr<ui::Button>& moreBtn() const { return moreBtn_; }

    void thinkGoodClick();
    void weChatClick() { shareWithType(kWeChatSession); }
    void friendsClick() { shareWithType(kWeChatTimeline); }
    void moreClick() { shareWithType(kQQ); }
    // Fetches the app's logo through the image cache, then shares; the main loop never waits.
    void shareWithType(long serviceType);

    void layoutSubviews() override;

private:
    void awakeFromNib();
    static void finishShare(
        long serviceType, int state, const std::weak_ptr<PostShareTableViewCellDelegate>& delegate);

    std::weak_ptr<PostShareTableViewCellDelegate> delegate_;
    Sharer sharer_;
    std::shared_ptr<ui::Button> thinkGoodBtn_;
    std::shared_ptr<ui::Label> prizeCountLabel_;
    std::shared_ptr<ui::Button> weChatBtn_;
    std::shared_ptr<ui::Button> friendsBtn_;
    std::shared_ptr<ui::Button> moreBtn_;
};
