/*
 * Runs image uploads against a scripted server and checks both ends of the exchange. A test queues
 * a reply, starts the upload and waits for it, then compares the tag or error handed back and the
 * request the server recorded. The reply has to be queued before the upload starts, since it
 * decides the outcome.
 */
#include "core/net/UploadImage.h"

#include "CoreTest.h"
#include "support/UploadTest.h"

#include "base/Bundle.h"

namespace velmora::test {
namespace {

using standin::Reply;

class UploadImageTest : public UploadTest {
protected:
    // Image and progress callback are captured by value, so the returned Start does not depend on
    // the caller's locals and one Start can serve a whole table of cases.
    static Start uploadOf(const gfx::Image& image, UploadImage::Progress progress = nullptr)
    {
        return [image, progress](Completion completion) {
            UploadImage::uploadWithImage(image, progress, std::move(completion));
        };
    }
};

TEST_F(UploadImageTest, TheMultipartFieldsArriveAndTheTagNamesTheNewImage)
{
    // The JSON goes out through html() on purpose: the reply table below shows that a body
    // declared as JSON ends in UnacceptableContentType.
    server().enqueue("comm/comm_up_img", html(R"({"ret":1,"img_id":4711})"));
    gfx::Image image = gfx::Image::solidColor(gfx::Color::rgb(200, 30, 30), {1200, 7});
    ProgressSeen progress;
    Result result = upload(uploadOf(image, progress.report()));

    EXPECT_EQ(result.tag, "[img:4711]");
    EXPECT_FALSE(result.error);
    auto requests = server().requests("comm/comm_up_img");
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.param("secret_key"), base::Bundle::main().infoString("secret_key"));
    EXPECT_EQ(request.form, (std::vector<std::pair<std::string, std::string>>{{"app_kind", "tolvex_10001"}}));
    ASSERT_EQ(request.files.size(), 2u) << "the field and the picture";
    // The form field is counted among the files as well, so the picture is the second part, at
    // index 1.
    const standin::Part& picture = request.files[1];
    EXPECT_EQ(picture.name, "0_test.jpg");
    EXPECT_EQ(picture.filename, "0_test.jpg");
    EXPECT_EQ(picture.contentType, "image/jpg");
    // Encoding the same image again at the same quality must give the same bytes, so this fails if
    // the quality changes or the image is altered first.
    EXPECT_EQ(picture.content, image.jpegData(0.5)) << "one JPEG at quality 0.5";
    auto sent = gfx::Image::decode(picture.content);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), 1200) << "never scaled";
    // Equality alone would also hold for 0 and 0, so some progress has to be seen first.
    EXPECT_GT(progress.lastSent, 0);
    EXPECT_EQ(progress.lastSent, progress.lastExpected);
}

TEST_F(UploadImageTest, TheCallerMayNameThePartTypeAndReceivesTheJpeg)
{
    server().enqueue("comm/comm_up_img", html(R"({"ret":1,"img_id":7})"));
    gfx::Image image = gfx::Image::solidColor(gfx::Color::rgb(0, 90, 200), {30, 20});
    std::string handed;
    UploadImage::Options options;
    options.partContentType = "image/jpeg";
    // Both callbacks write to locals by reference, so the test must stay in this scope until the
    // completion has run; the pump below sees to that.
    options.imageData = [&](const std::string& jpeg) { handed = jpeg; };
    bool done = false;
    UploadImage::uploadWithImage(image, std::move(options),
        [&](const std::optional<std::string>& tag, const std::optional<net::HttpError>&) {
            EXPECT_EQ(tag, "[img:7]");
            done = true;
        });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    auto requests = server().requests("comm/comm_up_img");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(
        requests[0].form, (std::vector<std::pair<std::string, std::string>>{{"app_kind", "tolvex_10001"}}));
    ASSERT_EQ(requests[0].files.size(), 2u);
    EXPECT_EQ(requests[0].files[1].contentType, "image/jpeg");
    EXPECT_EQ(requests[0].files[1].content, handed);
}

TEST_F(UploadImageTest, RepliesDecideBetweenATagAndAnError)
{
    // Each case sets either a tag or an error code, not both. The id must be a whole positive
    // number of at most 15 digits, as number or text: 999999999999999 passes, 1000000000000000 has
    // 16 digits and fails, 77.0 becomes 77 and 2.5 is refused.
    const ReplyCase cases[] = {
        {"numbers", html(R"({"ret":1,"img_id":4711})"), "[img:4711]", std::nullopt},
        {"texts", html(R"({"ret":"1","img_id":"4711"})"), "[img:4711]", std::nullopt},
        {"64-bit id", html(R"({"ret":1,"img_id":9876543210})"), "[img:9876543210]", std::nullopt},
        {"refused", html(R"({"ret":0,"msg":"图片太大"})"), std::nullopt, net::HttpErrorCode::Other},
        {"no ret", html(R"({"img_id":5})"), std::nullopt, net::HttpErrorCode::Other},
        // A success that names no picture the post text can carry stored nothing usable.
        {"no id", html(R"({"ret":1,"msg":"ok"})"), std::nullopt, net::HttpErrorCode::Other},
        {"id 0", html(R"({"ret":1,"img_id":0})"), std::nullopt, net::HttpErrorCode::Other},
        {"id \"0\"", html(R"({"ret":1,"img_id":"0"})"), std::nullopt, net::HttpErrorCode::Other},
        {"id text", html(R"({"ret":1,"img_id":"abc"})"), std::nullopt, net::HttpErrorCode::Other},
        {"id text with digits", html(R"({"ret":1,"img_id":"12a"})"), std::nullopt, net::HttpErrorCode::Other},
        {"id negative", html(R"({"ret":1,"img_id":-5})"), std::nullopt, net::HttpErrorCode::Other},
        {"id negative text", html(R"({"ret":1,"img_id":"-5"})"), std::nullopt, net::HttpErrorCode::Other},
        {"id fraction", html(R"({"ret":1,"img_id":2.5})"), std::nullopt, net::HttpErrorCode::Other},
        {"id null", html(R"({"ret":1,"img_id":null})"), std::nullopt, net::HttpErrorCode::Other},
        {"id huge", html(R"({"ret":1,"img_id":18446744073709551615})"), std::nullopt,
            net::HttpErrorCode::Other},
        {"id huge float", html(R"({"ret":1,"img_id":1e30})"), std::nullopt, net::HttpErrorCode::Other},
        {"id longer than a tag", html(R"({"ret":1,"img_id":1000000000000000})"), std::nullopt,
            net::HttpErrorCode::Other},
        {"id whole float", html(R"({"ret":1,"img_id":77.0})"), "[img:77]", std::nullopt},
        {"id of 15 digits", html(R"({"ret":1,"img_id":"999999999999999"})"), "[img:999999999999999]",
            std::nullopt},
        {"declared as JSON", Reply::json({{"ret", 1}, {"img_id", 1}}), std::nullopt,
            net::HttpErrorCode::UnacceptableContentType},
        {"not JSON", html("<html>busy</html>"), std::nullopt, net::HttpErrorCode::NotJson},
        {"dropped", Reply::dropped(), std::nullopt, net::HttpErrorCode::NoConnection},
    };
    gfx::Image image = gfx::Image::solidColor(gfx::Color::black(), {4, 4});
    expectOutcomes("comm/comm_up_img", cases, uploadOf(image));
    // A refusal with ret 0 passes the service's own msg on as the error message.
    server().enqueue("comm/comm_up_img", html(R"({"ret":0,"msg":"图片太大"})"));
    EXPECT_EQ(upload(uploadOf(image)).error->message, "图片太大");
    // The "msg" of a success is no reason for a failure.
    server().enqueue("comm/comm_up_img", html(R"({"ret":1,"msg":"上传成功"})"));
    EXPECT_EQ(upload(uploadOf(image)).error->message, "the image was not accepted");
}

TEST_F(UploadImageTest, WithoutBlocksItStillUploadsAndANullImageFails)
{
    server().enqueue("comm/comm_up_img", html(R"({"ret":1,"img_id":1})"));
    UploadImage::uploadWithImage(gfx::Image::solidColor(gfx::Color::white(1), {2, 2}));
    // Without a completion there is nothing to report the end, so the test waits for the request
    // itself.
    EXPECT_TRUE(pumpUntilSent());

    Result result = upload(uploadOf(gfx::Image()));
    EXPECT_FALSE(result.tag);
    EXPECT_TRUE(result.error);
    // The one request belongs to the first upload: the null image fails before anything is sent.
    EXPECT_EQ(server().requests().size(), 1u);
}

} // namespace
} // namespace velmora::test
