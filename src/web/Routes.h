#pragma once

// The registered names of the screens that links open. Each feature registers its own under these
// names; the link router opens them by name. Parameters are listed beside each name.
namespace routes {

inline constexpr const char* kLogin = "NewLoginContoller"; // none; comes in its own navigation
inline constexpr const char* kPost = "PostViewController"; // "post_id"
inline constexpr const char* kNewPost
    = "NewPostViewController"; // "super_pv_jump", "sub_title", "sub_content"
inline constexpr const char* kChat = "MyMsgViewController"; // "to_uid", "to_name"
inline constexpr const char* kChatList = "MyMsgTableVC";
inline constexpr const char* kMessageCentre = "TRMSenseNewsViewController";
inline constexpr const char* kAbout = "AboutViewController";
inline constexpr const char* kFeed = "KRVMyFeedTableVC"; // "any_feed_str": "me", "friend" or "all"
inline constexpr const char* kFriends = "FriendViewController";
inline constexpr const char* kNearbyUsers = "NearbyUsersViewController";
inline constexpr const char* kPersonalPage = "PersonageSlideVC"; // "user_id"
inline constexpr const char* kChannelLoader = "HNPTempViewController"; // "kind_id"
inline constexpr const char* kChannelKinds = "ShequPindaoKindVC";
inline constexpr const char* kChannelList = "ShequPindaoTableVC";
inline constexpr const char* kNearHotChannels = "NearHotPindaoTableVC";
inline constexpr const char* kCreateChannel = "CreatePindaoTableVC";
inline constexpr const char* kWithdrawDetail = "TRMDepositDetailViewController"; // "withdraw_id"
inline constexpr const char* kTradeDetail = "HNPTradeDetailViewController"; // "order_sn"
// "url": an address, or a page of the community site when it has no scheme
inline constexpr const char* kBrowser = "KRVUIWebViewController";

} // namespace routes
