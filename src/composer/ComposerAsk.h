#pragma once

#include <memory>

namespace ui {
class AlertViewDelegate;
class ViewController;
} // namespace ui

// The questions the new-topic composers ask on their way out.
namespace composer_ask {

// "您是否要保存草稿?" under "提示" with "取消" and "确定", answered to `delegate`.
void keepDraft(std::weak_ptr<ui::AlertViewDelegate> delegate);

// The login screen presented over `from`: a yes to "您尚未登录".
void presentLogin(ui::ViewController& from);

} // namespace composer_ask
