/*
 * Checks that a push payload reaches the application's delegate and that a device token finds its
 * way back to the push client. A payload is written to a file under the test's home and delivered
 * to a recording delegate, while the launch form only builds options and delivers nothing.
 * Registration finishes on the main loop, so the loop has to turn before the token can be read.
 */
#include "kits/PushClient.h"

#include "base/Files.h"
#include "support/VelmoraTest.h"
#include "ui/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kits::PushClient;

struct PushDelegate : ui::ApplicationDelegate {
    std::vector<base::Json> payloads;
    std::vector<std::string> tokens;
    using ui::ApplicationDelegate::didReceiveRemoteNotification;
    void didReceiveRemoteNotification(const base::Json& payload) override { payloads.push_back(payload); }
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override
    {
        tokens.push_back(token);
        // The delegate has to pass the token on itself. Without this call the client would have no
        // token to compare, and "registerDeviceToken" would be missing from the call log checked
        // below.
        PushClient::shared().registerDeviceToken(token);
    }
};

class PushClientTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        ui::Application::shared().setDelegate(delegate);
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::string path = home() + "/" + name;
        // This is an EXPECT because ASSERT returns without a value, which does not compile in a
        // function that returns a string.
        EXPECT_TRUE(base::writeFileAtomically(path, bytes));
        return path;
    }
    // Built with the fixture, so it exists before SetUp() installs it, and each test starts with
    // empty lists.
    std::shared_ptr<PushDelegate> delegate = std::make_shared<PushDelegate>();
};

TEST_F(PushClientTest, DeliversAPayloadFileToTheRunningApplication)
{
    std::string path = write("push.json", R"({"action":"post","post_id":"42","aps":{"alert":"hi"}})");
    EXPECT_TRUE(PushClient::shared().deliverFromFile(path));
    ASSERT_EQ(delegate->payloads.size(), 1u);
    EXPECT_EQ(delegate->payloads[0]["action"], "post");
    EXPECT_EQ(delegate->payloads[0]["post_id"], "42");
}

TEST_F(PushClientTest, UnreadablePayloadFilesDeliverNothing)
{
    // The array and the text are valid JSON but not objects. The binary case passes its length, 6,
    // because its first byte is zero and would otherwise end the string at once. The large case is
    // well-formed too, with 2 << 20 = 2,097,152 characters of text, so only its size can get it
    // refused.
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", home() + "/nowhere.json"},
        {"a folder", home()},
        {"broken JSON", write("broken.json", R"({"action":"post",)")},
        {"a JSON array", write("array.json", R"([{"action":"post"}])")},
        {"a JSON text", write("text.json", R"("post")")},
        {"empty file", write("empty.json", "")},
        {"binary bytes", write("binary.json", std::string("\x00\xff{\"a\x01", 6))},
        {"larger than any payload", write("large.json", "{\"a\":\"" + std::string(2 << 20, 'x') + "\"}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PushClient::shared().deliverFromFile(c.path));
        EXPECT_FALSE(PushClient::launchOptionsFromFile(c.path));
    }
    // Checked once after the loop, so a stray delivery by any of the cases fails the test.
    EXPECT_TRUE(delegate->payloads.empty());
}

TEST_F(PushClientTest, LaunchFormPutsThePayloadUnderTheRemoteNotificationKey)
{
    std::string path = write("push.json", R"({"action":"chat"})");
    auto options = PushClient::launchOptionsFromFile(path, {{"other", 1}});
    ASSERT_TRUE(options);
    EXPECT_EQ((*options)["other"], 1);
    EXPECT_EQ((*options)[ui::kLaunchOptionsRemoteNotificationKey]["action"], "chat");
    EXPECT_TRUE(delegate->payloads.empty()) << "the launch form is delivered by the launch, not the file";
}

TEST_F(PushClientTest, RegisteringTypesBringsTheDeviceTokenBackToTheClient)
{
    auto& push = PushClient::shared();
    push.registerForRemoteNotificationTypes(
        PushClient::TypeBadge | PushClient::TypeSound | PushClient::TypeAlert);
    push.setupWithOption(base::Json::object());
    // 7 is the three type flags combined, so none was lost between registering and setting up.
    EXPECT_EQ(push.registeredTypes(), 7);
    // The token arrives during this turn of the loop, which is why it is logged after both calls
    // made above.
    loop().runOnce(0);
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(push.deviceToken(), delegate->tokens[0]);

    push.setBadge(3);
    EXPECT_EQ(push.badge(), 3);
    push.resetBadge();
    EXPECT_EQ(push.badge(), 0);

    std::vector<std::string> names;
    for (const auto& call : push.calls())
        names.push_back(call.name);
    EXPECT_EQ(names,
        (std::vector<std::string>{"registerForRemoteNotificationTypes", "setupWithOption",
            "registerDeviceToken", "setBadge", "resetBadge"}));
    EXPECT_EQ(push.calls()[0].arguments[0], 7);
}

} // namespace
