#include "audio/public/UploadAudio.h"

#include "support/UploadTest.h"

#include "base/Bundle.h"
#include "base/Files.h"

using namespace velmora::test;
using standin::Reply;

namespace {

class UploadAudioTest : public UploadTest {
protected:
    // Writes a 70-byte clip into the test's home folder, a 6-byte AMR header line and 64 filler
    // bytes, and returns its path. The path is returned even if the write failed; the failure is
    // only recorded.
    std::string clip(const std::string& name = "0_user_tmp1.2.bgamr")
    {
        const std::string path = home() + "/" + name;
        EXPECT_TRUE(base::writeFileAtomically(path, std::string("#!AMR\n") + std::string(64, '\x3c')));
        return path;
    }

    // Holds path and progress by value, so the returned Start can outlive the arguments and be run
    // more than once.
    static Start uploadOf(const std::string& path, UploadAudio::Progress progress = nullptr)
    {
        return [path, progress](Completion completion) {
            UploadAudio::uploadWithFilePath(path, progress, std::move(completion));
        };
    }
};

TEST_F(UploadAudioTest, SendsTheFileUnderItsOwnNameAndHandsBackTheVoiceTag)
{
    server().enqueue("comm/up_audio", html(R"({"ret":1,"audio_id":123,"xlen":4500})"));
    const std::string path = clip();
    ProgressSeen progress;
    Result result = upload(uploadOf(path, progress.report()));
    EXPECT_EQ(result.tag, "\n[yy:123:4500]\n");
    EXPECT_FALSE(result.error);
    auto requests = server().requests("comm/up_audio");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].param("secret_key"), base::Bundle::main().infoString("secret_key"));
    EXPECT_TRUE(requests[0].form.empty());
    ASSERT_EQ(requests[0].files.size(), 1u);
    const standin::Part& part = requests[0].files[0];
    EXPECT_EQ(part.name, "0_user_tmp1.2.bgamr");
    EXPECT_EQ(part.filename, "0_user_tmp1.2.bgamr");
    EXPECT_EQ(part.contentType, "audio");
    EXPECT_EQ(part.content, base::readFile(path));
    // Rules out a pass of the next check on two equal zeros.
    EXPECT_GT(progress.lastSent, 0);
    EXPECT_EQ(progress.lastSent, progress.lastExpected);
}

TEST_F(UploadAudioTest, RepliesDecideBetweenATagAndAnError)
{
    // Each row expects either a tag or an error code, with nullopt for the other. Ids and lengths
    // may come as numbers or as digit texts. The two are treated differently when out of range:
    // 1000000000000000, with 16 digits, fails the upload as an id but only turns the length into
    // 0.
    const ReplyCase cases[] = {
        {"numbers", html(R"({"ret":1,"audio_id":123,"xlen":4500})"), "\n[yy:123:4500]\n", std::nullopt},
        {"texts", html(R"({"ret":"1","audio_id":"77","xlen":"3200"})"), "\n[yy:77:3200]\n", std::nullopt},
        {"64-bit id", html(R"({"ret":1,"audio_id":9876543210123,"xlen":1})"), "\n[yy:9876543210123:1]\n",
            std::nullopt},
        {"no length", html(R"({"ret":1,"audio_id":5})"), "\n[yy:5:0]\n", std::nullopt},
        // Post texts only know a length of 1 to 15 digits: any other keeps the clip, without its length.
        {"negative length", html(R"({"ret":1,"audio_id":5,"xlen":-3})"), "\n[yy:5:0]\n", std::nullopt},
        {"length longer than a tag", html(R"({"ret":1,"audio_id":5,"xlen":1000000000000000})"),
            "\n[yy:5:0]\n", std::nullopt},
        {"refused", html(R"({"ret":0,"audio_id":5,"xlen":9,"msg":"太长"})"), std::nullopt,
            net::HttpErrorCode::Other},
        // A success that names no clip the post text can carry stored nothing usable.
        {"no id", html(R"({"ret":1,"xlen":9})"), std::nullopt, net::HttpErrorCode::Other},
        {"id 0", html(R"({"ret":1,"audio_id":0,"xlen":9})"), std::nullopt, net::HttpErrorCode::Other},
        {"id text", html(R"({"ret":1,"audio_id":"abc","xlen":9})"), std::nullopt, net::HttpErrorCode::Other},
        {"id negative", html(R"({"ret":1,"audio_id":-5,"xlen":9})"), std::nullopt, net::HttpErrorCode::Other},
        {"id fraction", html(R"({"ret":1,"audio_id":2.5,"xlen":9})"), std::nullopt,
            net::HttpErrorCode::Other},
        {"id huge", html(R"({"ret":1,"audio_id":"99999999999999999999","xlen":9})"), std::nullopt,
            net::HttpErrorCode::Other},
        {"id longer than a tag", html(R"({"ret":1,"audio_id":1000000000000000,"xlen":9})"), std::nullopt,
            net::HttpErrorCode::Other},
        {"declared as JSON", Reply::json({{"ret", 1}, {"audio_id", 1}, {"xlen", 1}}), std::nullopt,
            net::HttpErrorCode::UnacceptableContentType},
        {"not JSON", html("<html>busy</html>"), std::nullopt, net::HttpErrorCode::NotJson},
        {"server error", Reply::text(R"({"ret":1,"audio_id":1})", "text/html", 500), std::nullopt,
            net::HttpErrorCode::HttpStatus},
        {"dropped", Reply::dropped(), std::nullopt, net::HttpErrorCode::NoConnection},
    };
    const std::string path = clip();
    expectOutcomes("comm/up_audio", cases, uploadOf(path));
    // The rows above hold only error codes; this one shows that the msg of a refused reply becomes
    // the error's message.
    server().enqueue("comm/up_audio", html(R"({"ret":0,"msg":"太长"})"));
    EXPECT_EQ(upload(uploadOf(path)).error->message, "太长");
}

TEST_F(UploadAudioTest, TheSampleCommunityKeepsTheClipUnderANewId)
{
    // No reply is queued here, so the loaded sample answers. The length expected in each tag is
    // the number before .bgamr in the file name, 4500 and 1200.
    server().loadSample(base::Bundle::main().folder() + "/sample");
    Result first = upload(uploadOf(clip("0_user_tmp788918401500.4500.bgamr")));
    Result second = upload(uploadOf(clip("0_user_tmp788918409000.1200.bgamr")));
    ASSERT_TRUE(first.tag) << (first.error ? first.error->message : "");
    ASSERT_TRUE(second.tag);
    EXPECT_TRUE(first.tag->starts_with("\n[yy:") && first.tag->ends_with(":4500]\n")) << *first.tag;
    EXPECT_TRUE(second.tag->ends_with(":1200]\n")) << *second.tag;
    // The newline and [yy: take five characters, so the search from 5 finds the colon after the
    // id. In a tag with id 123 that is index 8, and the part compared ends with 123, leaving the
    // length out.
    EXPECT_NE(first.tag->substr(0, first.tag->find(':', 5)), second.tag->substr(0, second.tag->find(':', 5)));
}

TEST_F(UploadAudioTest, AnUnreadableFileFailsOnALaterTurnWithoutARequest)
{
    bool called = false;
    std::optional<net::HttpError> error;
    UploadAudio::uploadWithFilePath(home() + "/gone.bgamr",
        [&](const std::optional<std::string>& tag, const std::optional<net::HttpError>& e) {
            called = true;
            EXPECT_FALSE(tag);
            error = e;
        });
    EXPECT_FALSE(called) << "never inside the call";
    // The completion writes to locals by reference, so the loop is pumped until it has run, before
    // the test can return.
    pumpUntil([&] { return called; });
    EXPECT_TRUE(error);

    server().enqueue("comm/up_audio", html(R"({"ret":1,"audio_id":1,"xlen":1})"));
    // Neither progress nor completion is given, and the request must still go out.
    UploadAudio::uploadWithFilePath(clip());
    EXPECT_TRUE(pumpUntilSent());
    // One request in total also shows that the unreadable file sent none.
    EXPECT_EQ(server().requests().size(), 1u);
}

} // namespace
