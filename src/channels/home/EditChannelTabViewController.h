#pragma once

#include "web/routes/ChannelsRoutes.h"

#include "ui/TableViewController.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

class Pindao;

// The page every channel home pushes to edit its channel: a table whose header is the channel form,
// so the form scrolls and dragging closes the keyboard.
class EditChannelTabViewController : public ui::TableViewController {
public:
    explicit EditChannelTabViewController(channels::EditChannelParams params);

    // 1 from the description entry, 2 from the edit entry, 0 otherwise; handed on to the form.
    long pindaoMode() const { return pindaoMode_; }
    const std::shared_ptr<Pindao>& pindao() const { return pindao_; }

    void viewDidLoad() override;
    // The form's height: 720 for a certification channel (k_status exactly 128), else the screen
    // height less 64.
    static float formHeight(const Pindao* pindao, float screenHeight);
    // The form (channeladmin's, by route), once the page has loaded.
    const std::shared_ptr<ui::ViewController>& form() const { return form_; }

    long numberOfSectionsInTableView(ui::TableView&) override { return 0; }
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // A channel home's edit entry: asks "lbbs/get_bbs_info" for the channel's editable settings (in
    // `host`'s request scope), shows "失败：<msg>" on a refusal, and pushes the edit page on `host`'s
    // navigation controller in every case: mode 1 for the description title (pindaoName + "简介"), 2 for
    // "编辑频道" or the edit title ("编辑" + pindaoName), else 0.
    static void requestPindaoInfo(
        ui::ViewController& host, const std::string& kindId, const std::string& title);
    // The mode `requestPindaoInfo` opens the page in for an entry's title.
    static long modeForTitle(const std::string& title);

private:
    long pindaoMode_ = 0;
    std::shared_ptr<Pindao> pindao_;
    std::shared_ptr<ui::ViewController> form_;
};
