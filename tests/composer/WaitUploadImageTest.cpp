/*
 * Checks how pictures waiting to be posted are laid out, uploaded, marked and removed, in a grid,
 * in a strip that wraps such a grid, and in the upload call by itself. Adding a picture to a grid
 * gives its record a button and starts an upload; the reply then sets the tag and the success flag
 * on that record and stops its spinner. The fixture counts success notifications and records each
 * announced picture count, while one listener receives the taps of both views. Replies must be set
 * before a picture is added, because adding it sends the request.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "composer/longpost/ImageUpload.h"
#include "composer/replybox/WaitUploadImageView.h"
#include "composer/tools/KRWaitUploadImageView.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/net/ApiUrl.h"
#include "core/store/SQLDataBase.h"
#include "net/HttpClient.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace {

// One object serves as delegate for both the grid and the strip, with separate counters that show
// which of the two reported a tap. The two add-button callbacks differ only in the capitals of
// "viewDid" and "Viewdid", so override guards against mixing them up.
class WaitUploadGridListener : public KRWaitUploadImageViewDelegate, public WaitUploadImageDelegate {
public:
    int addTaps = 0;
    int removals = 0;
    int stripAddTaps = 0;
    void waitUploadImageviewDidClickedAddPhotoBtn() override { ++addTaps; }
    void waitUploadImageviewDidRemovedPhotoBtn() override { ++removals; }
    void waitUploadImageViewdidClickedAddPhotoBtn() override { ++stripAddTaps; }
};

// Builds a record that has both pictures but no button yet; the grid supplies that when it takes
// the record. The shade changes the red part, so pictures in one test can differ.
std::shared_ptr<WaitUploadImage> waitingPicture(int shade = 0)
{
    auto image = std::make_shared<WaitUploadImage>();
    image->smallImage = gfx::Image::solidColor(gfx::Color::rgb(shade, 80, 120), {75, 75});
    image->fullImage = gfx::Image::solidColor(gfx::Color::rgb(shade, 80, 120), {300, 200});
    return image;
}

// The record holds its button weakly, so the button may be gone. Null means either that or a
// button without a spinner, which is found by tag 1.
std::shared_ptr<ui::ActivityIndicatorView> gridSpinnerOf(const WaitUploadImage& image)
{
    auto button = image.imageBtn.lock();
    if (!button)
        return nullptr;
    return std::dynamic_pointer_cast<ui::ActivityIndicatorView>(button->viewWithTag(1));
}

// Looks through the button's direct subviews only and returns null if the button is gone or has no
// delete control.
std::shared_ptr<ui::View> gridDeleteButtonOf(const WaitUploadImage& image)
{
    auto button = image.imageBtn.lock();
    if (!button)
        return nullptr;
    for (const auto& sub : button->subviews())
        if (sub->accessibilityIdentifier == "delete-photo")
            return sub;
    return nullptr;
}

class WaitUploadImageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        host = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        listener = std::make_shared<WaitUploadGridListener>();
        // The success notification is expected to carry neither an object nor user info, so a
        // listener cannot learn from it which picture finished.
        successes = base::NotificationCenter::defaultCenter().addObserver(
            WaitUploadImageView::kImageUploadSuccess, [this](const base::Notification& note) {
                EXPECT_FALSE(note.object.has_value());
                EXPECT_TRUE(note.userInfo.is_null());
                ++uploadSuccesses;
            });
        // Counts are kept as text in the order they arrive, so a test can check the whole sequence
        // and not just the last value.
        counts = base::NotificationCenter::defaultCenter().addObserver(
            WaitUploadImageView::kImageListChange, [this](const base::Notification& note) {
                announced.push_back(base::stringValue(note.userInfo, "NumStr"));
            });
        ui.settle();
    }

    // A grid as the composers place it: the screen's width.
    std::shared_ptr<KRWaitUploadImageView> makeGrid()
    {
        // The grid takes its width from the screen at this moment, so a test that changes the
        // screen size has to do so first.
        auto grid = KRWaitUploadImageView::make({0, 100, ui::Screen::main().bounds().width(), 300});
        grid->delegate = listener;
        host->view()->addSubview(grid);
        return grid;
    }

    std::shared_ptr<WaitUploadImageView> makeStrip()
    {
        auto strip = WaitUploadImageView::make({0, 200, ui::Screen::main().bounds().width(), 110});
        strip->delegate = listener;
        host->view()->addSubview(strip);
        return strip;
    }

    // Every upload the grid starts is answered so; by default they never end.
    void answerUploads(const Reply& reply)
    {
        // The handler answers each later upload with its own copy of the reply, until a test sets
        // another one.
        server().on("comm/comm_up_img", [reply](auto&) { return reply; });
    }

    void waitForUploads(size_t count)
    {
        // At least count requests must have arrived, and waiting for idle lets extra ones show up
        // too. A test that needs an exact number checks it afterwards.
        ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_up_img").size() >= count; }));
        waitUntilIdle();
    }

    // Four squares share the width less 20: a screen 375 wide gives 88.75 and one 320 wide gives
    // 75.
    static double side() { return (ui::Screen::main().bounds().width() - 20) / 4; }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<WaitUploadGridListener> listener;
    base::ObserverToken successes;
    base::ObserverToken counts;
    int uploadSuccesses = 0;
    std::vector<std::string> announced;
};

TEST_F(WaitUploadImageTest, PicturesFillRowsOfFourFollowedByTheAddButton)
{
    for (double width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        // This must come before side() and makeGrid(), as both read the screen's width.
        ui::Screen::main().setSize({width, 667});
        const double s = side();
        auto grid = makeGrid();
        // A new grid: the add button alone, first place.
        expectFrame(grid->addPhoto()->frame(), ui::Rect(10, 0, s, s));
        EXPECT_FALSE(grid->addPhoto()->isHidden());
        EXPECT_DOUBLE_EQ(grid->contentSize().height, s + 15);
        EXPECT_DOUBLE_EQ(grid->contentSize().width, width);

        std::vector<std::shared_ptr<WaitUploadImage>> images;
        for (int i = 0; i < 5; ++i) {
            images.push_back(waitingPicture(40 * i));
            grid->addImageOnView(images.back());
        }
        // The gap is what remains after the left margin of 10 and four squares, split in three. At
        // 375 that is (375 - 10 - 355) / 3, about 3.33, and at 320 it comes to the same.
        const double g = (width - 10 - 4 * s) / 3;
        ASSERT_EQ(grid->imageList()->size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ((*grid->imageList())[i], images[i]) << "kept in the order added";
            auto button = images[i]->imageBtn.lock();
            ASSERT_TRUE(button);
            EXPECT_EQ(button->superview(), grid);
            // The column is i % 4 and the row i / 4 in whole numbers. Picture 4 therefore gets
            // column 0 of row 1: x 10 and y about 92.08 on the wider screen.
            expectFrame(button->frame(), ui::Rect(10 + (i % 4) * (s + g), (i / 4) * (s + g), s, s));
            auto spinner = gridSpinnerOf(*images[i]);
            ASSERT_TRUE(spinner);
            EXPECT_TRUE(spinner->isAnimating());
            EXPECT_EQ(spinner->style(), ui::ActivityIndicatorViewStyle::WhiteLarge);
            expectFrame(spinner->frame(), ui::Rect(0, 15, s - 15, s - 15));
            EXPECT_EQ(spinner->backgroundColor(), gfx::Color::white(0, 0.5));
            auto remove = gridDeleteButtonOf(*images[i]);
            ASSERT_TRUE(remove);
            expectFrame(remove->frame(), ui::Rect(s - 30, 0, 30, 30));
        }
        // The fifth starts the second row at x 10; the add button follows it.
        EXPECT_DOUBLE_EQ(images[4]->imageBtn.lock()->frame().x(), 10);
        expectFrame(grid->addPhoto()->frame(), ui::Rect(10 + s + g, s + g, s, s));
        // Two rows, one gap and 15 below make about 195.83 at width 375. The gap is a third of 10
        // and cannot be stored exactly, so the comparison allows a tiny difference.
        EXPECT_NEAR(grid->contentSize().height, s + g + s + 15, 1e-9);
        grid->removeFromSuperview();
    }
}

TEST_F(WaitUploadImageTest, TheAddButtonHidesAtCapacityAndADeleteBringsItBack)
{
    auto grid = makeGrid();
    std::vector<std::shared_ptr<WaitUploadImage>> images;
    // No capacity is set here, so nine is what a new grid takes by itself.
    for (int i = 0; i < 9; ++i) {
        images.push_back(waitingPicture(20 * i));
        grid->addImageOnView(images.back());
    }
    EXPECT_TRUE(grid->addPhoto()->isHidden());
    // A tenth, and a record without a full picture, change nothing.
    grid->addImageOnView(waitingPicture());
    auto empty = std::make_shared<WaitUploadImage>();
    empty->smallImage = gfx::Image::solidColor(gfx::Color::black(), {4, 4});
    // The capacity is raised for a moment so that the grid has room. The record can then be
    // refused only for its missing full picture, not because the grid is full.
    grid->imageCount = 12;
    grid->addImageOnView(empty);
    grid->imageCount = 9;
    EXPECT_EQ(grid->imageList()->size(), 9u);
    EXPECT_FALSE(empty->imageBtn.lock());
    waitForUploads(9);
    EXPECT_EQ(server().requests("comm/comm_up_img").size(), 9u) << "only the pictures taken are uploaded";

    // The delete button removes its own picture; the later ones move up.
    ui.settle();
    auto third = images[2];
    // Both frames are copied before the delete, since the buttons move afterwards and the expected
    // places would be lost.
    const ui::Rect thirdFrame = third->imageBtn.lock()->frame();
    const ui::Rect lastFrame = images[8]->imageBtn.lock()->frame();
    ASSERT_TRUE(ui.tap(gridDeleteButtonOf(*third)));
    EXPECT_EQ(listener->removals, 1);
    ASSERT_EQ(grid->imageList()->size(), 8u);
    EXPECT_EQ((*grid->imageList())[2], images[3]);
    EXPECT_EQ(images[3]->imageBtn.lock()->frame(), thirdFrame);
    EXPECT_FALSE(third->imageBtn.lock() && third->imageBtn.lock()->superview());
    EXPECT_FALSE(grid->addPhoto()->isHidden());
    // Eight pictures fill places 0 to 7, so the add button takes place 8, where the ninth picture
    // was.
    EXPECT_EQ(grid->addPhoto()->frame(), lastFrame);
    ASSERT_TRUE(ui.tap(grid->addPhoto()));
    EXPECT_EQ(listener->addTaps, 1);

    // A grid told to hide its add button never shows it; a capacity of 0 takes nine.
    auto hidden = makeGrid();
    hidden->setHideAddBtn(true);
    EXPECT_TRUE(hidden->addPhoto()->isHidden());
    // Adding a picture replaces a capacity of 0 by 9, as the check on imageCount shows.
    hidden->imageCount = 0;
    hidden->addImageOnView(waitingPicture());
    EXPECT_EQ(hidden->imageCount, 9);
    EXPECT_TRUE(hidden->addPhoto()->isHidden());
    hidden->setHideAddBtn(false);
    EXPECT_TRUE(hidden->addPhoto()->isHidden()) << "shown again only by the next layout";
}

TEST_F(WaitUploadImageTest, TheStripAnnouncesEveryCountAndThePostPageModeTakesThree)
{
    auto strip = makeStrip();
    strip->setPostViewJump(true);
    EXPECT_EQ(strip->waitView()->imageCount, 3);
    EXPECT_TRUE(strip->waitView()->addPhoto()->isHidden());
    // The pointers are compared, not the contents: a change made through the strip's list is a
    // change to the grid's list.
    EXPECT_EQ(strip->imageList(), strip->waitView()->imageList()) << "the very same list";

    std::vector<std::shared_ptr<WaitUploadImage>> images;
    for (int i = 0; i < 4; ++i) {
        images.push_back(waitingPicture(50 * i));
        strip->addImageOnView(images.back());
        EXPECT_TRUE(strip->waitView()->addPhoto()->isHidden());
        EXPECT_EQ(strip->sv()->contentSize(), strip->waitView()->contentSize());
    }
    // The number announced is the size of the list after each call, not the number of calls, so
    // the fourth picture repeats the 3.
    EXPECT_EQ(announced, (std::vector<std::string>{"1", "2", "3", "3"}))
        << "a refused picture is announced too";
    EXPECT_EQ(strip->imageList()->size(), 3u);

    ui.settle();
    ASSERT_TRUE(ui.tap(gridDeleteButtonOf(*images[0])));
    EXPECT_EQ(announced.back(), "2");
    EXPECT_EQ(strip->imageList()->size(), 2u);
    EXPECT_EQ(strip->sv()->contentSize(), strip->waitView()->contentSize());
    EXPECT_TRUE(strip->waitView()->addPhoto()->isHidden());

    // A full strip of nine announces nine for the tenth; an add button's tap reaches the strip's
    // delegate.
    announced.clear();
    auto nine = makeStrip();
    // The tenth picture is refused but still announced, which makes ten announcements with 9 as
    // the last.
    for (int i = 0; i < 10; ++i)
        nine->addImageOnView(waitingPicture(i));
    EXPECT_EQ(announced.back(), "9");
    EXPECT_EQ(announced.size(), 10u);
    ASSERT_TRUE(ui.tap(gridDeleteButtonOf(*nine->imageList()->front())));
    EXPECT_EQ(announced.back(), "8");
    // The strips share one frame, so the full one is taken away before the next is tapped in the
    // same place.
    nine->removeFromSuperview();
    auto fresh = makeStrip();
    ui.settle();
    ASSERT_TRUE(ui.tap(fresh->waitView()->addPhoto()));
    EXPECT_EQ(listener->stripAddTaps, 1);
    EXPECT_EQ(listener->addTaps, 0) << "the strip stands between the grid and its owner";
}

TEST_F(WaitUploadImageTest, AnUploadMarksItsPictureOnlyWhenTheReplyCarriesATag)
{
    Reply slow = Reply::text(R"({"ret":1,"img_id":5})", "text/html");
    slow.hold = std::make_shared<standin::Hold>(); // only the time-out ends it
    // A tag needs an accepted ret and an id, and the type declared for the reply counts too: the
    // same two fields declared as JSON give no tag. The id 4294967307 is above the 32-bit range
    // and would shrink to 11 if it were cut to 32 bits.
    const struct Case {
        const char* name;
        Reply reply;
        std::optional<std::string> tag;
        double wait = 0;
    } cases[] = {
        {"number", Reply::text(R"({"ret":1,"img_id":123})", "text/html"), "[img:123]"},
        {"text", Reply::text(R"({"ret":"1","img_id":"123"})", "text/html"), "[img:123]"},
        {"64-bit id", Reply::text(R"({"ret":1,"img_id":4294967307})", "text/html"), "[img:4294967307]"},
        {"ret 0", Reply::text(R"({"ret":0,"img_id":123})", "text/html"), std::nullopt},
        {"declared as JSON", Reply::json({{"ret", 1}, {"img_id", 123}}), std::nullopt},
        {"not JSON", Reply::text("<html>502</html>", "text/html"), std::nullopt},
        {"dropped", Reply::dropped(), std::nullopt},
        {"time-out", slow, std::nullopt, 61},
    };
    auto grid = makeGrid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Old requests are cleared so that the wait below sees the upload of this case and not
        // that of an earlier one.
        server().clearRequests();
        uploadSuccesses = 0;
        answerUploads(c.reply);
        auto image = waitingPicture();
        grid->addImageOnView(image);
        ASSERT_TRUE(pumpUntil([&] { return !server().requests("comm/comm_up_img").empty(); }));
        if (c.wait > 0)
            advance(c.wait);
        waitUntilIdle();
        EXPECT_EQ(image->imageId, c.tag);
        EXPECT_EQ(image->isUploadSuccess, c.tag.has_value());
        EXPECT_EQ(uploadSuccesses, c.tag ? 1 : 0);
        auto spinner = gridSpinnerOf(*image);
        ASSERT_TRUE(spinner);
        EXPECT_EQ(spinner->isAnimating(), !c.tag) << "a failed picture keeps turning";
        // Removing it makes room for the next case.
        grid->imageList()->clear();
        image->imageBtn.lock()->removeFromSuperview();
    }
}

// Against the sample community: the picture is kept under a 64-bit id that the tag carries whole, and
// is served back by that id.
TEST_F(WaitUploadImageTest, TheSampleCommunityKeepsTheUploadedPictureUnderTheTagsId)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    // Turns a request with a callback into a plain call: it pumps until the response is there, and
    // returns an empty response if none came.
    auto fetch = [&](net::HttpRequest request) {
        std::optional<net::HttpResponse> got;
        auto task = net::HttpClient::shared().send(
            std::move(request), [&](const net::HttpResponse& r) { got = r; });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
        return got.value_or(net::HttpResponse());
    };
    net::HttpResponse registered = fetch(
        net::HttpRequest::postForm(ApiUrl::v1BaseWithAction("comm/get_udid_info"), {{"imei", "grid-test"}}));
    auto reply = base::parseJson(registered.body);
    ASSERT_TRUE(reply);
    // The user id and session from the registration are stored before the picture is added, so
    // that they are in place when the upload starts.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", base::stringValue(*reply, "phone_uid")},
        {"session_id", base::stringValue(*reply, "session_id")}}));

    auto grid = makeGrid();
    auto image = waitingPicture(90);
    grid->addImageOnView(image);
    ASSERT_TRUE(pumpUntil([&] { return image->isUploadSuccess; }));
    ASSERT_TRUE(image->imageId);
    // "[img:" is 5 characters and "]" is one more, hence 5 and size - 6. For [img:4294967307], 16
    // characters long, that leaves the 10 digits.
    const std::string id = image->imageId->substr(5, image->imageId->size() - 6);
    // 4294967295 is the largest unsigned 32-bit number, so a larger id shows that the tag carried
    // it without cutting it.
    EXPECT_GT(std::stoll(id), 4294967295LL) << *image->imageId;
    EXPECT_EQ(uploadSuccesses, 1);
    EXPECT_FALSE(gridSpinnerOf(*image)->isAnimating());

    // The client's own picture address for the id.
    net::HttpResponse served = fetch(net::HttpRequest::get(ApiUrl::getImageUrlStrFromID(std::stoll(id))));
    // The bytes must match the full picture encoded at quality 0.5, so the small picture or
    // another quality would fail here.
    EXPECT_EQ(served.body, image->fullImage.jpegData(0.5));
}

TEST_F(WaitUploadImageTest, APictureDeletedWhileUploadingIsStillMarkedAndNoOtherIs)
{
    auto late = server().hold("comm/comm_up_img", Reply::text(R"({"ret":1,"img_id":77})", "text/html"));
    auto grid = makeGrid();
    // With this set to true the button gets no spinner, as the check after the first picture
    // shows.
    grid->waitCircleView = true;
    auto first = waitingPicture(1);
    auto second = waitingPicture(2);
    grid->addImageOnView(first);
    EXPECT_FALSE(first->imageBtn.lock()->viewWithTag(1)) << "no spinner asked for";
    // The second picture waits until the first request has arrived, so that the held reply belongs
    // to the first.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_up_img").size() == 1; }));
    grid->addImageOnView(second);
    ui.settle();
    // The first picture leaves the grid while its reply is still held. The test keeps its own
    // pointer to the record, so the result can be read afterwards.
    ASSERT_TRUE(ui.tap(gridDeleteButtonOf(*first)));
    ASSERT_EQ(grid->imageList()->size(), 1u);
    late->release();
    waitForUploads(2);

    // The late reply lands on the record that started the upload, not on a place in the list: the
    // second picture is now at place 0 and stays unmarked. The success notification is still sent.
    EXPECT_EQ(first->imageId, "[img:77]");
    EXPECT_TRUE(first->isUploadSuccess);
    EXPECT_FALSE(second->isUploadSuccess);
    EXPECT_EQ(uploadSuccesses, 1);
}

TEST_F(WaitUploadImageTest, ImageUploadSendsAJpegPartAndHandsBackItsBytesAndProgress)
{
    server().enqueue("comm/comm_up_img", Reply::text(R"({"ret":1,"img_id":808})", "text/html"));
    const gfx::Image image = gfx::Image::solidColor(gfx::Color::rgb(10, 200, 90), {640, 480});
    std::string data;
    // sent and expected start with different values, so their equality at the end cannot come from
    // progress that was never reported.
    int64_t sent = 0, expected = -1;
    std::optional<std::string> tag;
    bool done = false;
    // The three callbacks hand over the encoded bytes, the progress and the result. The locals
    // they write to stay in scope until the wait below has ended.
    ImageUpload::uploadWithImage(
        image, [&](const std::string& jpeg) { data = jpeg; },
        [&](int64_t, int64_t written, int64_t total) {
            sent = written;
            expected = total;
        },
        [&](const std::optional<std::string>& t, const std::optional<net::HttpError>&) {
            tag = t;
            done = true;
        });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(tag, "[img:808]");
    auto requests = server().requests("comm/comm_up_img");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].files.size(), 2u);
    // The upload carries two file parts, and the picture is the second of them.
    const auto& part = requests[0].files[1];
    EXPECT_EQ(part.contentType, "image/jpeg");
    EXPECT_EQ(part.name, "0_test.jpg");
    EXPECT_EQ(part.filename, "0_test.jpg");
    EXPECT_EQ(requests[0].param("app_kind"), "tolvex_10001");
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(part.content, data) << "the data block gets what was sent";
    EXPECT_GT(sent, 0);
    // The last progress report has to reach the full total, not just some part of it.
    EXPECT_EQ(sent, expected);

    // As a view it is a plain image view.
    auto view = std::make_shared<ImageUpload>(ui::Rect{0, 0, 40, 40});
    view->setImage(image);
    // Setting the image must share its pixels with the original and not make a copy.
    EXPECT_TRUE(view->image().sharesPixelsWith(image));
}

} // namespace
