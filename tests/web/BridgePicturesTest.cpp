#include "LinkRouterTest.h"

#include "web/KRHtmlToApp.h"
#include "web/bridge/BridgeAnswers.h"

#include "base/BackgroundQueue.h"
#include "base/Dates.h"
#include "base/Files.h"
#include "base/Json.h"
#include "kits/MultiImagePicker.h"
#include "kits/PhotoAlbum.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <filesystem>
#include <set>

using namespace velmora::test;

namespace {

// The clock's whole seconds as read in Asia/Shanghai, where tests run.
long long localSeconds()
{
    // The cast drops the fraction, and 8 * 3600 adds 28800 seconds. Picture file names carry this
    // number, so the tests can predict them.
    return static_cast<long long>(base::secondsSince1970()) + 8 * 3600;
}

// Holds a loaded site page and a filled photo album, with helpers to send a call and read back the
// answers.
class BridgePicturesTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        server().on("/site/pictures.html", [](const standin::Request&) {
            return standin::Reply::text("<title>pictures</title>", "text/html");
        });
        // The route above must be in place before this loads the page.
        page = sitePage();
        // The tests pick indexes up to 8, so the samples must supply at least nine pictures.
        kits::PhotoAlbum::shared().seedFromSamples();
    }
    void TearDown() override
    {
        // Lets go of the page before the base fixture is taken down.
        page.reset();
        LinkRouterTest::TearDown();
    }

    std::shared_ptr<ui::WebView> sitePage()
    {
        auto view = std::make_shared<ui::WebView>(ui::Rect{0, 0, 320, 480});
        asking->view()->addSubview(view);
        // The address lies under the site because the bridge refuses calls from a view that is not
        // showing a site page.
        view->loadRequest({site() + "pictures.html"});
        settle();
        return view;
    }
    // True means the bridge took the call, not that it did what was asked: an upload with a
    // refused address still returns true.
    bool call(const std::string& url, const std::shared_ptr<ui::WebView>& from)
    {
        return KRHtmlToApp::isJsWithUrlStr(url, asking, from, ui::WebFrame::mainFrame());
    }
    // Null when nothing is presented or when the presented screen is not a picker.
    std::shared_ptr<kits::MultiImagePicker> picker() const
    {
        return std::dynamic_pointer_cast<kits::MultiImagePicker>(presented());
    }
    // The JSON of the page's answers keyed `key`, in order.
    static std::vector<base::Json> answers(const ui::WebView& view, const std::string& key)
    {
        // The JSON lies between this head and the closing two characters. For choseImage the head
        // has 35 characters, so a 52-character script leaves 52 - 35 - 2 = 15, enough for
        // {"localIds":[]}. Scripts for other keys are passed over.
        const std::string head = "javascript:vl.success('" + key + "',";
        std::vector<base::Json> found;
        for (const std::string& script : view.evaluatedScripts()) {
            if (!script.starts_with(head) || !script.ends_with(");"))
                continue;
            found.push_back(base::Json::parse(script.substr(head.size(), script.size() - head.size() - 2)));
        }
        return found;
    }
    // Picks through the picker shown for `url` and waits for the answer.
    base::Json pick(const std::string& url, const std::vector<size_t>& indexes)
    {
        // Earlier answers stay in the list, so only a larger count shows that this pick was
        // answered.
        const size_t before = answers(*page, "choseImage").size();
        EXPECT_TRUE(call(url, page));
        settle();
        auto shown = picker();
        EXPECT_NE(shown, nullptr);
        if (!shown)
            return {};
        shown->pick(indexes);
        EXPECT_TRUE(pumpUntil([&] { return answers(*page, "choseImage").size() > before; }));
        return answers(*page, "choseImage").back();
    }
    static std::string pathOf(const base::Json& id) { return id.get<std::string>().substr(7); }

    std::shared_ptr<ui::WebView> page;
};

TEST_F(BridgePicturesTest, ThePickerAllowsOneOrUpToNinePictures)
{
    struct Case {
        const char* url;
        size_t maximum;
    };
    const Case cases[] = {{"vaz://wy.choseImage?1", 1}, {"vaz://wy.choseImage?0", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const size_t before = answers(*page, "choseImage").size();
        EXPECT_TRUE(call(c.url, page));
        settle();
        auto shown = picker();
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(
            std::dynamic_pointer_cast<ui::NavigationController>(asking->presentedViewController()), nullptr);
        EXPECT_EQ(shown->title(), "照片");
        EXPECT_EQ(shown->minimumNumberOfSelection, 1u);
        EXPECT_EQ(shown->maximumNumberOfSelection, c.maximum);
        EXPECT_TRUE(shown->allowsMultipleSelection);
        // Ten toggles are more than either limit allows, so the selection must stop at 1 or 9.
        for (size_t i = 0; i < 10; ++i)
            shown->toggleAssetAtIndex(i);
        EXPECT_EQ(shown->selectedIndexes().size(), c.maximum);
        shown->finishPicking();
        // The picker must be gone before the next case, which looks up the presented one again.
        ASSERT_TRUE(pumpUntil([&] { return asking->presentedViewController() == nullptr; }));
        ASSERT_TRUE(pumpUntil([&] { return answers(*page, "choseImage").size() > before; }));
        EXPECT_EQ(answers(*page, "choseImage").back()["localIds"].size(), c.maximum);
    }
}

TEST_F(BridgePicturesTest, NinePicturesOfOneSecondGetNineFilesEachHoldingItsOwnPicture)
{
    // Taken once, before the pick. The names below match only because the test clock stands still
    // until advance is called.
    const long long kLocalStart = localSeconds();
    // The ninth picture is chosen first, so files written in album order instead of chosen order
    // would fail the comparison.
    base::Json answer = pick("vaz://wy.choseImage?0", {8, 0, 1, 2, 3, 4, 5, 6, 7});
    const base::Json& ids = answer["localIds"];
    ASSERT_EQ(ids.size(), 9u);

    // The assets in the order chosen, read back from the library.
    const auto addresses = kits::PhotoAlbum::shared().assetAddresses();
    std::vector<std::optional<kits::PhotoAsset>> assets(9);
    const size_t order[] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
    // Each callback fills its own slot, so the replies may come in any order. The index is
    // captured by value because the loop moves on, and the vector by reference, so the wait below
    // must finish before it goes away.
    for (size_t i = 0; i < 9; ++i) {
        kits::PhotoAlbum::shared().assetForAddress(addresses[order[i]],
            [&assets, i](std::optional<kits::PhotoAsset> asset) { assets[i] = std::move(asset); });
    }
    ASSERT_TRUE(pumpUntil(
        [&] { return std::all_of(assets.begin(), assets.end(), [](auto& a) { return a.has_value(); }); }));

    std::set<std::string> paths;
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const std::string path = pathOf(ids[i]);
        paths.insert(path);
        // All in one second of the local clock: the next free number each.
        EXPECT_EQ(path,
            base::tmpFolder() + "/tmp" + std::to_string(kLocalStart + static_cast<long long>(i)) + ".jpg");
        // Comparing bytes proves that no two pictures were swapped or written to the same file.
        EXPECT_EQ(base::readFile(path), assets[i]->fullScreenImage.jpegData(0.5))
            << "its own picture, at quality 0.5";
    }
    EXPECT_EQ(paths.size(), 9u);

    // A later pick in the same second never overwrites them; one without a full-screen picture
    // writes its thumbnail.
    kits::PhotoAsset thumbOnly;
    thumbOnly.thumbnail = gfx::Image::solidColor(gfx::Color::rgb(10, 200, 30), {75, 75});
    const size_t before = answers(*page, "choseImage").size();
    // Called directly, without a picker; the answer still goes to the page that picked last.
    KRHtmlToApp::sharedKRHtmlToApp().addJsWithAssets({thumbOnly});
    ASSERT_TRUE(pumpUntil([&] { return answers(*page, "choseImage").size() > before; }));
    const std::string tenth = pathOf(answers(*page, "choseImage").back()["localIds"][0]);
    // Numbers +0 to +8 are taken by the first nine files, so the tenth gets +9.
    EXPECT_EQ(tenth, base::tmpFolder() + "/tmp" + std::to_string(kLocalStart + 9) + ".jpg");
    EXPECT_EQ(base::readFile(tenth), thumbOnly.thumbnail.jpegData(0.5));
    EXPECT_EQ(base::readFile(pathOf(ids[0])), assets[0]->fullScreenImage.jpegData(0.5));

    // The next second starts again at its own number when it is free.
    advance(60);
    EXPECT_EQ(KRHtmlToApp::filePathWithImage(thumbOnly.thumbnail),
        base::tmpFolder() + "/tmp" + std::to_string(kLocalStart + 60) + ".jpg");
}

TEST_F(BridgePicturesTest, CancellingThePickerClosesItWithoutAnAnswer)
{
    EXPECT_TRUE(call("vaz://wy.choseImage?0", page));
    settle();
    auto shown = picker();
    ASSERT_NE(shown, nullptr);
    shown->cancel();
    settle();
    // Lets background work finish, so that a late answer would show up in the check below.
    waitUntilIdle();
    settle();
    EXPECT_EQ(asking->presentedViewController(), nullptr);
    EXPECT_TRUE(page->evaluatedScripts().empty());

    // Without a presented picker, the asking screen is brought back to the top of its stack.
    auto navigation = std::make_shared<ui::NavigationController>(asking);
    window->setRootViewController(navigation);
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    KRHtmlToApp::sharedKRHtmlToApp().setVc(asking);
    KRHtmlToApp::sharedKRHtmlToApp().dismissImagePickerController();
    settle();
    EXPECT_EQ(navigation->topViewController(), asking);
}

// Adds what uploads need: a picture file the bridge itself wrote, scripted replies and a look at
// the progress bar.
class BridgeUploadTest : public BridgePicturesTest {
protected:
    static standin::Reply html(const std::string& body) { return standin::Reply::text(body, "text/html"); }
    // The path comes from the bridge's own writer, since it uploads no other files. The width of
    // 64 lets a test recognise the picture in the request.
    std::string written()
    {
        std::string path
            = KRHtmlToApp::filePathWithImage(gfx::Image::solidColor(gfx::Color::rgb(200, 30, 30), {64, 48}));
        EXPECT_FALSE(path.empty());
        return path;
    }
    std::shared_ptr<kits::ProgressHUD> bar() const { return kits::ProgressHUD::HUDForView(asking->view()); }
};

TEST_F(BridgeUploadTest, AnUploadAnswersTheImageIdAsTextWithOrWithoutABar)
{
    struct Case {
        const char* flag;
        bool bar;
    };
    // Only "1" shows the bar; "yes" counts as no.
    const Case cases[] = {{"1", true}, {"0", false}, {"yes", false}};
    // The answer goes to the page that last picked, not to the one asking for the upload.
    auto other = sitePage();
    KRHtmlToApp::sharedKRHtmlToApp().setWebView(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const std::string path = written();
        server().enqueue("comm/comm_up_img", html(R"({"ret":1,"img_id":1234})"));
        const size_t before = answers(*page, "uploadImage").size();
        // The flag and the file address follow the call name, each after its own question mark.
        EXPECT_TRUE(call(std::string("vaz://wy.uploadImage?") + c.flag + "?file://" + path, other));
        ASSERT_TRUE(pumpUntil([&] { return answers(*page, "uploadImage").size() > before; }));
        const base::Json answer = answers(*page, "uploadImage").back();
        EXPECT_EQ(answer, base::Json({{"serverId", "1234"}})) << "a text, not a number";
        EXPECT_TRUE(answers(*other, "uploadImage").empty());
        const auto requests = server().requests("comm/comm_up_img");
        ASSERT_FALSE(requests.empty());
        // The picture is the second of the two files sent. Its decoded width of 64 ties it to the
        // one just written.
        ASSERT_EQ(requests.back().files.size(), 2u);
        EXPECT_EQ(gfx::Image::decode(requests.back().files[1].content)->pixelWidth(), 64);

        auto hud = bar();
        EXPECT_EQ(hud != nullptr, c.bar);
        if (hud) {
            EXPECT_EQ(hud->mode(), kits::ProgressHUD::Mode::DeterminateHorizontalBar);
            EXPECT_DOUBLE_EQ(hud->progress(), 1.0);
            // 0.4 seconds is inside the half second the bar remains, and the further 1.0 is well
            // past it. The bar is then gone before the next case looks for one.
            advance(0.4);
            settle();
            EXPECT_NE(bar(), nullptr) << "it stays half a second after the end";
            advance(1.0);
            settle();
            EXPECT_EQ(bar(), nullptr);
        }
    }
}

TEST_F(BridgeUploadTest, AFailedOrRefusedUploadAnswersNothingAndTheBarStillGoes)
{
    // The first reply arrives but reports failure in ret; the second is a connection that breaks.
    const standin::Reply replies[] = {html(R"({"ret":0,"msg":"图片太大"})"), standin::Reply::dropped()};
    KRHtmlToApp::sharedKRHtmlToApp().setWebView(page);
    for (const standin::Reply& reply : replies) {
        const size_t sent = server().requests("comm/comm_up_img").size();
        server().enqueue("comm/comm_up_img", reply);
        EXPECT_TRUE(call("vaz://wy.uploadImage?1?file://" + written(), page));
        // No answer will come to wait for, so the test waits for the request to reach the server
        // and then for the work to end.
        ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_up_img").size() > sent; }));
        waitUntilIdle();
        settle();
        advance(1.0);
        settle();
        EXPECT_EQ(bar(), nullptr);
    }
    EXPECT_TRUE(answers(*page, "uploadImage").empty());
}

TEST_F(BridgeUploadTest, OnlyPicturesTheBridgeWroteAreUploaded)
{
    namespace fs = std::filesystem;
    const std::string mine = written();
    const std::string tmp = base::tmpFolder();
    // A picture the bridge did not write, though in the same folder and named alike.
    const std::string planted = tmp + "/tmp1.jpg";
    // A real JPEG, so it can only be refused for where it came from, not for what it holds.
    ASSERT_TRUE(base::writeFileAtomically(
        planted, *gfx::Image::solidColor(gfx::Color::black(), {4, 4}).jpegData(0.5)));
    // A written picture replaced by a link to another file.
    const std::string swapped = written();
    fs::remove(swapped);
    // The path was handed out by the bridge, but now leads to a file that was not.
    fs::create_symlink(planted, swapped);

    const std::string addresses[] = {
        "file://" + planted,
        "file:///etc/passwd",
        "file://" + tmp + "/../tmp/" + fs::path(mine).filename().string(),
        "file://" + tmp + "/./" + fs::path(mine).filename().string(),
        "file://" + swapped,
        "http://127.0.0.1/" + mine,
        "fileX//" + mine,
    };
    KRHtmlToApp::sharedKRHtmlToApp().setWebView(page);
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(call("vaz://wy.uploadImage?1?" + address, page));
        waitUntilIdle();
        settle();
        EXPECT_EQ(bar(), nullptr);
    }
    EXPECT_TRUE(server().requests("comm/comm_up_img").empty());
    EXPECT_FALSE(KRHtmlToApp::bridgePicturePath("file://" + planted));
    // The plain address resolves, so the refusals above come from the addresses and not from a
    // missing picture.
    EXPECT_EQ(KRHtmlToApp::bridgePicturePath("file://" + mine), mine);

    // The same call from a page off the community site is refused outright.
    auto foreign = std::make_shared<ui::WebView>(ui::Rect{0, 0, 320, 480});
    EXPECT_FALSE(call("vaz://wy.uploadImage?1?file://" + mine, foreign));
    waitUntilIdle();
    EXPECT_TRUE(server().requests("comm/comm_up_img").empty());
}

} // namespace
