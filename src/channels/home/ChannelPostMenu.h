#pragma once

#include "models/posts/Post.h"
#include "uikit/controls/TabPostManagerView.h"

#include "ui/AlertView.h"
#include "ui/GestureRecognizer.h"

#include <memory>
#include <optional>
#include <string>

class ChannelHomeViewController;
class KrvUserPm;
class ReportPost;

namespace ui {
class LongPressGestureRecognizer;
}

// A list-style channel home's long-press menu on a post row: the choices the viewer's permission
// allows (pin, unpin, delete with its alert, view, collect, report) and their requests. It acts on
// the pressed post wherever its row is when the choice comes. It lives and dies with its screen and
// sends in the screen's request scope.
class ChannelPostMenu final : public TabPostManagerViewDelegate,
                              public ui::AlertViewDelegate,
                              public ui::GestureRecognizerDelegate {
public:
    explicit ChannelPostMenu(ChannelHomeViewController& screen);

    // Puts the long press on the screen's table.
    void install();

    std::shared_ptr<TabPostManagerView> postMenu() const { return postMenu_.lock(); }
    const std::shared_ptr<ReportPost>& report() const { return report_; }
    const std::shared_ptr<ui::AlertView>& deleteAlert() const { return deleteAlert_; }

    void gestureLongPress(ui::GestureRecognizer& recognizer);
    // Builds and shows the menu for the last long press.
    // kept-uncalled: the menu from the pressed row alone; the long press builds it for the post it pressed
    void showTabPostManagerView(const KrvUserPm& pm, bool pinnedRow);
    void tabPostManagerView(TabPostManagerView& view, const std::string& selectedButtonTitle) override;
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void setPostTop(const std::shared_ptr<Post>& post);
    void cancelPostTop(const std::shared_ptr<Post>& post);
    void deletePost(const std::string& postId);

private:
    std::shared_ptr<ChannelPostMenu> self();
    // The menu for `pressed`, while it is still in its list (pinned or listed).
    void showMenuFor(const KrvUserPm& pm, const std::shared_ptr<Post>& pressed, bool pinnedRow);
    void toast(const std::string& text);

    ChannelHomeViewController& screen_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    std::weak_ptr<TabPostManagerView> postMenu_;
    // The post the last menu was opened for: its choice acts on that post wherever its row is now.
    struct MenuPost {
        std::shared_ptr<Post> post;
        bool pinned = false;
    };
    std::optional<MenuPost> menuPost_;
    std::shared_ptr<ReportPost> report_;
    // The post a delete waits for: held from the menu's choice, so a later press changes nothing.
    std::shared_ptr<Post> heldForDelete_;
    std::shared_ptr<ui::AlertView> deleteAlert_;
};
