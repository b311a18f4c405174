/*
 * Checks how post and track records turn into list entries, and how the mini player steps through
 * the list and loads its choice. The list lives in one shared manager and the sound in one shared
 * streamer, so a test sets the list before it uses the player. A step looks for the next entry
 * that has an address, shows it, makes it current in both player and manager, and loads it into
 * the streamer. The end of a track takes the same path. An entry without an address stays in the
 * list but is passed over.
 */
#include "audio/public/EWAudioStreamer.h"
#include "audio/public/FMCollectionCell.h"
#include "audio/public/MusicManager.h"
#include "audio/public/MusicplayMineView.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// The pictures are taken as plain JSON so that a case can pass null or a string where a list
// belongs. The read count is a number here, while the entry holds it as text.
base::Json post(const std::string& id, const std::string& text, base::Json pictures = base::Json::array())
{
    return {{"post_id", id}, {"subject", "歌" + id}, {"user_name", "阿木"}, {"read_num", 12},
        {"content_simple", text}, {"img_list", std::move(pictures)}};
}

// `record` with a voice clip kept beside its text.
base::Json withClip(base::Json record, base::Json kind, base::Json xid, base::Json xlen)
{
    // The values are JSON and not strings, since a case may give the same field as text, as a
    // number or as nonsense.
    record["xkind"] = std::move(kind);
    record["xid"] = std::move(xid);
    record["xlen"] = std::move(xlen);
    return record;
}

// An entry that can be played. Tests clear its address to get one that cannot.
std::shared_ptr<MusicInfo> track(const std::string& id)
{
    auto info = std::make_shared<MusicInfo>();
    info->postId = id;
    info->name = "歌" + id;
    info->mp3Url = ApiUrl::getNetFMAudioById(id);
    return info;
}

class MusicListTest : public ServiceTest { };

// What a post record gives an entry: the last voice tag plays, the first picture is the cover.
TEST_F(MusicListTest, APostRecordBecomesAnEntry)
{
    struct Case {
        const char* name;
        base::Json record;
        std::string mp3Url;
        // A length from a tag keeps the closing bracket, as in "215000]", while one from the clip
        // fields is bare digits. Code that reads it must take both forms.
        std::string duration;
        std::string picUrl;
    };
    // The broken tags lack a length, have a letter for an id, or have an empty length, and none of
    // them gives an address. With clip fields a bad length costs only the length: the address
    // stays. A day is 24 * 60 * 60 * 1000 = 86,400,000 milliseconds, so 86400001 is just too long.
    const std::vector<Case> cases = {
        {"one tag and a cover", post("1", "听[yy:31:215000]", {"6003", "6004"}),
            ApiUrl::getNetFMAudioById("31"), "215000]", ApiUrl::getImageUrlStrFromID(6003)},
        {"two tags: the second plays", post("2", "[yy:31:1000]和[yy:32:2000]"),
            ApiUrl::getNetFMAudioById("32"), "2000]", ""},
        {"no tag", post("3", "只有文字[img:6003]", {"6003"}), "", "", ApiUrl::getImageUrlStrFromID(6003)},
        {"broken tags", post("4", "[yy:31][yy:a:1][yy:31:]"), "", "", ""},
        {"pictures null", post("5", "[yy:7:10]", nullptr), ApiUrl::getNetFMAudioById("7"), "10]", ""},
        {"pictures of the wrong type", post("6", "[yy:7:10]", "6003"), ApiUrl::getNetFMAudioById("7"), "10]",
            ""},
        {"text of the wrong type", {{"post_id", 7}, {"content_simple", 5}, {"img_list", {{{"a", 1}}}}}, "",
            "", ""},
        // A clip kept beside the text stands in for a missing tag, never for a tag that is there.
        {"clip fields only", withClip(post("8", "只有文字"), "audio", "3101", "245000"),
            ApiUrl::getNetFMAudioById("3101"), "245000", ""},
        {"clip fields as numbers", withClip(post("9", ""), "audio", 3101, 245000),
            ApiUrl::getNetFMAudioById("3101"), "245000", ""},
        {"a tag and clip fields", withClip(post("10", "[yy:9105:301000]"), "audio", "9190", "241000"),
            ApiUrl::getNetFMAudioById("9105"), "301000]", ""},
        // A length shows only beside a clip there is to play, and only a whole, sane one.
        {"a length without a clip", withClip(post("11", "[yy:9105:]"), "audio", "", "30000"), "", "", ""},
        {"clip fields of no audio", withClip(post("12", ""), "", "3101", "245000"), "", "", ""},
        {"clip fields of nonsense", withClip(post("13", ""), "audio", "a", -5), "", "", ""},
        {"a length of no clip", withClip(post("14", ""), "audio", -1, 60000), "", "", ""},
        {"a huge length", withClip(post("15", ""), "audio", 3101, 1e30), ApiUrl::getNetFMAudioById("3101"),
            "", ""},
        {"a fraction of a length", withClip(post("16", ""), "audio", 3101, 1500.5),
            ApiUrl::getNetFMAudioById("3101"), "", ""},
        {"a length of no time", withClip(post("17", ""), "audio", 3101, "0"),
            ApiUrl::getNetFMAudioById("3101"), "", ""},
        {"a length past a day", withClip(post("18", ""), "audio", "3101", "86400001"),
            ApiUrl::getNetFMAudioById("3101"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = MusicInfo::fromPostRecord(c.record);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->mp3Url, c.mp3Url);
        EXPECT_EQ(entry->duration, c.duration);
        EXPECT_EQ(entry->picUrl, c.picUrl);
        // Read through stringValue because one case has the number 7 as its id, which the entry
        // must hold as text.
        EXPECT_EQ(entry->postId, base::stringValue(c.record, "post_id"));
    }
    auto entry = MusicInfo::fromPostRecord(post("1", "[yy:31:61000]"));
    EXPECT_EQ(entry->name, "歌1");
    EXPECT_EQ(entry->singer, "阿木");
    EXPECT_EQ(entry->readNum, "12");
    // The bracket kept from the tag does not disturb the number.
    EXPECT_EQ(entry->durationMilliseconds(), 61000);
}

TEST_F(MusicListTest, ATrackRecordGivesItsCoverSizesOnlyWithAPicture)
{
    auto with = MusicInfo::musicInfoWithDictionary(
        {{"id", "9"}, {"picUrl", "http://p/1.jpg"}, {"artists_name", "A"}});
    ASSERT_TRUE(with);
    // The id arrives as text and is turned into a number.
    EXPECT_EQ(with->identifier, 9);
    EXPECT_EQ(with->thumbUrl, "http://p/1.jpg?param=120y120");
    EXPECT_EQ(with->coverUrl, "http://p/1.jpg?param=640y640");
    EXPECT_EQ(with->artists, "A");
    auto without = MusicInfo::musicInfoWithDictionary({{"name", "x"}});
    ASSERT_TRUE(without);
    // Joined, the three are empty only if each is, so no size ending was put behind a missing
    // address.
    EXPECT_EQ(without->picUrl + without->thumbUrl + without->coverUrl, "");
    // A record that is not an object gives no entry at all, unlike an object with fields missing.
    EXPECT_FALSE(MusicInfo::musicInfoWithDictionary(base::Json::array()));
}

TEST_F(MusicListTest, IndexLookUpsOutsideTheListAnswerNothing)
{
    MusicManager& music = MusicManager::shareManager();
    music.setModels({track("1"), track("2")});
    // This look-up also makes the index current, while CorrespondingModelAtIndex only reads:
    // asking it for 0 leaves the current index at 1.
    EXPECT_EQ(music.modelAtModel(1)->postId, "2");
    EXPECT_EQ(music.currentIndex, 1);
    EXPECT_EQ(music.CorrespondingModelAtIndex(0)->postId, "1");
    EXPECT_EQ(music.currentIndex, 1);
    // One past the end of two entries. No entry comes back, yet the index has moved to 2, so
    // callers can't take the current index as proof of an entry.
    EXPECT_FALSE(music.modelAtModel(2));
    EXPECT_EQ(music.currentIndex, 2);
    EXPECT_FALSE(music.modelAtModel(-1));
    EXPECT_FALSE(music.CorrespondingModelAtIndex(5));
}

TEST_F(MusicListTest, TheStreamerLoadsOnlyEntriesWithAnAddress)
{
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    // A value unlike the usual 0, so that the copy in the streamer can be recognised further down.
    MusicManager::shareManager().currentIndex = 3;
    auto silent = track("1");
    silent->mp3Url.clear();
    streamer.setAudioMuiscWithAudioInfo(silent);
    EXPECT_FALSE(streamer.isPlaying());
    // An empty address never counts as the current one, even right after an entry without an
    // address was handed in.
    EXPECT_FALSE(streamer.isPlayingCurrentAudioWithUrl(""));

    server().loadSample(base::Bundle::main().folder() + "/sample");
    auto song = track("2");
    streamer.setAudioMuiscWithAudioInfo(song);
    // It plays once it is ready, and takes the list's index then.
    EXPECT_FALSE(streamer.isPlaying());
    // Loading needs turns of the loop. Only when playing has begun is the index compared, since
    // that is when the streamer takes it over.
    ASSERT_TRUE(pumpUntil([&] { return streamer.isPlaying(); }));
    EXPECT_EQ(streamer.currentIndex, 3);
    EXPECT_TRUE(streamer.isPlayingCurrentAudioWithUrl(song->mp3Url));
    EXPECT_FALSE(streamer.isPlayingCurrentAudioWithUrl(track("3")->mp3Url));
}

class MiniPlayerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        // Fills the width of 375 and ends at 617 + 50 = 667.
        player = MusicplayMineView::make({0, 617, 375, 50});
        window->addSubview(player);
    }
    std::shared_ptr<ui::Window> window;
    // Not the only owner: the window holds the player as a subview, and one test lets go of both
    // to see that it lives on.
    std::shared_ptr<MusicplayMineView> player;
};

TEST_F(MiniPlayerTest, LengthsAndTheTileLabels)
{
    struct Case {
        long long milliseconds;
        const char* text;
    };
    // Seconds are cut and not rounded, so 59999 is still 0:59. There is no hour part: 3600000
    // milliseconds are 60 minutes and show as 60:00.
    for (const Case& c : std::vector<Case>{{0, "0:00"}, {59999, "0:59"}, {60000, "1:00"}, {3600000, "60:00"}})
        EXPECT_EQ(musicTimeWithInterval(c.milliseconds), c.text) << c.milliseconds;

    auto entry = track("1");
    entry->singer = "A";
    entry->readNum = "12";
    // In the form a tag leaves behind. 61000 milliseconds are 61 seconds, shown as 1:01 on the
    // tile and in the player.
    entry->duration = "61000]";
    FMCollectionCell tile({0, 0, 108, 145});
    tile.setFmModel(entry);
    EXPECT_EQ(tile.NameWithRedCtLab()->text(), "A  12");
    EXPECT_EQ(tile.FmTimeLab()->text(), "1:01");
    EXPECT_EQ(tile.FMNameLab()->text(), "歌1");
    player->setModel(entry);
    EXPECT_EQ(player->AuthorAndTimeLab()->text(), "A  1:01");
}

// Previous and next wrap around the list, show the entry, make it current and load it.
TEST_F(MiniPlayerTest, StepsWrapAroundTheList)
{
    MusicManager& music = MusicManager::shareManager();
    music.setModels({track("1"), track("2"), track("3")});
    // The player has an index of its own besides the manager's; a step starts from it and must
    // leave both equal.
    player->setCurrentIndex(0);
    // Back from index 0 lands on 2, the last of three.
    player->LastOneAudio();
    EXPECT_EQ(player->currentIndex, 2);
    EXPECT_EQ(music.currentIndex, 2);
    EXPECT_EQ(player->AudioNameLab()->text(), "歌3");
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPlayingCurrentAudioWithUrl(track("3")->mp3Url));
    // A step switches its button off for a moment, so quick taps can't pile up. After 1.5 seconds
    // it answers again.
    EXPECT_FALSE(player->LastOneAudioBt()->isUserInteractionEnabled());
    advance(1.5);
    EXPECT_TRUE(player->LastOneAudioBt()->isUserInteractionEnabled());

    // Forward from 2 wraps to 0.
    player->NextHeadAudio();
    EXPECT_EQ(player->currentIndex, 0);
    EXPECT_EQ(player->AudioNameLab()->text(), "歌1");
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPlayingCurrentAudioWithUrl(track("1")->mp3Url));
}

// An entry without a clip (a post of a music channel that has none) says so on its tile and in the
// player, in every language, and the steps go over it: back, on, and at the end of a track.
TEST_F(MiniPlayerTest, AnEntryWithoutAClipSaysSoAndIsSteppedOver)
{
    // The singer is set so that the player's label has a name to put before the notice.
    auto silent = [](const std::string& id) {
        auto entry = track(id);
        entry->mp3Url.clear();
        entry->singer = "A";
        return entry;
    };
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // Held by a shared pointer because the window takes shared ownership of its subviews.
        auto tile = std::make_shared<FMCollectionCell>(ui::Rect{0, 0, 108, 145});
        tile->setFmModel(silent("9"));
        window->addSubview(tile);
        // The layout must run first, as the frames and the drawn text are read from it.
        tile->layoutIfNeeded();
        const auto drawn = tile->FmTimeLab()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, localized("无音频"));
        // A longer translation must still fit whole, and the two checks below keep the label
        // within the sides of the picture.
        EXPECT_FALSE(drawn->cut);
        EXPECT_LE(tile->FmTimeLab()->frame().maxX(), tile->FmIconView()->frame().maxX());
        EXPECT_GE(tile->FmTimeLab()->frame().minX(), tile->FmIconView()->frame().minX());
        // Leaves the window free for the tile of the next language.
        tile->removeFromSuperview();
        player->setModel(silent("9"));
        EXPECT_EQ(player->AuthorAndTimeLab()->text(), "A  " + localized("无音频"));
    }
    QLLocalizable::setUserlanguage("zh-Hans");

    MusicManager& music = MusicManager::shareManager();
    // Only indexes 0 and 3 can be played. Forward from 0 passes 1 and 2 and stops at 3; forward
    // from 3 passes 4 and wraps to 0; back from 0 passes 4 and stops at 3.
    music.setModels({track("1"), silent("2"), silent("3"), track("4"), silent("5")});
    player->setCurrentIndex(0);
    // The look-up sets the manager's index to 0 as well, so player and manager start from the same
    // entry.
    player->setModel(music.modelAtModel(0));
    player->NextHeadAudio();
    EXPECT_EQ(player->currentIndex, 3);
    EXPECT_EQ(player->AudioNameLab()->text(), "歌4");
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPlayingCurrentAudioWithUrl(track("4")->mp3Url));
    advance(1.5);
    player->NextHeadAudio();
    EXPECT_EQ(player->currentIndex, 0) << "round the end, over the last entry";
    advance(1.5);
    player->LastOneAudio();
    EXPECT_EQ(player->currentIndex, 3);
    advance(1.5);
    // Acts as the end of the track at index 3. The entry at 4 has no clip, so the list goes on at
    // 0.
    EWAudioStreamer::shareManager().handleEndTimeNotification();
    EXPECT_EQ(music.currentIndex, 0);
    EXPECT_EQ(player->AudioNameLab()->text(), "歌1");

    // Nothing to play anywhere: the player stays where it is.
    music.setModels({silent("2"), silent("3")});
    player->setCurrentIndex(0);
    player->setModel(music.modelAtModel(0));
    advance(1.5);
    player->NextHeadAudio();
    EXPECT_EQ(player->currentIndex, 0);
    // With no address in the list, both searches answer -1 and not an index. A caller must test
    // for that before it looks up an entry, or the search could not end in "stay here".
    EXPECT_EQ(music.playableIndex(0, 1), -1);
    EXPECT_EQ(music.randomPlayableIndex(), -1);
}

// The end of a track moves on even after the page (and so the player's owner) is gone.
TEST_F(MiniPlayerTest, TheEndOfATrackMovesToTheNextWithoutThePage)
{
    MusicManager& music = MusicManager::shareManager();
    music.setModels({track("1"), track("2")});
    player->setCurrentIndex(0);
    // Gives up the window's hold; the reset below gives up the fixture's. The weak pointer then
    // tells whether something else still keeps the player.
    player->removeFromSuperview();
    std::weak_ptr<MusicplayMineView> weak = player;
    player.reset();
    EWAudioStreamer::shareManager().handleEndTimeNotification();
    EXPECT_EQ(music.currentIndex, 1);
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPlayingCurrentAudioWithUrl(track("2")->mp3Url));
    // The player is still alive, which it must be to show the next title after the page is gone.
    ASSERT_TRUE(weak.lock());
    EXPECT_EQ(weak.lock()->AudioNameLab()->text(), "歌2");
}

// An empty list's notice shows whole where the title goes, in every language.
TEST_F(MiniPlayerTest, TheEmptyListsNoticeShowsWholeInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        player->showEmptyList();
        // Lays the label out before its drawn text is read, so the check for cut text uses the
        // final width.
        player->layoutIfNeeded();
        const auto drawn = player->AudioNameLab()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, localized("当前频道没有音频"));
        EXPECT_FALSE(drawn->cut);
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(MiniPlayerTest, PlayOnAnEmptyListOnlySaysSo)
{
    // Relies on the manager having no entries yet. The press must neither select the button nor
    // start the streamer, only show the notice.
    player->PlayOrPause();
    EXPECT_FALSE(player->PlayOrPauseBt()->isSelected());
    EXPECT_FALSE(EWAudioStreamer::shareManager().isPlaying());
    EXPECT_TRUE(ui.findText("当前频道没有音频"));

    MusicManager::shareManager().setModels({track("1")});
    // With an entry in the list the same press loads and plays it, though nothing was set on the
    // player. A second press pauses.
    player->PlayOrPause();
    EXPECT_TRUE(player->PlayOrPauseBt()->isSelected());
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPlaying());
    player->PlayOrPause();
    EXPECT_TRUE(EWAudioStreamer::shareManager().isPause());
}

} // namespace
