#pragma once

#include "core/util/QLLocalizable.h"

#include <functional>
#include <memory>

namespace ui {
class AlertView;
class AlertViewDelegate;
class ViewController;
} // namespace ui

// The questions the new-topic composers ask: to log in before a send, and to keep a draft on leaving.
namespace composer_ask {

// How a composer words "您是否要保存草稿?": the title over it and the button that keeps the draft
// (the other is "取消").
struct KeepDraftWording {
    const char* title = textKey("提示");
    const char* keep = textKey("确定");
};

// "您是否要保存草稿?" as `wording` has it, answered to `delegate`.
void keepDraft(std::weak_ptr<ui::AlertViewDelegate> delegate, const KeepDraftWording& wording = {});

// "您尚未登录" with "请登录后再发表新话题", "取消" and "确定", answered to `delegate`; the alert shown.
std::shared_ptr<ui::AlertView> logIn(std::weak_ptr<ui::AlertViewDelegate> delegate);

// The login screen presented over `from`: a yes to "您尚未登录".
void presentLogin(ui::ViewController& from);

// Leaving a composer: with nothing written its draft goes and it closes at once (false); otherwise
// `keepDraft` asks, and the answer comes to `delegate` (true).
bool leave(bool nothingWritten, std::weak_ptr<ui::AlertViewDelegate> delegate,
    const std::function<void()>& removeDraft, const std::function<void()>& close,
    const KeepDraftWording& wording = {});
// The answer to `keepDraft`: "确定" saves the draft, "取消" removes it; the composer closes either way.
void answerKeepDraft(bool confirmed, const std::function<void()>& saveDraft,
    const std::function<void()>& removeDraft, const std::function<void()>& close);

} // namespace composer_ask
