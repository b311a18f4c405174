#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every server address of the client: the services' bases, the builders of full action addresses,
// image and audio addresses, and one accessor per action path. Bases and builders read the bundle
// ("VelmoraServices", `app_kind`, `secret_key`) on every call; paths are constants.
class ApiUrl {
public:
    // The "host:port/prefix" entry `name` of the bundle's "VelmoraServices"; "" when missing.
    static std::string service(std::string_view name);
    // "http://" and that entry.
    static std::string serviceUrl(std::string_view name);
    // Points every HTTP service address of "VelmoraServices" ("127.0.0.1:8790/wallet", ...) and the
    // agreement page at `hostPort` (tests and `./run` use the stand-in), keeping each address's scheme
    // and path. Addresses without a port name socket hosts and stay as they are.
    static void setServiceHost(const std::string& hostPort);
    // The keys of the client's requests, replies and settings whose values are secrets: the log shows
    // none of their values.
    static std::vector<std::string> secretKeys();

    // "http://<api host>/<app id>", the app id being `app_kind` without its "tolvex_" prefix.
    static std::string baseUrlStr();
    // "http://<wallet host>/" (both accessors give the same text).
    static std::string getQMBaseUrl();
    // Forwards to getQMBaseUrl(), so a change to the wallet base reaches callers of either name.
    static std::string getQMTestBaseUrl();
    // "http://<SMS-code host>/"
    static std::string getSMSBaseUrl();
    // "http://<push-token service>/", the instant-messaging server's token registry.
    static std::string baseIMUrlStr();
    // "<instant-messaging API host>/", no scheme.
    // kept-uncalled: the instant-messaging API host; the chat goes to the socket's host and port
    static std::string baseURLIMStr();
    // The chat socket's host, no scheme and no port.
    static std::string chatHost();
    // The chat socket's port: the service entry "chat_port", 7397 when it names none.
    static uint16_t chatPort();

    // "<base>?action=<path>&secret_key=<secret>"
    static std::string v1BaseWithAction(const std::string& action);
    // A finished address with the key in its query, built from uploadImage(); do not pass it
    // through v1BaseWithAction() again.
    static std::string v1UploadImage();
    // The audio counterpart, built from uploadAudio() in the same way.
    static std::string v1UploadAudio();
    // Width, height and watermark go into the query as plain numbers with no range check, so zero
    // or negative values are sent as they are.
    static std::string getImageUrlStrFromID(
        int64_t imageId, int32_t width, int32_t height, int32_t watermark);
    // The shorter overloads all end in the four-argument form with watermark 2; call that one
    // directly for another value.
    static std::string getImageUrlStrFromID(int64_t imageId, int32_t width, int32_t height);
    // Asks for a box twice as high as it is wide: width 300 means height 600.
    static std::string getImageUrlStrFromID(int64_t imageId, int32_t width);
    // Asks for 2000 by 2000, so prefer an overload with a size where a small picture will do.
    static std::string getImageUrlStrFromID(int64_t imageId);
    // A voice clip in AMR, and the MP3 audio of a voice post or music channel.
    static std::string getNetAudioById(const std::string& audioId);
    // Uses the same action as getNetAudioById() and differs only in the format parameter, "k=mp3"
    // instead of "k=amr".
    static std::string getNetFMAudioById(const std::string& audioId);

    // Index 0 to 3; "" for any other index.
    static std::string friendListUrlStr(long index);
    // Returns a bare path, as friendListUrlStr() does, so it still has to go through the API base.
    // An empty result must be caught before sending, because it would leave the action blank.
    static std::string myFeedsUrlStr(long index);

    // "lbbs/"
    static std::string seeTopicUrlStr() { return "lbbs/post_info2"; }
    // The replies have two paths, this one and "lbbs/post_last_replys" below; they are separate
    // actions, not one action with a parameter.
    static std::string postReplysUrlStr() { return "lbbs/post_replys"; }
    static std::string postLastReplysUrlStr() { return "lbbs/post_last_replys"; }
    // New and edited posts use different paths, so a composer that serves both has to choose
    // between this and EditingSubject().
    static std::string publishTopicUrlStr() { return "lbbs/new_post_plus"; }
    static std::string EditingSubject() { return "lbbs/edit_post_plus"; }
    // Gives the same text as getDeletePost(); if the path changes, both have to change.
    static std::string delPostUrlStr() { return "lbbs/del_post"; }
    // Replies to a post go here and replies to a reply to "lbbs/post_sub_reply".
    static std::string replyPlusUrlStr() { return "lbbs/new_reply_plus"; }
    static std::string subReplyPlusUrlStr() { return "lbbs/post_sub_reply"; }
    static std::string editReply1UrlStr() { return "lbbs/edit_reply_plus"; }
    static std::string deleReply1UrlStr() { return "lbbs/del_reply"; }
    // Easily confused with pindaoInfoUrlStr(), whose path is "lbbs/get_bbs_info"; this one has no
    // "get_".
    static std::string channelUrlStr() { return "lbbs/bbs_info"; }
    static std::string hotPindaoUrlStr() { return "lbbs/bbs_hot_kinds2"; }
    static std::string nearPindaoUrlStr() { return "lbbs/bbs_kind_nearby2"; }
    static std::string nowPindaoUrlStr() { return "lbbs/bbs_kinds_new2"; }
    static std::string channelDynamicNewUrlStr() { return "lbbs/bbs_feeds"; }
    static std::string channelHotPostUrlStr() { return "lbbs/hot_bbs_posts2"; }
    // Three close paths exist: this one, "lbbs/new_bbs_posts" without the 2 in
    // pindaoNewInteractionUrlStr(), and "lbbs/new_bbs_posts2_img" in getWalterNewPost().
    static std::string neBbsPostUrlStr() { return "lbbs/new_bbs_posts2"; }
    static std::string fansUrlStr() { return "lbbs/bbs_index_mems2"; }
    static std::string getFollowPindao() { return "lbbs/follow_kind_list"; }
    // Not the path of searchAllChannelsStr(), which is "lbbs/kind_search".
    static std::string searchChannelUrlStr() { return "lbbs/bbs_kinds_query2"; }
    static std::string neInteractionUrlStr() { return "lbbs/new_posts_action2"; }
    static std::string pindaoNewInteractionUrlStr() { return "lbbs/new_bbs_posts"; }
    static std::string pindaoImageUrlStr() { return "lbbs/bbs_img_posts"; }
    // Has no "bbs_" in its path; with it, "lbbs/hot_bbs_posts2" is what channelHotPostUrlStr()
    // gives.
    static std::string hotTopicsUrlStr() { return "lbbs/hot_posts2"; }
    static std::string labelUrlStr() { return "lbbs/bbs_flag_posts"; }
    // "get_acts", "get_user_acts" and "bbs_acts" are three different actions, returned here, by
    // checkUserPostManagerUrlStr() and by myCollectionUrlStr().
    static std::string hotActivityUrlStr() { return "lbbs/get_acts"; }
    static std::string photoTopicsUrlStr() { return "lbbs/new_posts_imgs"; }
    static std::string userPostsUrlStr() { return "lbbs/user_posts"; }
    // A separate action from "lbbs/get_new_hots2", which getNewHotUrlStr() returns.
    static std::string hotDotInHotDotUrlStr() { return "lbbs/get_hots"; }
    // Adding and removing praise are two paths rather than one toggle, so the caller must know the
    // present state to pick one.
    static std::string addPraiseUrlStr() { return "lbbs/bbs_praise_add"; }
    static std::string deletePraiseUrlStr() { return "lbbs/bbs_praise_del"; }
    // One path serves both collecting and reporting, so the path alone does not tell them apart;
    // its "_del" partner follows.
    static std::string collectionAndReportPostUrlStr() { return "lbbs/bbs_act_add"; }
    static std::string cancelCollectionUrlStr() { return "lbbs/bbs_act_del"; }
    static std::string checkUserPostManagerUrlStr() { return "lbbs/get_user_acts"; }
    static std::string recentlyVisitPostUrlStr() { return "lbbs/post_visitors"; }
    static std::string recentlyVisitPindaoUrlStr() { return "lbbs/bbs_index_visitors"; }
    static std::string pindaoInfoUrlStr() { return "lbbs/get_bbs_info"; }
    static std::string myCollectionUrlStr() { return "lbbs/bbs_acts"; }
    static std::string praiseUserListUrlStr() { return "lbbs/bbs_praise_topN"; }
    static std::string pindaoFlagUrlStr() { return "lbbs/bbs_tag_post2"; }
    // getNewPindaoKind() returns "lbbs/new_class_api", a separate action that does not replace
    // this one here.
    static std::string getPindaoKinds() { return "lbbs/class_api"; }
    static std::string getBbs_auth_notice_post() { return "lbbs/bbs_auth_notice_post"; }
    static std::string getLbbs_bbs_auth_posts() { return "lbbs/bbs_auth_posts"; }
    static std::string getLbbs_auth_post() { return "lbbs/auth_post"; }
    // Forms a pair with getCancelPostTop(): one path sets a flag on a post and the other clears
    // it.
    static std::string getSetPostTop() { return "lbbs/bbs_post_set_flag"; }
    static std::string getCancelPostTop() { return "lbbs/bbs_post_clear_flag"; }
    static std::string getDeletePost() { return "lbbs/del_post"; }
    // The "top_post" paths are a family apart from the set and clear flag pair: this one,
    // getTopPostRecommend() and topPostCancelStr().
    static std::string getHotPostTop() { return "lbbs/top_post_sort"; }
    static std::string getTopPostRecommend() { return "lbbs/top_post_recommend_and_set"; }
    // Differs from topPostCancelStr(), whose path is "lbbs/top_post_cancel"; each undoing call has
    // to match the list it is meant for.
    static std::string getHot_Cancel() { return "lbbs/hot_cancel"; }
    static std::string getNewHotUrlStr() { return "lbbs/get_new_hots2"; }
    static std::string getNewPindaoKind() { return "lbbs/new_class_api"; }
    static std::string getWalterNewPost() { return "lbbs/new_bbs_posts2_img"; }
    // The path says "hot", so this is the image variant of channelHotPostUrlStr(), whatever the
    // method's name suggests.
    static std::string getWalterHostPost() { return "lbbs/hot_bbs_posts2_img"; }
    static std::string searchAllChannelsStr() { return "lbbs/kind_search"; }
    static std::string searchAllTopicsStr() { return "lbbs/post_search2"; }
    static std::string moveChannelStr() { return "lbbs/post_move"; }
    static std::string topPostCancelStr() { return "lbbs/top_post_cancel"; }
    // The writing half of a pair: the path with "set_temp" stores, and getChannelPostStr() returns
    // the one without "set".
    static std::string setChannelPostStr() { return "lbbs/bbs_kind_post_set_temp"; }
    static std::string getChannelPostStr() { return "lbbs/bbs_kind_post_temp"; }
    static std::string getBuyPostStr() { return "lbbs/post_pay_list"; }
    // "c/"
    static std::string loginUrlStr() { return "c/login_community"; }
    // The login paths are not interchangeable: this one and the next differ by a closing 2 alone,
    // and the website login has its own.
    static std::string loginAPPUrlStr() { return "c/login_app_comm"; }
    static std::string newLoginAPPUrlStr() { return "c/login_app_comm2"; }
    static std::string loginWEBUrlStr() { return "c/login_website"; }
    static std::string changeUserInfo() { return "c/mod_user_info"; }
    static std::string modifyPasswordUrlStr() { return "c/mod_user_pwd"; }
    // getNewRegistStr() returns "c/regist_auto_new", so both registration actions stay reachable
    // side by side.
    static std::string registerUrlStr() { return "c/regist_auto"; }
    // A fifth feed path, outside the four that myFeedsUrlStr() selects by index.
    static std::string userFeedsUrlStr() { return "c/user_feeds_src"; }
    static std::string nearbyUsersUrlStr() { return "c/nearby_users"; }
    static std::string isRegisted() { return "c/is_registed"; }
    static std::string smsRetrievePassword() { return "c/reback_user_pwd"; }
    static std::string getNewRegistStr() { return "c/regist_auto_new"; }
    static std::string getQMVerificationPwd() { return "c/verification_pwd"; }
    // Calls getQMVerificationPwd(), so one edit there changes both.
    static std::string getCFVerificationPwd() { return getQMVerificationPwd(); }
    static std::string getUserPm() { return "c/user_pm"; }
    // The "c/" version; userInfoUrlStr() gives "sns/get_user_info", with the same last part but a
    // different action.
    static std::string getUserInfoUrlStr() { return "c/get_user_info"; }
    // Ends in "share_post" like getShareUrl(), whose prefix is "post_wap/"; the prefix alone
    // separates them.
    static std::string getSharePostMsgPointExpStr() { return "c/share_post"; }
    static std::string getPraiseStr() { return "c/user_praise_aware"; }
    static std::string getCommentStr() { return "c/user_reply_aware"; }
    // Sent to the API, whereas bangdingPhoneStr() without the 2 belongs to the wallet base.
    static std::string bangdingPhoneStr2() { return "c/user_phone_verified"; }
    static std::string changePhoneNumberStr() { return "c/user_phone_mod"; }
    // "sns/"
    static std::string userInfoUrlStr() { return "sns/get_user_info"; }
    // Friend requests use three paths: this one sends a request, "sns/get_mkf_reqs" lists them and
    // "sns/rsp_mkf_req" answers one.
    static std::string makeFriendUrlStr() { return "sns/make_friend_req"; }
    static std::string delFriendUrlStr() { return "sns/del_friend"; }
    static std::string dealMakeFriendReqUrlStr() { return "sns/rsp_mkf_req"; }
    static std::string getFriendReqsUrlStr() { return "sns/get_mkf_reqs"; }
    static std::string searchUsersUrlStr() { return "sns/search_users"; }
    static std::string getMsgsUrlStr() { return "sns/get_msgs"; }
    static std::string sendMsgUrlStr() { return "sns/send_msg"; }
    // Takes an image id, as its path says, so the picture has to be uploaded first, through
    // v1UploadImage() for instance.
    static std::string setMyTouxiangUrl() { return "sns/save_tx_imgid"; }
    static std::string recommendFriendUrlStr() { return "sns/recommend_friends"; }
    static std::string userInfoVisitorUrlStr() { return "sns/get_visitors"; }
    // A third user-info path, distinct from both "sns/get_user_info" and "c/get_user_info".
    static std::string userInfoWYUrlStr() { return "sns/get_user_info_wy"; }
    // "pindao/"
    static std::string synchronizeChannelUrlStr() { return "pindao/user_pindaolist"; }
    // Differs from the path before it by the closing 2; "pindao/save_user_pindaolist" is the
    // saving side of this list.
    static std::string AttentionChannelUrlStr() { return "pindao/user_pindaolist2"; }
    static std::string uploadChannelUrlStr() { return "pindao/save_user_pindaolist"; }
    static std::string reconmmendPindaoUrlStr() { return "pindao/get_tj_drunmel_pd"; }
    // Shares neither word order nor ending with "pindao/get_tj_drunmel_pd", so one cannot be
    // derived from the other.
    static std::string getNewReconmmendPindaoUrlStr() { return "pindao/krv_app_tjpd"; }
    static std::string getPindaoNewsUrlStr() { return "pindao/pindao_news"; }
    // Appointing and removing a manager are separate paths that differ in "set" and "del".
    static std::string setChannelManagerUrlStr() { return "pindao/pd_manager_set"; }
    static std::string delChannelManagerUrlStr() { return "pindao/pd_manager_del"; }
    static std::string createPindaoUrlStr() { return "pindao/create_drunmel_pd"; }
    // Creating a channel has an older-style path and this "new_" one, while editing has a single
    // path.
    static std::string createNewPindaoUrlStr() { return "pindao/new_create_drunmel_pd"; }
    static std::string editPindaoUrlStr() { return "pindao/edit_drunmel_pd"; }
    // kept-uncalled: the navigation list's action; only its request, which no screen sends, names it
    static std::string navigationPindaoUrlStr() { return "pindao/pindao_navigation"; }
    static std::string get_auth_pindao() { return "pindao/get_auth_pindao"; }
    static std::string followGuideURL() { return "pindao/get_interest_kind"; }
    static std::string getChannelKindUrlStr() { return "pindao/get_kind_by_kstatus"; }
    static std::string getCreatChannelKindlimitStr() { return "pindao/get_create_kind_limit"; }
    // "comm/"
    static std::string getUdidInfoStr() { return "comm/get_udid_info"; }
    // A session lookup by device id, separate from "comm/get_udid_info" before it.
    static std::string getUdidSessionStr() { return "comm/get_udid_session"; }
    static std::string weaherUrlStr() { return "comm/get_weather_info2"; }
    static std::string concernChannelUrlStr() { return "comm/kwm_pindao_list"; }
    static std::string getUserNewsUrlStr() { return "comm/user_status_all"; }
    // Used by v1UploadImage(), so changing this path also moves the finished upload address.
    static std::string uploadImage() { return "comm/comm_up_img"; }
    // Used by v1UploadAudio() in the same way.
    static std::string uploadAudio() { return "comm/up_audio"; }
    // "app/"
    static std::string imagePost() { return "app/app_main_img_post"; }
    static std::string appSettingUrlStr() { return "app/get_app_settings"; }
    // Silencing takes three paths: this one imposes it, "app/get_app_shutup" reads the state and
    // "app/app_shutup_cancel" lifts it.
    static std::string getProhibitTalk() { return "app/app_user_shutup"; }
    static std::string getProhibitTalkYesOrNo() { return "app/get_app_shutup"; }
    static std::string getProhibitTalkCancel() { return "app/app_shutup_cancel"; }
    static std::string getLinkListStr() { return "app/app_link_list"; }
    // The adding side of the link list that getLinkListStr() reads.
    static std::string getUpdateLinkListStr() { return "app/add_app_links"; }
    static std::string getAppShareCount() { return "app/update_app_count"; }
    static std::string searchTopicAndChannelUrlStr() { return "app/app_search"; }
    // "sms/"
    static std::string sendClientSms() { return "sms/send_c_sms"; }
    // Gives the same text as sendClientSmsByFindPassword(), so the path does not tell the service
    // which of the two purposes is meant.
    static std::string sendClientSms2() { return "sms/send_c_sms2"; }
    static std::string sendClientSmsByFindPassword() { return "sms/send_c_sms2"; }
    // "upload/"
    static std::string AttachmentInterfacePrefix() { return "upload/files"; }
    // Asks for signing data rather than a file; the files themselves have the "upload/files"
    // prefix.
    static std::string AttachmentToDownloadTheSecretKey() { return "upload/get_signa"; }
    // "post_wap/"
    static std::string getShareUrl() { return "post_wap/share_post"; }
    // "circle/"
    static std::string getMyCardUrlStr() { return "circle/query_card"; }
    // Reading and saving a card are separate actions, "query_card" and "save_card".
    static std::string saveMyCardUrlStr() { return "circle/save_card"; }
    // "sys_info/"
    static std::string getSysInfo() { return "sys_info/user_sys_info_list"; }
    // Returns a count, where getSysInfo() names the list itself.
    static std::string getQMUnReadCount() { return "sys_info/user_sys_count"; }
    // "b/"
    static std::string getLifePdsUrlStr() { return "b/get_pindaos"; }
    static std::string getShopListUrlStr() { return "b/shop_nearby"; }
    static std::string getShopServiceUrlStr() { return "b/shop_services"; }
    static std::string getShopInfoUrlStr() { return "b/shop_info"; }
    static std::string getTagList() { return "b/user_group_member"; }
    // "cbm/"
    static std::string getBridgeInfo() { return "cbm/get_app_cb_info"; }
    // "ios/" (push-token base)
    static std::string getDeviceTokenUrlStr() { return "ios/save_user_token"; }
    // Removes what getDeviceTokenUrlStr() saved; both go to baseIMUrlStr(), not to the API.
    static std::string unbundlingToken() { return "ios/del_user_token"; }
    // "user/" (wallet base)
    static std::string getQMAccountList() { return "user/account_list"; }
    // The three "user/" account paths before the currency list differ in scope: a list, one
    // account's info and its details.
    static std::string getQMAccountInfo() { return "user/account_info"; }
    static std::string getQMAccountDetail() { return "user/detailed"; }
    static std::string getQMAccountDetailList() { return "user/currency_detailed_list"; }
    // "manager/" (wallet base)
    static std::string getQMCurrency() { return "manager/get_currency"; }
    // Distinct from getPointExchange() in prefix and in the spelling of the last word, so keep the
    // two texts apart.
    static std::string getIntegralDeduction() { return "manager/deduction"; }
    // "plugIn/" (wallet base)
    static std::string getPointExchange() { return "plugIn/dedution"; }
    // "order/" (wallet base)
    static std::string getQMOrderRecharge() { return "order/recharge"; }
    // Reads an order's details, while "order/recharge" before it starts a recharge.
    static std::string getOrderSnStr() { return "order/order_detailed"; }
    // "message/" (wallet base)
    static std::string getQMUnreadMsg() { return "message/getAllMessageList"; }
    // These two paths use capitals inside the last word, unlike most of the wallet's, and must be
    // sent exactly so.
    static std::string getQMDeleteMessage() { return "message/deleteMessage"; }
    // The web shop's page of the member's orders.
    static std::string getShopOrderPage();
    // "transaction/" (wallet base)
    static std::string getTransactionCreatOrderStr() { return "transaction/create_order"; }
    // Paying is split over several paths, of which "transaction/create_order" makes the order that
    // a payment then refers to.
    static std::string getTransactionPayOrderStr() { return "transaction/pay_order"; }
    static std::string getTransactionPaymentStr() { return "transaction/payment"; }
    static std::string getTransactionHandleStr() { return "transaction/handle"; }
    // The "ios_" paths run beside the general ones: "ios_handle" beside "handle" and
    // "ios_pay_order" beside "pay_order".
    static std::string getTransactIOS_Recharge() { return "transaction/ios_recharge"; }
    static std::string getTransactIOS_handle() { return "transaction/ios_handle"; }
    static std::string getTransactIos_payOrder() { return "transaction/ios_pay_order"; }
    // A path of its own, not "ios_handle" followed by "ios_pay_order".
    static std::string getTransactIOS_handle_pay_order() { return "transaction/ios_handle_pay_order"; }
    // "carry/" (wallet base)
    static std::string getDepositRecord() { return "carry/user_withdraw_list"; }
    // The three withdrawal paths are the list, one entry, and "carry/user_withdraw", which submits
    // a new request.
    static std::string getDepositDetail() { return "carry/get_withdraw"; }
    static std::string getDepositRequestUrlStr() { return "carry/user_withdraw"; }
    // "bound/" (wallet base)
    static std::string bangdingPhoneStr() { return "bound/bound_phone"; }
    // Goes to the wallet base like the phone path before it, not to the API.
    static std::string bangdingAlipayStr() { return "bound/bound_alipay"; }
    // "reward/" (wallet base)
    static std::string getMyReward() { return "reward/integral_reward"; }
    // The list behind the reward figures; "reward/integral_reward" is the separate action before
    // it.
    static std::string getMyRewardList() { return "reward/reward_list"; }
    // "currency/" (wallet base)
    static std::string getCurrencyInfo() { return "currency/currency_info"; }
    // "code/" (SMS-code base)
    static std::string getBangdingCodeStr() { return "code/drawal_sms.jsp"; }
};
