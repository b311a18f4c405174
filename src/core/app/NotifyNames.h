#pragma once

// The names of the notifications about the member's news, login changes and unread counters. Lower
// floors post and observe them too, so they live here once; NotifyCenter's accessors forward to them.
namespace NotifyNames {
inline constexpr const char* kUserNews = "NotifyCenter-userNewsNotifyKey";
inline constexpr const char* kUserLoginStatus = "NotifyCenter-userLoginStatusNotifyKey";
inline constexpr const char* kUserMsgStatus = "NotifyCenter-userMsgStatusLeftTopBtnNotifyKey";
// Posted by the status poll for a reply without "ret" that carries "app_ver".
inline constexpr const char* kUpdateAppVer = "updateAppVer";
} // namespace NotifyNames
