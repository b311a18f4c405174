/*
 * Exercises a channel list that a member can reorder and prune, kept as two archived files: the
 * channels shown and the channels deleted. Most tests merge a list from the service in two calls,
 * first dropping archived entries the service no longer names and then adding those found in
 * neither archive. State passes from one merge to the next only through files in the documents
 * folder, so the steps inside a test build on each other. The remaining checks pin what makes two
 * items equal, how the service's JSON becomes items and how damaged files read.
 */
#include "support/VelmoraTest.h"

#include "channeladmin/public/NaviPindao.h"

#include "base/Bundle.h"
#include "base/Files.h"

#include <fstream>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

NaviPindao item(const std::string& id, const std::string& name)
{
    return {id, name, std::nullopt};
}

// A missing field prints as "?", which keeps it apart from an empty one. Order and duplicates
// survive, so comparing two results compares those as well.
std::vector<std::string> names(const NaviPindao::List& list)
{
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.push_back(entry.ID.value_or("?") + ":" + entry.name.value_or("?"));
    return out;
}

class NaviPindaoTest : public VelmoraTest {
protected:
    void merge(const NaviPindao::List& server)
    {
        // On first use this runs with nothing archived and must not create a delete list file; the
        // merge test checks that.
        NaviPindao::removeNoExistNaviPindaoWithNaviPindaoArr(server);
        NaviPindao::addNaviPindaoWithNaviPindaoArr(server);
    }
    static bool exists(const std::string& fileName)
    {
        // Opening for reading never creates the file, so asking does not change the answer.
        return std::ifstream(base::documentsFolder() + "/" + fileName).good();
    }
};

TEST_F(NaviPindaoTest, TwoItemsAreOneChannelWhenIdAndNameAgree)
{
    EXPECT_TRUE(item("1", "热门").sameChannel(item("1", "热门")));
    // The name is compared exactly: a trailing space or a different letter case makes another
    // channel.
    EXPECT_FALSE(item("1", "热门").sameChannel(item("1", "热门 ")));
    EXPECT_FALSE(item("1", "Hot").sameChannel(item("1", "hot")));
    EXPECT_FALSE(item("2", "热门").sameChannel(item("1", "热门")));
    // An item without a name does not even equal itself, so a lookup by equality cannot find it.
    NaviPindao nameless{"1", std::nullopt, std::nullopt};
    EXPECT_FALSE(nameless.sameChannel(nameless));

    const NaviPindao::List list{item("1", "a"), item("2", "b"), item("1", "a")};
    // An item already present leaves the list as it was, including the existing duplicate of 1:a.
    EXPECT_EQ(names(NaviPindao::arr(list, item("2", "b"))), names(list));
    EXPECT_EQ(names(NaviPindao::arr(list, item("3", "c"))).back(), "3:c");
    // Removal takes out both copies of 1:a, not just the first.
    EXPECT_EQ(names(NaviPindao::arrRemove(list, item("1", "a"))), std::vector<std::string>{"2:b"});

    EXPECT_TRUE(NaviPindao::isArr({}, {}));
    EXPECT_TRUE(NaviPindao::isArr({}, list));
    EXPECT_FALSE(NaviPindao::isArr(list, {}));
    // Only membership counts: two copies of 2:b are covered by the single one in the list.
    EXPECT_TRUE(NaviPindao::isArr({item("2", "b"), item("2", "b")}, list));
    EXPECT_FALSE(NaviPindao::isArr({item("2", "b"), item("4", "d")}, list));
}

TEST_F(NaviPindaoTest, TheNavigationListBecomesItems)
{
    // A missing or non-numeric id becomes 0, while numeric text such as "105" is read as its
    // number. Even the bare 7 yields an item, so six entries in give six items out.
    const base::Json list = base::Json::parse(R"([{"kind_id": 1, "kind": "热门"}, {"kind": "无号"},
        {"kind_id": "abc", "kind": "字母"}, {"kind_id": "105", "kind": "摄影课堂"}, {"kind_id": -1}, 7])");
    const auto items = NaviPindao::naviPindaoArrWithArr(list);
    EXPECT_EQ(names(items),
        (std::vector<std::string>{"1:热门", "0:无号", "0:字母", "105:摄影课堂", "-1:?", "0:?"}));
    EXPECT_TRUE(NaviPindao::naviPindaoArrWithArr(base::Json("x")).empty());
}

TEST_F(NaviPindaoTest, TheMergeKeepsTheMembersOrderAndChoices)
{
    const NaviPindao::List server{
        item("1", "热门"), item("2", "最新"), item("100", "山间徒步"), item("101", "摄影")};
    // First use: the service's list as it stands, and no delete list.
    merge(server);
    EXPECT_EQ(names(NaviPindao::unarchiverDisplayList()), names(server));
    EXPECT_FALSE(exists(NaviPindao::deleteListFileName()));

    // The member reorders and deletes: a merge of the same list changes nothing.
    NaviPindao::archiveDisplayList({item("101", "摄影"), item("1", "热门"), item("2", "最新")});
    NaviPindao::archiveDeleteList({item("100", "山间徒步")});
    merge(server);
    EXPECT_EQ(names(NaviPindao::unarchiverDisplayList()),
        (std::vector<std::string>{"101:摄影", "1:热门", "2:最新"}));
    EXPECT_EQ(names(NaviPindao::unarchiverDeleteList()), std::vector<std::string>{"100:山间徒步"});

    // The steps share the archives, so each starts from the state the one before left. In the
    // second, 100:山间徒步 is no longer in the service's list and leaves the delete list, while 100:徒步
    // is in neither archive and is appended.
    struct Step {
        const char* what;
        NaviPindao::List server;
        std::vector<std::string> display;
        std::vector<std::string> removed;
    } steps[] = {
        {"a channel dropped", {item("1", "热门"), item("101", "摄影"), item("100", "山间徒步")},
            {"101:摄影", "1:热门"}, {"100:山间徒步"}},
        {"a deleted channel renamed comes back at the end",
            {item("1", "热门"), item("101", "摄影"), item("100", "徒步")}, {"101:摄影", "1:热门", "100:徒步"},
            {}},
        {"a new channel appended",
            {item("1", "热门"), item("101", "摄影"), item("100", "徒步"), item("3", "活动")},
            {"101:摄影", "1:热门", "100:徒步", "3:活动"}, {}},
        {"an empty list empties both", {}, {}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        merge(step.server);
        EXPECT_EQ(names(NaviPindao::unarchiverDisplayList()), step.display);
        EXPECT_EQ(names(NaviPindao::unarchiverDeleteList()), step.removed);
    }
}

TEST_F(NaviPindaoTest, ANewVersionStartsFromTheServiceList)
{
    const NaviPindao::List server{item("1", "热门"), item("2", "最新")};
    merge(server);
    NaviPindao::archiveDisplayList({item("2", "最新")});
    NaviPindao::archiveDeleteList({item("1", "热门")});
    const std::string oldName = NaviPindao::displayListFileName();
    // The file name depends on the bundle version, so the old name has to be taken before this
    // change.
    base::Bundle::main().setInfoValue("CFBundleVersion", "999");
    EXPECT_NE(NaviPindao::displayListFileName(), oldName);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // check.
    EXPECT_EQ(NaviPindao::displayListFileName().rfind("NaviPindaoDisplyList", 0), 0u);
    merge(server);
    EXPECT_EQ(names(NaviPindao::unarchiverDisplayList()), names(server));
    EXPECT_TRUE(NaviPindao::unarchiverDeleteList().empty());
    // The older version's file stays.
    EXPECT_TRUE(exists(oldName));
}

TEST_F(NaviPindaoTest, UnreadableFilesReadAsEmptyAndItemsKeepEveryField)
{
    // The escape ends before the g, which is no hex digit, so the second text is exactly twelve
    // bytes.
    for (const std::string& bytes :
        {std::string(), std::string("VKAR\x01garbage", 12), std::string(4096, '\xff')}) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the list is read.
        std::ofstream(base::documentsFolder() + "/" + NaviPindao::displayListFileName(), std::ios::binary)
            << bytes;
        EXPECT_TRUE(NaviPindao::unarchiverDisplayList().empty());
    }
    NaviPindao withStatus{"7", "状态", "kept"};
    NaviPindao::archiveDeleteList({withStatus, NaviPindao{}});
    const auto back = NaviPindao::unarchiverDeleteList();
    // This has to stop the test on failure, because both entries are indexed below.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].status, std::optional<std::string>("kept"));
    EXPECT_FALSE(back[1].ID.has_value());
    // An item that names no channel goes at the next merge.
    NaviPindao::removeNoExistNaviPindaoWithNaviPindaoArr({withStatus});
    EXPECT_EQ(NaviPindao::unarchiverDeleteList().size(), 1u);
}

} // namespace
