#pragma once

#include "base/Json.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The chat socket's messages: immutable messages with mutable builders over the generated protobuf
// classes (src/messaging/socket/Info.proto). Presence, defaults, unknown fields and writing are the
// runtime's; reading is our own, because the server's peers accept input the runtime refuses (an
// end-group tag or a wire type above 5 ends a message quietly: the keep-alive text parses as an
// empty Group).

namespace google::protobuf::io {
class CodedInputStream;
class CodedOutputStream;
} // namespace google::protobuf::io

namespace velmora::chatwire {
class Group;
class Login;
class MsgInfo;
class GroupUser;
} // namespace velmora::chatwire

enum MsgEnum : int32_t {
    MsgEnumReuqestToConnect = 1,
    MsgEnumCheckToLogin = 2,
    MsgEnumChatOneToOne = 3,
    MsgEnumChatOneToAll = 4,
    MsgEnumChatToFriend = 5,
    MsgEnumPushOneToOne = 6,
    MsgEnumPushOneToAll = 7,
};

enum GroupServerConnectEnum : int32_t {
    GroupServerConnectEnumRequest = 1,
    GroupServerConnectEnumSuccess = 2,
    GroupServerConnectEnumFailure = 3,
};

enum LoginLoinEnum : int32_t {
    LoginLoinEnumRequest = 1,
    LoginLoinEnumSuccess = 2,
    LoginLoinEnumFailure = 3,
};

// The schema declares no extensions, so its registry stays empty; the parse operations take one
// for the callers that pass it.
struct ExtensionRegistry { };

// kept-uncalled: the schema's registry root, for parse calls that take one; the schema has no extensions
class InfoRoot {
public:
    static const ExtensionRegistry& extensionRegistry();
    static void registerAllExtensions(ExtensionRegistry& registry);
};

using ChatInput = google::protobuf::io::CodedInputStream;
using ChatOutput = google::protobuf::io::CodedOutputStream;

// The operations every message shares. A parse answers nullopt where the bytes hold a 0 tag, a
// truncated field or a bad length.
#define VELMORA_CHAT_MESSAGE(Message, Builder)                                                               \
public:                                                                                                      \
    using Proto = velmora::chatwire::Message;                                                                \
    Message();                                                                                               \
    explicit Message(std::shared_ptr<const Proto> message);                                                  \
    static const Message& defaultInstance();                                                                 \
    bool isInitialized() const;                                                                              \
    void writeToCodedOutputStream(ChatOutput& output) const;                                                 \
    /* The encoded bytes: no length prefix, no terminator. */                                                \
    std::string data() const;                                                                                \
    int32_t serializedSize() const;                                                                          \
    static std::optional<Message> parseFromData(std::string_view data);                                      \
    static std::optional<Message> parseFromData(std::string_view data, const ExtensionRegistry&);            \
    static std::optional<Message> parseFromInputStream(std::istream& input);                                 \
    static std::optional<Message> parseFromInputStream(std::istream& input, const ExtensionRegistry&);       \
    static std::optional<Message> parseFromCodedInputStream(ChatInput& input);                               \
    static std::optional<Message> parseFromCodedInputStream(ChatInput& input, const ExtensionRegistry&);     \
    static Builder builder();                                                                                \
    static Builder builderWithPrototype(const Message& prototype);                                           \
    Builder toBuilder() const;                                                                               \
    void writeDescriptionTo(std::string& output, const std::string& indent) const;                           \
    /* The description text with no indent. */                                                               \
    std::string description() const;                                                                         \
    void storeInDictionary(base::Json& dictionary) const;                                                    \
    bool isEqual(const Message& other) const;                                                                \
    bool operator==(const Message& other) const                                                              \
    {                                                                                                        \
        return isEqual(other);                                                                               \
    }                                                                                                        \
    uint32_t hash() const;                                                                                   \
    /* The generated message underneath, for the runtime's own tools. */                                     \
    const Proto& proto() const                                                                               \
    {                                                                                                        \
        return *message_;                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    std::shared_ptr<const Proto> message_;                                                                   \
    mutable int32_t memoizedSerializedSize_ = -1;

// The operations every builder shares. The byte mergers answer false where a parse fails; what was
// read up to there stays merged.
#define VELMORA_CHAT_BUILDER(Message, Builder, result)                                                       \
public:                                                                                                      \
    Builder();                                                                                               \
    ~Builder();                                                                                              \
    Builder(Builder&&) noexcept;                                                                             \
    Builder& operator=(Builder&&) noexcept;                                                                  \
    Builder& clear();                                                                                        \
    Builder clone() const;                                                                                   \
    static const Message& defaultInstance();                                                                 \
    const velmora::chatwire::Message& internalGetResult() const                                              \
    {                                                                                                        \
        return *result;                                                                                      \
    }                                                                                                        \
    /* Answers whether the message is initialized, and builds it either way. */                              \
    Message build();                                                                                         \
    /* Hands the message over and leaves the builder with a new empty one. */                                \
    Message buildPartial();                                                                                  \
    Builder& mergeFrom(const Message& other);                                                                \
    bool mergeFromCodedInputStream(ChatInput& input);                                                        \
    bool mergeFromCodedInputStream(ChatInput& input, const ExtensionRegistry& extensionRegistry);            \
    bool mergeFromData(std::string_view data);                                                               \
                                                                                                             \
private:                                                                                                     \
    std::unique_ptr<velmora::chatwire::Message> result;                                                      \
                                                                                                             \
public:

// Per field: Name (capitalised), name, the generated accessor's name.
#define VELMORA_LOGIN_STRINGS(X)                                                                             \
    X(PhoneUid, phoneUid, phoneuid)                                                                          \
    X(UserName, userName, username)                                                                          \
    X(UserPwd, userPwd, userpwd)                                                                             \
    X(Phone, phone, phone)                                                                                   \
    X(AppKind, appKind, appkind)                                                                             \
    X(SessionId, sessionId, sessionid)                                                                       \
    X(DeviceId, deviceId, deviceid)                                                                          \
    X(DeviceType, deviceType, devicetype)                                                                    \
    X(FeedBackInfo, feedBackInfo, feedbackinfo)

#define VELMORA_MSGINFO_STRINGS(X)                                                                           \
    X(SendUser, sendUser, senduser)                                                                          \
    X(SendToUser, sendToUser, sendtouser)                                                                    \
    X(SendInfo, sendInfo, sendinfo)                                                                          \
    X(MesType, mesType, mestype)                                                                             \
    X(SendTime, sendTime, sendtime)                                                                          \
    X(AppKind, appKind, appkind)                                                                             \
    X(GpsLng, gpsLng, gpslng)                                                                                \
    X(GpsLat, gpsLat, gpslat)                                                                                \
    X(LocAddr, locAddr, locaddr)                                                                             \
    X(DeviceId, deviceId, deviceid)                                                                          \
    X(DeviceType, deviceType, devicetype)

#define VELMORA_GROUPUSER_STRINGS(X)                                                                         \
    X(PhoneUid, phoneUid, phoneuid)                                                                          \
    X(UserName, userName, username)                                                                          \
    X(UserPwd, userPwd, userpwd)                                                                             \
    X(Phone, phone, phone)                                                                                   \
    X(AppKind, appKind, appkind)                                                                             \
    X(SessionId, sessionId, sessionid)                                                                       \
    X(TxId, txId, txid)                                                                                      \
    X(Email, email, email)                                                                                   \
    X(UserRole, userRole, userrole)                                                                          \
    X(DeviceId, deviceId, deviceid)                                                                          \
    X(DeviceType, deviceType, devicetype)

#define VELMORA_CHAT_READ(Name, name, generated)                                                             \
    bool has##Name() const;                                                                                  \
    const std::string& name() const;

#define VELMORA_CHAT_WRITE(Name, name, generated)                                                            \
    VELMORA_CHAT_READ(Name, name, generated)                                                                 \
    Self& set##Name(std::string value);                                                                      \
    Self& clear##Name();

class LoginBuilder;
class MsgInfoBuilder;
class GroupUserBuilder;
class GroupBuilder;

// kept-uncalled: a message of the chat server's schema, whole; the socket reads a Group's kind alone
class Login {
    VELMORA_CHAT_MESSAGE(Login, LoginBuilder)

public:
    VELMORA_LOGIN_STRINGS(VELMORA_CHAT_READ)
    bool hasLoginState() const;
    LoginLoinEnum loginState() const;
};

// kept-uncalled: a builder of the chat server's schema, whole; the socket writes its login as JSON
class LoginBuilder {
    using Self = LoginBuilder;
    VELMORA_CHAT_BUILDER(Login, LoginBuilder, resultLogin)
    VELMORA_LOGIN_STRINGS(VELMORA_CHAT_WRITE)
    bool hasLoginState() const;
    LoginLoinEnum loginState() const;
    // A value outside the enum is kept as an unknown field, as reading keeps it.
    LoginBuilder& setLoginState(LoginLoinEnum value);
    LoginBuilder& clearLoginState();
};

// kept-uncalled: a message of the chat server's schema, whole; the socket reads a Group's kind alone
class MsgInfo {
    VELMORA_CHAT_MESSAGE(MsgInfo, MsgInfoBuilder)

public:
    VELMORA_MSGINFO_STRINGS(VELMORA_CHAT_READ)
};

// kept-uncalled: a builder of the chat server's schema, whole; the socket writes its login as JSON
class MsgInfoBuilder {
    using Self = MsgInfoBuilder;
    VELMORA_CHAT_BUILDER(MsgInfo, MsgInfoBuilder, resultMsgInfo)
    VELMORA_MSGINFO_STRINGS(VELMORA_CHAT_WRITE)
};

// kept-uncalled: a message of the chat server's schema, whole; the socket reads a Group's kind alone
class GroupUser {
    VELMORA_CHAT_MESSAGE(GroupUser, GroupUserBuilder)

public:
    VELMORA_GROUPUSER_STRINGS(VELMORA_CHAT_READ)
};

// kept-uncalled: a builder of the chat server's schema, whole; the socket writes its login as JSON
class GroupUserBuilder {
    using Self = GroupUserBuilder;
    VELMORA_CHAT_BUILDER(GroupUser, GroupUserBuilder, resultUser)
    VELMORA_GROUPUSER_STRINGS(VELMORA_CHAT_WRITE)
};

// kept-uncalled: the chat server's message, whole; the socket reads only the kind of what it is sent
class Group {
    VELMORA_CHAT_MESSAGE(Group, GroupBuilder)

public:
    bool hasMsgEnum() const;
    MsgEnum msgEnum() const;
    bool hasLogin() const;
    Login login() const;
    bool hasMsgInfo() const;
    MsgInfo msgInfo() const;
    bool hasServerConnectEnum() const;
    GroupServerConnectEnum serverConnectEnum() const;
    // Empty when there is none.
    std::vector<GroupUser> userList() const;
    GroupUser userListAtIndex(size_t index) const;
};

// kept-uncalled: a builder of the chat server's schema, whole; the socket writes its login as JSON
class GroupBuilder {
    VELMORA_CHAT_BUILDER(Group, GroupBuilder, resultGroup)
    bool hasMsgEnum() const;
    MsgEnum msgEnum() const;
    // A value outside the enum is kept as an unknown field, as reading keeps it.
    GroupBuilder& setMsgEnum(MsgEnum value);
    GroupBuilder& clearMsgEnum();
    bool hasLogin() const;
    Login login() const;
    GroupBuilder& setLogin(const Login& value);
    GroupBuilder& setLoginBuilder(LoginBuilder& builder);
    GroupBuilder& mergeLogin(const Login& value);
    GroupBuilder& clearLogin();
    bool hasMsgInfo() const;
    MsgInfo msgInfo() const;
    GroupBuilder& setMsgInfo(const MsgInfo& value);
    GroupBuilder& setMsgInfoBuilder(MsgInfoBuilder& builder);
    GroupBuilder& mergeMsgInfo(const MsgInfo& value);
    GroupBuilder& clearMsgInfo();
    bool hasServerConnectEnum() const;
    GroupServerConnectEnum serverConnectEnum() const;
    // A value outside the enum is kept as an unknown field, as reading keeps it.
    GroupBuilder& setServerConnectEnum(GroupServerConnectEnum value);
    GroupBuilder& clearServerConnectEnum();
    std::vector<GroupUser> userList() const;
    GroupUser userListAtIndex(size_t index) const;
    GroupBuilder& addUserList(const GroupUser& value);
    GroupBuilder& setUserListArray(const std::vector<GroupUser>& values);
    GroupBuilder& clearUserList();
};

#undef VELMORA_CHAT_READ
#undef VELMORA_CHAT_WRITE
