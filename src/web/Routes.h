#pragma once

// The registered names of the screens that links and other features open. Each feature registers its
// own under these names; the link router and the other features open them by name. Parameters are
// listed beside each name. A screen that takes models, a delegate or a completion is also a typed
// route (Route<Params> in uikit/screens/ScreenRouter.h), declared with its value under web/routes/,
// below every feature, so an opener never depends on the owner: "typed" below names that header.
namespace routes {

inline constexpr const char* kLogin = "NewLoginContoller"; // none; comes in its own navigation
// "post_id"; from lists also "index" (the row), "kind_id" (the channel), "buy_money_post",
// "buy_gift_post" and "fm_post" (the channel sells posts or plays audio); a composer's new post also
// "show_share_view" (the page opens with its share view, its back item closing the composer); from a
// certification channel "opprove_channel", with "affiche" for a notice or "apply" (the application's
// record) for an application
inline constexpr const char* kPost = "PostViewController";
inline constexpr const char* kFilePreview = "PreviewVC"; // "url": the local path of a downloaded file
inline constexpr const char* kPraisers = "PraisePersonTableVC"; // "post_id": the members who praised it
// The downloaded, uploaded and local files; "push_from_my_tab_vc" (flag)
inline constexpr const char* kAttachments = "AttachmentViewController";
inline constexpr const char* kNewPost
    = "NewPostViewController"; // "super_pv_jump", "sub_title", "sub_content"
// The long-post composer; "editingsubject", "buy_gift_post_channel", "buy_money_post_channel" (flags),
// "kind_id" and "bbs_kind" (the channel). Typed: web/routes/ComposerRoutes.h.
inline constexpr const char* kPosting = "PostingViewController";
// The voice-post composer and the picture-post composer. Typed only: web/routes/ComposerRoutes.h.
inline constexpr const char* kVoicePost = "VoiceIsStuckController";
inline constexpr const char* kPicturePost = "KRWaterfallNewPostVC";
// The MP3 files of the download folder, one of which a voice post takes. Typed only:
// audio/public/AudioRoutes.h.
inline constexpr const char* kLocalAudioFiles = "LocalAudioFilesController";
inline constexpr const char* kChat = "MyMsgViewController"; // "to_uid", "to_name"
inline constexpr const char* kChatList = "MyMsgTableVC";
// A message to one member in its own navigation: "uid", "name" and a prepared text under
// kMessageSceneText.
inline constexpr const char* kMessageScene = "MsgSendRootViewController";
inline constexpr const char* kMessageSceneText = "msg";
inline constexpr const char* kMessageCentre = "TRMSenseNewsViewController";
// The message centre's neighbours: the system messages, the wallet and system notice box, the sample
// notice lists ("cellType": 0 comments, 1 praises, 2 messages) and the comments and praises received.
inline constexpr const char* kSystemMessages = "KRVSysMsgController";
inline constexpr const char* kNoticeBox = "MyMsgBoxTableViewController";
inline constexpr const char* kNoticeSamples = "KRVMsgCommomController";
inline constexpr const char* kCommentsReceived = "LKDMyCommentListViewController";
inline constexpr const char* kPraisesReceived = "LKDMyPraiseListViewController";
inline constexpr const char* kAbout = "AboutViewController";
inline constexpr const char* kFeed = "KRVMyFeedTableVC"; // "any_feed_str": "me", "friend" or "all"
inline constexpr const char* kFriends = "FriendViewController";
inline constexpr const char* kNearbyUsers = "NearbyUsersViewController";
// Finding members: the friend requests, the recommended members, the address-book guide, and the user
// search ("kind_id2": the channel whose manager a tap picks; without it a tap opens the member).
inline constexpr const char* kFriendRequests = "FriendReqsViewController";
inline constexpr const char* kRecommendFriends = "RecommendFriendTableVC";
inline constexpr const char* kLeadAddress = "LeadAdressViewController";
inline constexpr const char* kSearchUser = "SearchUserViewController";
inline constexpr const char* kChannelFans = "PindaoFansViewController"; // "kind_id"
inline constexpr const char* kPersonalPage = "PersonageSlideVC"; // "user_id"
// A personal page's tabs opened alone (the me tab): "user_id"; and the own business card: "title".
inline constexpr const char* kPersonageTopics = "PersonageTopicTableVC";
inline constexpr const char* kPersonageVisitors = "PersonageVisitorTableVC";
inline constexpr const char* kMyCard = "MyCardViewController";
inline constexpr const char* kChannelLoader = "HNPTempViewController"; // "kind_id"
// The channel homes by kind: the picture home, the circle home and the public channel page. Typed:
// web/routes/ChannelsRoutes.h; by name they read "kind_id" and "show_left_msg_btn", the circle also
// "buy_money_post" and "buy_gift_post".
inline constexpr const char* kPictureHome = "KRWaterfallVC";
inline constexpr const char* kCircleHome = "HNPCircleViewController";
inline constexpr const char* kChannelPage = "PindaoIndexViewController";
inline constexpr const char* kChannelKinds = "ShequPindaoKindVC";
inline constexpr const char* kChannelList = "ShequPindaoTableVC";
inline constexpr const char* kNearHotChannels = "NearHotPindaoTableVC";
// A post's visitors or buyers: "post_id", "pindao_id", "type" (0 visitors, 1 buyers), "title"
inline constexpr const char* kRecentlyVisit = "RecentlyVisitTableVC";
inline constexpr const char* kCreateChannel = "CreatePindaoTableVC";
// The channel tab's neighbours: the first screen of channel creation (the kinds) and the search.
inline constexpr const char* kCreateChannelKinds = "CreatChannelViewController";
inline constexpr const char* kSearch = "HNPSearchViewController";
// The QR-code scanner, bare (it is presented without a navigation controller); by name it takes
// nothing. Typed: web/routes/DiscoverRoutes.h.
inline constexpr const char* kScanner = "ScanViewController";
// The channel chooser: "pindao" (the record chosen before). Typed: web/routes/ChannelsRoutes.h.
inline constexpr const char* kChannelChooser = "SelectedPindaoTVC";
// A channel's edit page (the edit form's host): "pindao" (the record) and "mode". Typed:
// web/routes/ChannelsRoutes.h.
inline constexpr const char* kEditChannel = "EditChannelTabViewController";
// The channel's edit form, hosted by the channel's edit page. Typed only:
// web/routes/ChanneladminRoutes.h.
inline constexpr const char* kEditChannelForm = "EditChannelController";
// The reward sheet of the trade window. Typed only: web/routes/WalletRoutes.h.
inline constexpr const char* kRewardSheet = "HNPNoEnoughGifeVc";
// Every channel a search found: "searchStr" and "channels" (the records of the reply's "kind_list").
inline constexpr const char* kMoreChannels = "TRMMoreChannelsViewController";
// The navigation pager's pages, titled by their maker: the hottest posts, the newest interactions, the
// newest picture posts and one channel's newest posts ("pindaoId").
inline constexpr const char* kHotDotList = "HotDotPindaoTableVC";
inline constexpr const char* kHotNewInteraction = "HotNewInteractionTableVC";
inline constexpr const char* kHotPhotoList = "HotPhotoPindaoTableVC";
inline constexpr const char* kHotGeneralList = "HotGeneralPindaoTableVC";
inline constexpr const char* kWithdrawDetail = "TRMDepositDetailViewController"; // "withdraw_id"
inline constexpr const char* kTradeDetail = "HNPTradeDetailViewController"; // "order_sn"
// The wallet's card package, titled "我的卡包" (the me tab's wallet button), and the wallet detail
// over the withdrawals, which nothing else opens.
inline constexpr const char* kCardPackage = "MyCardPkgTableViewController";
inline constexpr const char* kWalletDetail = "HNPWalletDetailVc";
// "url": an address, or a page of the community site when it has no scheme
inline constexpr const char* kBrowser = "KRVUIWebViewController";
// The community-site link page: "url", "post_id" and "title" (a post's site link card); the list
// entries' variant takes only "url". Addresses without a scheme are pages of the community site.
inline constexpr const char* kSiteLinkPage = "KRVSuperPVWebVC";
inline constexpr const char* kSiteListPage = "KRSuperPVTabJumpVC";
// The account's change pages and the pages around them.
inline constexpr const char* kMyProfile = "MyProfileTableViewController";
inline constexpr const char* kUpdateName = "UpdateNameTableViewController"; // "userName"
inline constexpr const char* kUpdatePwd = "UpdatePwdTableViewController";
inline constexpr const char* kSelectChangePhone = "HNPSelectChangePhoneVc"; // "phoneNumber"
inline constexpr const char* kModifyView = "ModifyView";
// "verityPhoneNumber", "verityPhoneNumberJump" and "otherJump" (flags); the wallet's binding also
// "sum", "currency_id" and "currency_type"
inline constexpr const char* kExaminePhone = "HNPExaminePhoneNumVc";
// The square of the discover tab and the tab bar: latest replies, hottest and picture posts.
inline constexpr const char* kSquare = "HNPSquarePager";
// The member's own dynamics (the me tab's pager).
inline constexpr const char* kMyDynamics = "HNPDynamicViewController";
// Certification channels: a channel's page ("kind_id", "channel_name", "k_status") and the member's
// certification channels ("title": "认证管理" offers "创建认证").
inline constexpr const char* kCertificationChannel = "KRVOpprovePindaoTableVc";
inline constexpr const char* kCertificationManage = "KRVOpproveController";

// The me tab and its settings.
// The application's root tab bar made and installed anew (a saved language); the shell registers it.
inline constexpr const char* kAppRoot = "AppRootTabBar";

// The withdraw flow, until the account page opens it: the form ("sum", "alipay", "phoneNum",
// "currency_id", "currency_type"), the Alipay binding ("phoneNumber", "sum", "currency_id",
// "currency_type", "code" when the phone was just bound), the submitted page ("withdraw_money",
// "alipay", "time") and the withdraw records.
inline constexpr const char* kWithdrawForm = "TRMDepositProViewController";
inline constexpr const char* kWithdrawDone = "TRMDepSucceedViewController";
inline constexpr const char* kAddAlipay = "HNPAddAliPayVc";
inline constexpr const char* kWithdrawRecords = "TRMDepRecordViewController";

// The wallet's form pages, opened with the properties of their class by name. Goods are "list" (an
// array of {"goods_name", "goods_num"}); "accountInfo" is an account record ({"currency_name", "sum"}).
// The gift exchange: "goodsId", "goodsName", "goodsNum", "integral", "currencyId", "currencyType",
// "uid", "appKind", "token", "callbackUrl", "appId", "userPoint", "accountInfo".
inline constexpr const char* kGiftExchange = "MyGiftTableViewController";
// The exchange or reward confirmation: "prizeVc" (flag: a reward), the order of the gift exchange with
// "money", "param", "info", "list", "detailsUrl", "orderName", "mtitle", the reward's "currentName",
// "to_uid", "post_id", "post_title", "toUserName", and "diyTitle", "diyName", "diyMoney",
// "diyPassword", "diySureText".
inline constexpr const char* kGiftConfirm = "NewGiftChargeTableViewController";
// An order paid from the balance ("sum" and the order) or in money ("userPoint", "integral", "list",
// the order, "diyTitle", "diySureText").
inline constexpr const char* kBalanceCharge = "BalanceChargeViewController";
inline constexpr const char* kMoneyPayment = "RmbChargeTableViewController";
// A currency bought with money: "currencyId", "currencyName", "rate", "title", "flag"; its charge
// order page: "chargeOrder", "currency", "title".
inline constexpr const char* kCurrencyCharge = "MyChargeTableViewController";
inline constexpr const char* kChargeOrder = "MyChargeOrderTableViewController";
// A balance too short: "goodsName" or "list", "integral", "currencyId", "accountInfo"; the order's
// page also "prizeJump" and "diyTitle", "diyName", "diyMoney", "diySureText", "diyCancelText".
inline constexpr const char* kShortBalance = "MyNoEnoughTableViewController";
inline constexpr const char* kShortBalanceOrder = "NewNoEnoughTabelViewController";

} // namespace routes
