#include "messaging/public/Info.h"

#include "Info.pb.h"
#include "messaging/socket/InfoWire.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A varint-encoded tag or value.
std::string varint(uint64_t value)
{
    std::string bytes;
    while (value >= 0x80) {
        bytes += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    return bytes + static_cast<char>(value);
}

std::string field(int number, const std::string& bytes)
{
    return varint(static_cast<uint64_t>(number) << 3 | 2) + varint(bytes.size()) + bytes;
}

std::string enumField(int number, uint64_t value)
{
    return varint(static_cast<uint64_t>(number) << 3) + varint(value);
}

Login fullLogin(const std::string& session = "s-1")
{
    return Login::builder()
        .setPhoneUid("30001")
        .setUserName("林间")
        .setUserPwd("")
        .setPhone("13800000000")
        .setAppKind("tolvex_velmora")
        .setSessionId(session)
        .setDeviceId("D-1")
        .setDeviceType("iOS")
        .setLoginState(LoginLoinEnumRequest)
        .setFeedBackInfo("")
        .build();
}

GroupUser user(const std::string& uid)
{
    GroupUserBuilder builder;
    builder.setPhoneUid(uid).setUserName("u" + uid).setUserPwd("").setPhone("").setAppKind("k");
    builder.setSessionId("").setTxId("7").setEmail("").setUserRole("1").setDeviceId("d").setDeviceType("iOS");
    return builder.build();
}

TEST(InfoTest, EmptyBytesAndTheKeepAliveTextParseIntoAnEmptyGroup)
{
    for (const std::string& bytes : {""s, "longConnect"s}) {
        SCOPED_TRACE(bytes);
        auto group = Group::parseFromData(bytes);
        ASSERT_TRUE(group);
        EXPECT_FALSE(group->hasMsgEnum());
        EXPECT_EQ(group->msgEnum(), MsgEnumReuqestToConnect);
        EXPECT_FALSE(group->hasLogin());
        EXPECT_EQ(&group->login().proto(), &Login::defaultInstance().proto());
        EXPECT_EQ(group->serverConnectEnum(), GroupServerConnectEnumRequest);
        EXPECT_TRUE(group->userList().empty());
        EXPECT_FALSE(group->isInitialized());
        EXPECT_EQ(group->data(), "");
        EXPECT_EQ(group->serializedSize(), 0);
        EXPECT_EQ(group->description(), "");
    }
}

TEST(InfoTest, AnEnumValueOutsideTheEnumIsKeptUnknownAndWrittenAfterTheKnownFields)
{
    const std::string bytes = enumField(1, 9) + enumField(4, 2);
    auto group = Group::parseFromData(bytes);
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->hasMsgEnum());
    EXPECT_EQ(group->msgEnum(), MsgEnumReuqestToConnect);
    EXPECT_EQ(group->serverConnectEnum(), GroupServerConnectEnumSuccess);
    EXPECT_EQ(group->data(), enumField(4, 2) + enumField(1, 9));
    EXPECT_EQ(group->description(), "serverConnectEnum: GroupServerConnectEnumSuccess\n1: 9\n");

    // The builder keeps an out-of-range value the same way.
    auto built = Group::builder().setMsgEnum(static_cast<MsgEnum>(9)).build();
    EXPECT_FALSE(built.hasMsgEnum());
    EXPECT_EQ(built.data(), enumField(1, 9));
}

TEST(InfoTest, TwoLoginEntriesMerge)
{
    const std::string first = field(1, "30001") + field(2, "old name");
    const std::string second = field(2, "new name") + enumField(9, 2);
    auto group = Group::parseFromData(field(2, first) + field(2, second));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->login().phoneUid(), "30001");
    EXPECT_EQ(group->login().userName(), "new name");
    EXPECT_EQ(group->login().loginState(), LoginLoinEnumSuccess);
    EXPECT_FALSE(group->login().hasPhone());

    // Merging messages alike.
    auto merged = Group::builder()
                      .mergeLogin(Login::builder().setPhoneUid("30001").setUserName("old").build())
                      .mergeLogin(Login::builder().setUserName("new").build())
                      .build();
    EXPECT_EQ(merged.login().phoneUid(), "30001");
    EXPECT_EQ(merged.login().userName(), "new");
}

TEST(InfoTest, UsersWriteOneEntryEachInOrderAndReadBack)
{
    auto group = Group::builder()
                     .setMsgEnum(MsgEnumPushOneToOne)
                     .setLogin(fullLogin())
                     .setMsgInfo(MsgInfo::builder().setSendInfo("你好").build())
                     .setServerConnectEnum(GroupServerConnectEnumSuccess)
                     .addUserList(user("1"))
                     .addUserList(user("2"))
                     .build();
    const std::string bytes = group.data();
    const std::string users = field(5, user("1").data()) + field(5, user("2").data());
    ASSERT_GE(bytes.size(), users.size());
    EXPECT_EQ(bytes.substr(bytes.size() - users.size()), users);
    EXPECT_EQ(group.serializedSize(), static_cast<int32_t>(bytes.size()));

    auto back = Group::parseFromData(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->userList().size(), 2u);
    EXPECT_EQ(back->userListAtIndex(0).phoneUid(), "1");
    EXPECT_EQ(back->userListAtIndex(1).phoneUid(), "2");
    EXPECT_TRUE(back->isEqual(group));
    EXPECT_EQ(back->hash(), group.hash());
    EXPECT_FALSE(back->isInitialized()); // msgInfo lacks ten of its fields
}

TEST(InfoTest, InitializedNeedsEveryRequiredFieldDownTheTree)
{
    MsgInfoBuilder info;
    info.setSendUser("").setSendToUser("").setSendInfo("").setMesType("").setSendTime("").setAppKind("");
    info.setGpsLng("").setGpsLat("").setLocAddr("").setDeviceId("").setDeviceType("");
    GroupBuilder builder;
    builder.setMsgEnum(MsgEnumCheckToLogin)
        .setMsgInfoBuilder(info)
        .setServerConnectEnum(GroupServerConnectEnumRequest);
    builder.setLogin(fullLogin());
    EXPECT_TRUE(builder.clone().build().isInitialized());

    auto noFeedBack = fullLogin().toBuilder().clearFeedBackInfo().build();
    EXPECT_FALSE(builder.clone().setLogin(noFeedBack).build().isInitialized());
    EXPECT_FALSE(
        builder.clone().addUserList(GroupUser::builder().setPhoneUid("1").build()).build().isInitialized());
    EXPECT_TRUE(builder.clone().addUserList(user("1")).build().isInitialized());
}

TEST(InfoTest, ReadingRules)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool parses;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"a 0 tag", enumField(1, 6) + "\0"s, false, ""},
        {"a truncated string",
            "\x0a\x05"
            "ab"s,
            false, ""},
        {"a truncated varint", "\x08\x80"s, false, ""},
        {"a length past the end", field(2, field(1, "x")).substr(0, 4), false, ""},
        {"a nested length past its envelope", "\x12\x10\x0a\x01x"s, false, ""},
        // Only the tag value 0 fails: field number 0 with another wire type is a field nobody knows.
        {"field number 0, length-delimited", "\x02\x01"s + "A", true, "0: <41>\n"},
        {"field number 0 of every other wire type",
            "\x01"s + std::string(8, 'a') + "\x05" + std::string(4, 'b') + "\x03\x08\x01\x04", true,
            "0: 1650614882\n0: 7016996765293437281\n0 {\n  1: 1\n}\n"},
        {"field number 0 inside a group and a nested message",
            "\x5b\x02\x01x\x5c"s + field(2, "\x02\x01y"s) + enumField(1, 6), true,
            "msgEnum: MsgEnumPushOneToOne\nlogin {\n  0: <79>\n}\n11 {\n  0: <78>\n}\n"},
        {"an end-group tag of number 0 ends quietly", enumField(1, 6) + "\x04" + enumField(4, 2), true,
            "msgEnum: MsgEnumPushOneToOne\n"},
        {"a 0 tag inside a group", "\x5b\x00\x5c"s, false, ""},
        {"a 0 tag inside a nested message", field(2, "\x00"s), false, ""},
        {"a group of number 0 with a mismatched end", "\x03\x08\x01\x0c"s, false, ""},
        {"a truncated field of number 0", "\x02\x05"s + "ab", false, ""},
        {"wire type 6 ends quietly", enumField(1, 6) + "\x0e\xff\xff"s, true,
            "msgEnum: MsgEnumPushOneToOne\n"},
        {"wire type 7 ends quietly", enumField(1, 3) + "\x0f"s, true, "msgEnum: MsgEnumChatOneToOne\n"},
        {"an end-group tag ends quietly", enumField(1, 6) + "\x0c" + enumField(4, 2), true,
            "msgEnum: MsgEnumPushOneToOne\n"},
        {"an end-group tag ends a nested message too early", field(2, field(1, "x") + "\x0c"), false, ""},
        {"wire type 6 inside a user", field(5, "\x0e"s), false, ""},
        {"a group with a mismatched end", "\x1b\x08\x01\x24"s, false, ""},
        {"a second string replaces the first", field(3, field(3, "a") + field(3, "b")), true,
            "msgInfo {\n  sendInfo: b\n}\n"},
        {"unknown fields of every kind",
            "\x30\x05\x39"s + std::string(8, 'a') + "\x45" + std::string(4, 'b') + field(7, "z")
                + "\x5b\x08\x02\x5c",
            true, "6: 5\n7: 7016996765293437281\n7: <7a>\n8: 1650614882\n11 {\n  1: 2\n}\n"},
        {"a known number with another wire type", "\x0a\x01x"s, true, "1: <78>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto group = Group::parseFromData(c.bytes);
        ASSERT_EQ(group.has_value(), c.parses);
        GroupBuilder builder;
        EXPECT_EQ(builder.mergeFromData(c.bytes), c.parses);
        if (!c.parses)
            continue;
        EXPECT_EQ(group->description(), c.description);
        // Written and read again: the same message.
        auto again = Group::parseFromData(group->data());
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isEqual(*group));
    }
}

// Where the runtime's own parser accepts bytes, ours reads the same message from them.
TEST(InfoTest, OurReadingAgreesWithTheRuntimeWhereItAccepts)
{
    const Group full = Group::builder()
                           .setMsgEnum(MsgEnumChatOneToOne)
                           .setLogin(fullLogin())
                           .setMsgInfo(MsgInfo::builder().setSendInfo("hi").setGpsLat("39.9").build())
                           .addUserList(user("9"))
                           .build();
    const std::vector<std::string> inputs = {
        full.data(),
        full.data() + full.data(),
        enumField(1, 9) + enumField(1, uint64_t{1} << 40 | 3) + enumField(4, 0),
        field(2, field(1, "a") + "\x50\x07" + field(10, "f")) + field(2, field(2, "b")),
        "\x33\x08\x01\x1b\x10\x02\x1c\x34"s + field(5, "") + field(5, field(12, "x")),
    };
    for (const std::string& bytes : inputs) {
        velmora::chatwire::Group runtime;
        ASSERT_TRUE(runtime.ParsePartialFromString(bytes));
        velmora::chatwire::Group ours;
        ASSERT_TRUE(infowire::merge(bytes, ours));
        EXPECT_EQ(ours.SerializePartialAsString(), runtime.SerializePartialAsString());
        EXPECT_EQ(ours.DebugString(), runtime.DebugString());
    }
}

TEST(InfoTest, EqualityHashDescriptionAndDictionary)
{
    const std::string unknown = enumField(1, 9) + field(20, "\x01\xff"s);
    auto group = Group::parseFromData(
        Group::builder()
            .setMsgEnum(MsgEnumChatToFriend)
            .setLogin(Login::builder().setUserName("林间").setLoginState(LoginLoinEnumFailure).build())
            .addUserList(GroupUser::builder().setPhoneUid("1").build())
            .addUserList(GroupUser::builder().setPhoneUid("2").setEmail("a@b").build())
            .build()
            .data()
        + unknown);
    ASSERT_TRUE(group);

    EXPECT_EQ(group->description(),
        "msgEnum: MsgEnumChatToFriend\n"
        "login {\n"
        "  userName: 林间\n"
        "  loginState: LoginLoinEnumFailure\n"
        "}\n"
        "userList {\n"
        "  phoneUid: 1\n"
        "}\n"
        "userList {\n"
        "  phoneUid: 2\n"
        "  email: a@b\n"
        "}\n"
        "1: 9\n"
        "20: <01ff>\n");
    std::string indented;
    group->login().writeDescriptionTo(indented, "> ");
    EXPECT_EQ(indented, "> userName: 林间\n> loginState: LoginLoinEnumFailure\n");

    base::Json dictionary = base::Json::object();
    group->storeInDictionary(dictionary);
    EXPECT_EQ(dictionary, base::Json::parse(R"({"msgEnum": 5, "login": {"userName": "林间", "loginState": 3},
            "userList": [{"phoneUid": "1"}, {"phoneUid": "2", "email": "a@b"}],
            "1": [9], "20": ["<01ff>"]})"));

    // Equal: the same fields and unknown fields, whatever order the unknown ones came in.
    auto reordered = Group::parseFromData(group->builder().mergeFrom(*group).build().data());
    ASSERT_TRUE(reordered);
    EXPECT_TRUE(reordered->isEqual(*group));
    EXPECT_EQ(reordered->hash(), group->hash());
    std::string swapped = group->data();
    swapped = swapped.substr(0, swapped.size() - unknown.size()) + field(20, "\x01\xff"s) + enumField(1, 9);
    EXPECT_TRUE(Group::parseFromData(swapped)->isEqual(*group));
    EXPECT_EQ(Group::parseFromData(swapped)->hash(), group->hash());

    struct Change {
        const char* what;
        Group other;
    };
    const std::vector<Change> changes = {
        {"an unknown field less", *Group::parseFromData(group->data().substr(0, group->data().size() - 5))},
        {"a user less", group->toBuilder().setUserListArray({group->userListAtIndex(0)}).build()},
        {"users swapped",
            group->toBuilder()
                .setUserListArray({group->userListAtIndex(1), group->userListAtIndex(0)})
                .build()},
        {"msgInfo present but empty", group->toBuilder().setMsgInfo(MsgInfo::defaultInstance()).build()},
        {"another name", group->toBuilder().mergeLogin(Login::builder().setUserName("x").build()).build()},
        {"a kind absent", group->toBuilder().clearMsgEnum().build()},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        EXPECT_FALSE(change.other.isEqual(*group));
        EXPECT_NE(change.other.hash(), group->hash());
    }
    EXPECT_TRUE(Group().isEqual(Group::defaultInstance()));
    EXPECT_EQ(Group().hash(), 7u * 31u + 7u);
}

TEST(InfoTest, BuildersHandTheirMessageOverAndStartAgain)
{
    LoginBuilder builder;
    builder.setPhoneUid("1");
    LoginBuilder copy = builder.clone();
    Login built = builder.build();
    EXPECT_EQ(built.phoneUid(), "1");
    EXPECT_FALSE(builder.hasPhoneUid());
    EXPECT_EQ(copy.phoneUid(), "1");
    EXPECT_EQ(builder.setPhoneUid("2").clear().phoneUid(), "");
    EXPECT_EQ(Login::builderWithPrototype(built).setUserName("n").build().phoneUid(), "1");
    EXPECT_EQ(built.userName(), "");
    EXPECT_EQ(GroupBuilder().clearLogin().login().proto().ByteSizeLong(), 0u);

    std::istringstream stream(fullLogin().data());
    auto read = Login::parseFromInputStream(stream, InfoRoot::extensionRegistry());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(fullLogin()));
    EXPECT_TRUE(read->isInitialized());
}

} // namespace
