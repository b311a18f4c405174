/*
 * Checks how Sharing answers call-back URLs and what it remembers about connected services. Each
 * test works on the one object behind Sharing::shared(): it connects services, hands handleOpenURL
 * a URL and reads the answer, the stored connections or the log of calls. Connecting has to come
 * first, since a scheme counts only once its service is connected. Recorder takes the delegate's
 * place, so a test can see which parsed responses were passed on.
 */
#include "kits/Sharing.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kits::Sharing;

class SharingTest : public velmora::test::VelmoraTest {
protected:
    Sharing& sharing() { return Sharing::shared(); }
    // The order of these calls is part of the expectations: one test reads connectedServices() by
    // index and compares the recorded call names in sequence. Moving a line here breaks that test.
    void connectAll()
    {
        sharing().registerApp("3f9a6c1e8b2d");
        sharing().connectSinaWeibo(
            "318845226", "7c488b994084e36ea785186c8846a540", "https://www.velmora.example");
        sharing().connectQZone("1106218473", "kR5sD8qY5sT1wZ9v");
        sharing().connectWeChatSession("wx5e3b9d27a1c4f860");
        sharing().connectWeChatTimeline("wx5e3b9d27a1c4f860");
        sharing().connectQQ("1106218473", "kR5sD8qY5sT1wZ9v");
    }
};

// Keeps a copy of each response, so a test can look at the count and the contents after
// handleOpenURL has returned.
struct Recorder : kits::WXApiDelegate {
    std::vector<base::Json> responses;
    void onResp(const base::Json& resp) override { responses.push_back(resp); }
};

// The QQ scheme is the numeric id in hexadecimal: 1106218473 is 0x41EF8DE9, which gives
// QQ41EF8DE9. The near misses 1106218474 and 41EF8DE8 are each one off, so matching on a prefix or
// a length would not be enough. Letter case in the scheme makes no difference.
TEST_F(SharingTest, OpenURLIsOursOnlyForAConnectedServicesScheme)
{
    connectAll();
    const struct {
        const char* url;
        bool handled;
    } cases[] = {
        {"wx5e3b9d27a1c4f860://pay/?returnKey=&ret=0", true},
        {"WX5E3B9D27A1C4F860://oauth?code=1", true},
        {"wb318845226://response?id=1", true},
        {"tencent1106218473://qzapp/mqzone/0", true},
        {"QQ41EF8DE9://response_from_qq?source=qq", true},
        {"qq41ef8de9://response_from_qq", true},
        // Near misses: another app's ids, a scheme that only contains ours, no scheme at all.
        {"wx0000000000000000://pay", false},
        {"tencent1106218474://qzapp", false},
        {"QQ41EF8DE8://response_from_qq", false},
        {"xwb318845226://response", false},
        {"wb318845226", false},
        {"", false},
        {"://", false},
        {"safepay://x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sharing().handleOpenURL(c.url, "com.example.source"), c.handled) << c.url;
}

TEST_F(SharingTest, OnlyConnectedServicesAnswer)
{
    // Nothing is connected yet, so even a well-formed URL is refused. After QQ alone is connected
    // the WeChat and Weibo schemes must still be refused.
    EXPECT_FALSE(sharing().handleOpenURL("wx5e3b9d27a1c4f860://pay"));
    sharing().connectQQ("1106218473", "kR5sD8qY5sT1wZ9v");
    EXPECT_FALSE(sharing().handleOpenURL("wx5e3b9d27a1c4f860://pay"));
    EXPECT_FALSE(sharing().handleOpenURL("wb318845226://response"));
    EXPECT_TRUE(sharing().handleOpenURL("QQ41EF8DE9://x"));
    // A QQ id that is not a number has no hex scheme, only the "tencent" one.
    sharing().connectQQ("abc", "key");
    EXPECT_TRUE(sharing().handleOpenURL("tencentabc://x"));
    EXPECT_FALSE(sharing().handleOpenURL("QQ://x"));
    EXPECT_FALSE(sharing().handleOpenURL("QQ41EF8DE9://x")) << "connecting again replaces the old ids";
}

TEST_F(SharingTest, ConnectionsKeepTheirOrderAndEveryCallIsRecorded)
{
    connectAll();
    const auto& services = sharing().connectedServices();
    // Six calls were made but only five entries exist, because registerApp connects no service.
    // The size is asserted before the entries are indexed.
    ASSERT_EQ(services.size(), 5u);
    EXPECT_EQ(services[0].service, Sharing::Service::SinaWeibo);
    EXPECT_EQ(services[0].appSecret, "7c488b994084e36ea785186c8846a540");
    EXPECT_EQ(services[0].redirectUri, "https://www.velmora.example");
    EXPECT_EQ(services[1].service, Sharing::Service::QZone);
    EXPECT_EQ(services[4].service, Sharing::Service::QQ);
    EXPECT_EQ(services[4].appKey, "kR5sD8qY5sT1wZ9v");

    std::vector<std::string> names;
    for (const auto& call : sharing().calls())
        names.push_back(call.name);
    EXPECT_EQ(names,
        (std::vector<std::string>{"registerApp", "connectSinaWeibo", "connectQZone", "connectWeChatSession",
            "connectWeChatTimeline", "connectQQ"}));
    EXPECT_TRUE(sharing().isRegistered());

    // Registration, connections and call log live only in the process, so a restart must leave all
    // three empty.
    restartProcess();
    EXPECT_FALSE(sharing().isRegistered());
    EXPECT_TRUE(sharing().connectedServices().empty());
    EXPECT_TRUE(sharing().calls().empty());
}

TEST_F(SharingTest, WeChatCallBackGoesToTheWeChatDelegateWithItsParameters)
{
    connectAll();
    auto recorder = std::make_shared<Recorder>();
    // The delegate gets percent-decoded values: the six escaped bytes in msg arrive as the two
    // characters 取消. ret stays the string "-2", and the empty returnKey arrives as an empty
    // string.
    EXPECT_TRUE(sharing().handleOpenURL("wx5e3b9d27a1c4f860://pay/?returnKey=&ret=-2&msg=%E5%8F%96%E6%B6%88",
        "com.tencent.xin", {}, recorder));
    ASSERT_EQ(recorder->responses.size(), 1u);
    EXPECT_EQ(recorder->responses[0]["ret"], "-2");
    EXPECT_EQ(recorder->responses[0]["msg"], "取消");
    EXPECT_EQ(recorder->responses[0]["returnKey"], "");

    // Other services' call-backs are not WeChat's business.
    EXPECT_TRUE(sharing().handleOpenURL("wb318845226://response?x=1", "com.sina.weibo", {}, recorder));
    // The Weibo URL was handled, yet the count is still the one from the WeChat URL.
    EXPECT_EQ(recorder->responses.size(), 1u);
}

} // namespace
