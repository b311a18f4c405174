/*
 * Gives Login, MsgInfo, GroupUser and Group a read-only face over generated protobuf messages,
 * each with a builder that fills one. A message holds a shared pointer to a const proto, so its
 * copies and the nested parts taken from a Group share memory, while a builder works on a proto of
 * its own and hands it over when it builds. Bytes from streams and coded inputs are drained into a
 * string and then take the same path through parseFromData or mergeFromData. Macros write the
 * shared methods and the string accessors; the enum, nested and repeated fields are written out by
 * hand.
 */
#include "messaging/public/Info.h"

#include "Info.pb.h"
#include "messaging/socket/InfoWire.h"

#include <google/protobuf/io/coded_stream.h>
#include <iterator>

namespace cw = velmora::chatwire;

// Returns the same registry to each caller by reference, valid for the rest of the process. The
// parse overloads that accept a registry ignore it and forward to the plain ones, so passing this
// one gives the same result as passing none.
const ExtensionRegistry& InfoRoot::extensionRegistry()
{
    // A function-local static is built on the first call, and the language makes threads that
    // arrive together wait for that one construction. The lambda lets the registry be filled
    // before it becomes const.
    static const ExtensionRegistry registry = [] {
        ExtensionRegistry made;
        registerAllExtensions(made);
        return made;
    }();
    return registry;
}

// Adds nothing, because these messages have no extensions to register; the parameter is left
// unnamed for that reason. The registry made above therefore stays as its constructor left it.
void InfoRoot::registerAllExtensions(ExtensionRegistry&)
{
}

namespace {

// The rest of a coded input, up to its limit or end.
std::string drain(ChatInput& input)
{
    // The whole input is gathered into one string because parseFromData may need the bytes twice:
    // once for the runtime's parser and, if that refuses them, again from the start for
    // infowire::merge. A coded stream could not be rewound for the second pass.
    std::string bytes;
    const void* data = nullptr;
    int size = 0;
    // GetDirectBufferPointer shows the next stretch of the buffer without consuming it and returns
    // false once the input or its current limit is used up. An input already at its end gives an
    // empty string, which parses as a message with no fields set.
    while (input.GetDirectBufferPointer(&data, &size) && size > 0) {
        bytes.append(static_cast<const char*>(data), static_cast<size_t>(size));
        // Moves past the stretch just copied. Without this the next turn would be given the same
        // bytes again and the loop would not end.
        input.Skip(size);
    }
    return bytes;
}

// Reads to the end of the stream, so two messages written one after the other in a stream are
// taken as one run of bytes and merged. A caller that needs several messages has to split them
// first.
std::string drain(std::istream& input)
{
    // istreambuf_iterator reads raw characters; the formatted istream_iterator would skip
    // whitespace, and bytes such as 0x20 or 0x0A are ordinary data in a protobuf message.
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// The runtime's defaults live as long as the process: a message that shares one owns nothing.
template <class Proto> std::shared_ptr<const Proto> unowned(const Proto& proto)
{
    // The aliasing constructor pairs an empty owner with a real address: get() is not null, but
    // there is no reference count and nothing is deleted when the last copy goes. Use it just for
    // objects that outlive all handles, since it does not extend the life of what it points at.
    return std::shared_ptr<const Proto>(std::shared_ptr<const Proto>(), &proto);
}

} // namespace

// What every message and its builder share. `parseFromData` tries the runtime's parser first, which
// is faster and agrees with ours wherever it accepts the bytes.
#define VELMORA_CHAT_MESSAGE_IMPL(Message, Builder, result)                                                  \
    Message::Message()                                                                                       \
        : message_(unowned(Proto::default_instance()))                                                       \
    {                                                                                                        \
    }                                                                                                        \
    Message::Message(std::shared_ptr<const Proto> message)                                                   \
        : message_(message ? std::move(message) : unowned(Proto::default_instance()))                        \
    {                                                                                                        \
    }                                                                                                        \
    const Message& Message::defaultInstance()                                                                \
    {                                                                                                        \
        static const Message instance;                                                                       \
        return instance;                                                                                     \
    }                                                                                                        \
    bool Message::isInitialized() const                                                                      \
    {                                                                                                        \
        return message_->IsInitialized();                                                                    \
    }                                                                                                        \
    void Message::writeToCodedOutputStream(ChatOutput& output) const                                         \
    {                                                                                                        \
        serializedSize();                                                                                    \
        message_->SerializeWithCachedSizes(&output);                                                         \
    }                                                                                                        \
    std::string Message::data() const                                                                        \
    {                                                                                                        \
        return message_->SerializePartialAsString();                                                         \
    }                                                                                                        \
    int32_t Message::serializedSize() const                                                                  \
    {                                                                                                        \
        if (memoizedSerializedSize_ < 0)                                                                     \
            memoizedSerializedSize_ = static_cast<int32_t>(message_->ByteSizeLong());                        \
        return memoizedSerializedSize_;                                                                      \
    }                                                                                                        \
    std::optional<Message> Message::parseFromData(std::string_view data)                                     \
    {                                                                                                        \
        auto parsed = std::make_shared<Proto>();                                                             \
        if (!parsed->ParsePartialFromArray(data.data(), static_cast<int>(data.size()))) {                    \
            parsed->Clear();                                                                                 \
            if (!infowire::merge(data, *parsed))                                                             \
                return std::nullopt;                                                                         \
        }                                                                                                    \
        return Message(std::move(parsed));                                                                   \
    }                                                                                                        \
    std::optional<Message> Message::parseFromData(std::string_view data, const ExtensionRegistry&)           \
    {                                                                                                        \
        return parseFromData(data);                                                                          \
    }                                                                                                        \
    std::optional<Message> Message::parseFromInputStream(std::istream& input)                                \
    {                                                                                                        \
        return parseFromData(drain(input));                                                                  \
    }                                                                                                        \
    std::optional<Message> Message::parseFromInputStream(std::istream& input, const ExtensionRegistry&)      \
    {                                                                                                        \
        return parseFromData(drain(input));                                                                  \
    }                                                                                                        \
    std::optional<Message> Message::parseFromCodedInputStream(ChatInput& input)                              \
    {                                                                                                        \
        return parseFromData(drain(input));                                                                  \
    }                                                                                                        \
    std::optional<Message> Message::parseFromCodedInputStream(ChatInput& input, const ExtensionRegistry&)    \
    {                                                                                                        \
        return parseFromData(drain(input));                                                                  \
    }                                                                                                        \
    Builder Message::builder()                                                                               \
    {                                                                                                        \
        return Builder();                                                                                    \
    }                                                                                                        \
    Builder Message::builderWithPrototype(const Message& prototype)                                          \
    {                                                                                                        \
        Builder made;                                                                                        \
        made.mergeFrom(prototype);                                                                           \
        return made;                                                                                         \
    }                                                                                                        \
    Builder Message::toBuilder() const                                                                       \
    {                                                                                                        \
        return builderWithPrototype(*this);                                                                  \
    }                                                                                                        \
    void Message::writeDescriptionTo(std::string& output, const std::string& indent) const                   \
    {                                                                                                        \
        infowire::describe(*message_, output, indent);                                                       \
    }                                                                                                        \
    std::string Message::description() const                                                                 \
    {                                                                                                        \
        std::string text;                                                                                    \
        writeDescriptionTo(text, "");                                                                        \
        return text;                                                                                         \
    }                                                                                                        \
    void Message::storeInDictionary(base::Json& dictionary) const                                            \
    {                                                                                                        \
        infowire::store(*message_, dictionary);                                                              \
    }                                                                                                        \
    bool Message::isEqual(const Message& other) const                                                        \
    {                                                                                                        \
        return message_ == other.message_ || infowire::equal(*message_, *other.message_);                    \
    }                                                                                                        \
    uint32_t Message::hash() const                                                                           \
    {                                                                                                        \
        return infowire::hash(*message_);                                                                    \
    }                                                                                                        \
                                                                                                             \
    Builder::Builder()                                                                                       \
        : result(std::make_unique<Message::Proto>())                                                         \
    {                                                                                                        \
    }                                                                                                        \
    Builder::~Builder() = default;                                                                           \
    Builder::Builder(Builder&&) noexcept = default;                                                          \
    Builder& Builder::operator=(Builder&&) noexcept = default;                                               \
    Builder& Builder::clear()                                                                                \
    {                                                                                                        \
        result = std::make_unique<Message::Proto>();                                                         \
        return *this;                                                                                        \
    }                                                                                                        \
    Builder Builder::clone() const                                                                           \
    {                                                                                                        \
        Builder copy;                                                                                        \
        copy.result->CopyFrom(*result);                                                                      \
        return copy;                                                                                         \
    }                                                                                                        \
    const Message& Builder::defaultInstance()                                                                \
    {                                                                                                        \
        return Message::defaultInstance();                                                                   \
    }                                                                                                        \
    Message Builder::build()                                                                                 \
    {                                                                                                        \
        [[maybe_unused]] bool initialized = result->IsInitialized();                                         \
        return buildPartial();                                                                               \
    }                                                                                                        \
    Message Builder::buildPartial()                                                                          \
    {                                                                                                        \
        std::shared_ptr<const Message::Proto> built = std::move(result);                                     \
        result = std::make_unique<Message::Proto>();                                                         \
        return Message(std::move(built));                                                                    \
    }                                                                                                        \
    Builder& Builder::mergeFrom(const Message& other)                                                        \
    {                                                                                                        \
        if (&other.proto() != &Message::Proto::default_instance())                                           \
            result->MergeFrom(other.proto());                                                                \
        return *this;                                                                                        \
    }                                                                                                        \
    bool Builder::mergeFromCodedInputStream(ChatInput& input)                                                \
    {                                                                                                        \
        return mergeFromData(drain(input));                                                                  \
    }                                                                                                        \
    bool Builder::mergeFromCodedInputStream(ChatInput& input, const ExtensionRegistry&)                      \
    {                                                                                                        \
        return mergeFromData(drain(input));                                                                  \
    }                                                                                                        \
    bool Builder::mergeFromData(std::string_view data)                                                       \
    {                                                                                                        \
        return infowire::merge(data, *result);                                                               \
    }

// Writes the two read methods of one string field. Name is pasted after "has", name is the getter
// itself, and generated is the protobuf accessor, which the protobuf compiler spells in lower
// case; Title, title and title would give hasTitle() and title(). The getter returns a reference
// into the shared proto, so it is good just as long as some handle keeps that proto alive. An
// unset field reads as its default, and the has method tells that apart from a field set to the
// same text.
#define VELMORA_CHAT_READ_IMPL(Message, Name, name, generated)                                               \
    bool Message::has##Name() const                                                                          \
    {                                                                                                        \
        return message_->has_##generated();                                                                  \
    }                                                                                                        \
    const std::string& Message::name() const                                                                 \
    {                                                                                                        \
        return message_->generated();                                                                        \
    }

// Writes the four methods of one string field on a builder, working on the unfinished proto that
// result points to. Setting an empty string still marks the field as present; clearing is what
// removes it. The setter takes its value by copy and moves it in, so a caller that passes a
// temporary pays for no second copy. Do not keep the getter's reference across a later set, clear
// or build, since each of these can change or hand over the string behind it.
#define VELMORA_CHAT_WRITE_IMPL(Builder, result, Name, name, generated)                                      \
    bool Builder::has##Name() const                                                                          \
    {                                                                                                        \
        return result->has_##generated();                                                                    \
    }                                                                                                        \
    const std::string& Builder::name() const                                                                 \
    {                                                                                                        \
        return result->generated();                                                                          \
    }                                                                                                        \
    Builder& Builder::set##Name(std::string value)                                                           \
    {                                                                                                        \
        result->set_##generated(std::move(value));                                                           \
        return *this;                                                                                        \
    }                                                                                                        \
    Builder& Builder::clear##Name()                                                                          \
    {                                                                                                        \
        result->clear_##generated();                                                                         \
        return *this;                                                                                        \
    }

// The third argument names the pointer in which a builder keeps its unfinished proto, and the
// hand-written methods below use the same names. build() and buildPartial() move that proto into
// the returned message and put a new empty one in its place, so the builder can be used again but
// starts from nothing. That hand-over is also what keeps a built message from changing when its
// builder does. A builder that was itself moved from holds no proto, and needs clear() or an
// assignment before other use.
VELMORA_CHAT_MESSAGE_IMPL(Login, LoginBuilder, resultLogin)
VELMORA_CHAT_MESSAGE_IMPL(MsgInfo, MsgInfoBuilder, resultMsgInfo)
VELMORA_CHAT_MESSAGE_IMPL(GroupUser, GroupUserBuilder, resultUser)
VELMORA_CHAT_MESSAGE_IMPL(Group, GroupBuilder, resultGroup)

#define VELMORA_LOGIN_READ(Name, name, generated) VELMORA_CHAT_READ_IMPL(Login, Name, name, generated)
#define VELMORA_LOGIN_WRITE(Name, name, generated)                                                           \
    VELMORA_CHAT_WRITE_IMPL(LoginBuilder, resultLogin, Name, name, generated)
#define VELMORA_MSGINFO_READ(Name, name, generated) VELMORA_CHAT_READ_IMPL(MsgInfo, Name, name, generated)
#define VELMORA_MSGINFO_WRITE(Name, name, generated)                                                         \
    VELMORA_CHAT_WRITE_IMPL(MsgInfoBuilder, resultMsgInfo, Name, name, generated)
#define VELMORA_GROUPUSER_READ(Name, name, generated) VELMORA_CHAT_READ_IMPL(GroupUser, Name, name, generated)
#define VELMORA_GROUPUSER_WRITE(Name, name, generated)                                                       \
    VELMORA_CHAT_WRITE_IMPL(GroupUserBuilder, resultUser, Name, name, generated)

VELMORA_LOGIN_STRINGS(VELMORA_LOGIN_READ)
VELMORA_LOGIN_STRINGS(VELMORA_LOGIN_WRITE)
VELMORA_MSGINFO_STRINGS(VELMORA_MSGINFO_READ)
VELMORA_MSGINFO_STRINGS(VELMORA_MSGINFO_WRITE)
VELMORA_GROUPUSER_STRINGS(VELMORA_GROUPUSER_READ)
VELMORA_GROUPUSER_STRINGS(VELMORA_GROUPUSER_WRITE)

namespace {

// Where reading would put a value outside the enum: an unknown varint under the field's number.
template <class Proto, class Enum>
void setEnum(Proto& proto, int number, int32_t value, bool (*valid)(int), void (Proto::*set)(Enum))
{
    // A known value goes through the generated setter. An unknown one is kept as a raw varint, so
    // it is still written out when the message is serialized, though the has method does not turn
    // true for it and a value set earlier stays. The cast goes through int64_t to extend the sign:
    // -1 becomes 18446744073709551615, the ten-byte form protobuf uses for a negative enum, where
    // a direct step through uint32_t would give 4294967295.
    if (valid(value))
        (proto.*set)(static_cast<Enum>(value));
    else
        proto.mutable_unknown_fields()->AddVarint(number, static_cast<uint64_t>(static_cast<int64_t>(value)));
}

} // namespace

// Tells a state that was set from one that is merely reading as the default. A number outside the
// enum counts as not set, because it sits among the unknown fields.
bool Login::hasLoginState() const
{
    return message_->has_loginstate();
}

LoginLoinEnum Login::loginState() const
{
    // The cast carries the number over unchanged, so LoginLoinEnum here and the generated enum
    // must give the same number to the same state. With the field unset, the generated getter
    // returns its default.
    return static_cast<LoginLoinEnum>(message_->loginstate());
}

bool LoginBuilder::hasLoginState() const
{
    // Looks at the proto being filled, so the answer follows each set and clear, and is false
    // again right after a build.
    return resultLogin->has_loginstate();
}

LoginLoinEnum LoginBuilder::loginState() const
{
    // Same cast by number as in the message's getter, but on the unfinished proto.
    return static_cast<LoginLoinEnum>(resultLogin->loginstate());
}

LoginBuilder& LoginBuilder::setLoginState(LoginLoinEnum value)
{
    // 9 is the field's number and is used when the value is not a known one: it is the key the
    // unknown varint is stored under. It has to match the schema, or a reader that does know the
    // value would look for it under another field.
    setEnum(*resultLogin, 9, value, &cw::LoginLoinEnum_IsValid, &cw::Login::set_loginstate);
    return *this;
}

LoginBuilder& LoginBuilder::clearLoginState()
{
    // Removes the presence and puts the default back. A varint that setEnum stored among the
    // unknown fields is not touched by this; clear() on the builder drops it, as it starts a new
    // proto.
    resultLogin->clear_loginstate();
    return *this;
}

bool Group::hasMsgEnum() const
{
    // False also when the sender used a number this enum does not have, so a caller should check
    // this before acting on msgEnum(), whose default looks like a real choice.
    return message_->has_msgenum();
}

MsgEnum Group::msgEnum() const
{
    // Relies on MsgEnum and the generated enum agreeing number for number.
    return static_cast<MsgEnum>(message_->msgenum());
}

bool Group::hasLogin() const
{
    // Presence of the nested message, not of its contents: a Login with no fields set still counts
    // once it has been put in.
    return message_->has_login();
}

// The nested messages share the envelope's ownership: no copy.
Login Group::login() const
{
    // The new pointer aims at the nested proto but counts as an owner of the whole Group, so a
    // Login kept for long also keeps the rest of the envelope in memory. If no login was set,
    // protobuf returns its static default instance, so the pointer is not null and all fields read
    // as unset.
    return Login(std::shared_ptr<const cw::Login>(message_, &message_->login()));
}

bool Group::hasMsgInfo() const
{
    // Ask this first where a missing part matters, because msgInfo() returns a usable empty
    // message in that case.
    return message_->has_msginfo();
}

MsgInfo Group::msgInfo() const
{
    // Shares ownership of the envelope in the same way as login(), so the result stays valid after
    // the Group it came from is destroyed.
    return MsgInfo(std::shared_ptr<const cw::MsgInfo>(message_, &message_->msginfo()));
}

bool Group::hasServerConnectEnum() const
{
    // Separates a number that was sent and known from the default that serverConnectEnum() returns
    // otherwise.
    return message_->has_serverconnectenum();
}

GroupServerConnectEnum Group::serverConnectEnum() const
{
    // Another cast by number, so a value added to one of the two enums has to be added to the
    // other with the same number.
    return static_cast<GroupServerConnectEnum>(message_->serverconnectenum());
}

// Gives the users in the order the message holds them. The vector is new on each call, but its
// elements are handles onto the shared proto, so the cost per user is a pointer and a reference
// count.
std::vector<GroupUser> Group::userList() const
{
    std::vector<GroupUser> list;
    list.reserve(static_cast<size_t>(message_->userlist_size()));
    // The loop variable must be a reference: the address of user is stored in the handle, and a
    // copy made by the loop would be gone after its turn. Each handle alone is enough to keep the
    // whole envelope alive.
    for (const cw::GroupUser& user : message_->userlist())
        list.emplace_back(std::shared_ptr<const cw::GroupUser>(message_, &user));
    return list;
}

GroupUser Group::userListAtIndex(size_t index) const
{
    // An index past the end gives the empty default: with two users, 1 is the last one and 2 falls
    // here. The result looks like a user with no fields set, so a caller that has to tell them
    // apart must check the list's size. Comparing as size_t before narrowing matters, since
    // 4294967296 cut down to an int would become 0 and pick the first user.
    if (index >= static_cast<size_t>(message_->userlist_size()))
        return GroupUser::defaultInstance();
    // The narrowing to int loses nothing here, because the index was just shown to be below a size
    // that is itself an int.
    return GroupUser(
        std::shared_ptr<const cw::GroupUser>(message_, &message_->userlist(static_cast<int>(index))));
}

bool GroupBuilder::hasMsgEnum() const
{
    // Reads the unfinished proto; buildPartial() swaps in a new one, so this is false straight
    // after a build.
    return resultGroup->has_msgenum();
}

MsgEnum GroupBuilder::msgEnum() const
{
    // Gives the default while nothing has been set, and also after an unknown number was passed to
    // the setter of a fresh builder.
    return static_cast<MsgEnum>(resultGroup->msgenum());
}

GroupBuilder& GroupBuilder::setMsgEnum(MsgEnum value)
{
    // 1 is this field's number in Group, needed for an unknown value. The validity check and the
    // setter must belong to the same generated enum, and the template parameter ties the setter's
    // argument to the cast made before it.
    setEnum(*resultGroup, 1, value, &cw::MsgEnum_IsValid, &cw::Group::set_msgenum);
    return *this;
}

GroupBuilder& GroupBuilder::clearMsgEnum()
{
    // Affects the known field alone; unknown varints stay in the proto.
    resultGroup->clear_msgenum();
    return *this;
}

bool GroupBuilder::hasLogin() const
{
    // Turns true as soon as setLogin() or mergeLogin() has run, even with an empty Login.
    return resultGroup->has_login();
}

Login GroupBuilder::login() const
{
    // Copies, unlike the same getter on Group. The unfinished proto can still change and is not
    // held by a shared pointer that could be lent out, so the result is a snapshot: a later
    // setLogin() does not show in it.
    return Login(std::make_shared<const cw::Login>(resultGroup->login()));
}

// Replaces the nested message as a whole, so fields set before and absent from value are gone
// afterwards; mergeLogin() keeps them. mutable_login() creates the nested proto when there is
// none, and the assignment is a deep copy that leaves value independent of this builder.
GroupBuilder& GroupBuilder::setLogin(const Login& value)
{
    *resultGroup->mutable_login() = value.proto();
    return *this;
}

GroupBuilder& GroupBuilder::setLoginBuilder(LoginBuilder& builder)
{
    // build() empties the builder that was passed in. Calling this twice with the same builder,
    // without filling it again, would therefore replace the login with an empty one.
    return setLogin(builder.build());
}

GroupBuilder& GroupBuilder::mergeLogin(const Login& value)
{
    // Fields set in value win and the others stay: a login with fields A and B, merged with one
    // that has just B, keeps its A and takes the new B. With no login yet, one is created first,
    // so this then acts like setLogin().
    resultGroup->mutable_login()->MergeFrom(value.proto());
    return *this;
}

GroupBuilder& GroupBuilder::clearLogin()
{
    // After this hasLogin() is false, and login() gives an empty message, not a null one.
    resultGroup->clear_login();
    return *this;
}

bool GroupBuilder::hasMsgInfo() const
{
    // Stays false until a set or merge creates the nested proto; reading through msgInfo() does
    // not create it.
    return resultGroup->has_msginfo();
}

MsgInfo GroupBuilder::msgInfo() const
{
    // A deep copy for the same reason as in login(): sharing would let later changes to the
    // builder show through a message that callers take to be fixed.
    return MsgInfo(std::make_shared<const cw::MsgInfo>(resultGroup->msginfo()));
}

// Overwrites the whole nested message and marks it as present, also when value is empty. To go
// back to having none, use clearMsgInfo().
GroupBuilder& GroupBuilder::setMsgInfo(const MsgInfo& value)
{
    *resultGroup->mutable_msginfo() = value.proto();
    return *this;
}

GroupBuilder& GroupBuilder::setMsgInfoBuilder(MsgInfoBuilder& builder)
{
    // Takes the content out of the given builder, which is left empty and ready for the next
    // message. To keep its content, pass the builder's clone().
    return setMsgInfo(builder.build());
}

GroupBuilder& GroupBuilder::mergeMsgInfo(const MsgInfo& value)
{
    // mutable_msginfo() runs before the merge, so the field becomes present even if value carries
    // nothing.
    resultGroup->mutable_msginfo()->MergeFrom(value.proto());
    return *this;
}

GroupBuilder& GroupBuilder::clearMsgInfo()
{
    // Drops the nested message together with any unknown fields inside it.
    resultGroup->clear_msginfo();
    return *this;
}

bool GroupBuilder::hasServerConnectEnum() const
{
    // Remains false when the number given to the setter was not in the enum.
    return resultGroup->has_serverconnectenum();
}

GroupServerConnectEnum GroupBuilder::serverConnectEnum() const
{
    // Converts by number, as the reader on Group does, so both sides show the same value before
    // and after a build.
    return static_cast<GroupServerConnectEnum>(resultGroup->serverconnectenum());
}

GroupBuilder& GroupBuilder::setServerConnectEnum(GroupServerConnectEnum value)
{
    // 4 is the field's number in Group. Each enum setter here passes its own number, and a number
    // copied from another field would file an unknown value under the wrong one without any
    // compile error.
    setEnum(*resultGroup, 4, value, &cw::GroupServerConnectEnum_IsValid, &cw::Group::set_serverconnectenum);
    return *this;
}

GroupBuilder& GroupBuilder::clearServerConnectEnum()
{
    // Leaves the rest of the envelope, including the nested messages and the users, as it is.
    resultGroup->clear_serverconnectenum();
    return *this;
}

std::vector<GroupUser> GroupBuilder::userList() const
{
    std::vector<GroupUser> list;
    // Each user is copied into a proto of its own, so the handles stay valid when the builder's
    // list is later cleared or grows. Changing the list means going back through addUserList() or
    // setUserListArray(), and in a loop it is cheaper to call this once.
    for (const cw::GroupUser& user : resultGroup->userlist())
        list.emplace_back(std::make_shared<const cw::GroupUser>(user));
    return list;
}

GroupUser GroupBuilder::userListAtIndex(size_t index) const
{
    // The same rule as on Group: an index equal to or above the size gives the empty default, as
    // does any index on an empty list.
    if (index >= static_cast<size_t>(resultGroup->userlist_size()))
        return GroupUser::defaultInstance();
    // Copies just the one user asked for, where userList() would copy them all.
    return GroupUser(std::make_shared<const cw::GroupUser>(resultGroup->userlist(static_cast<int>(index))));
}

// Appends at the end and does not look for duplicates, so adding the same user twice gives two
// entries. The content is copied, and value can be used again afterwards.
GroupBuilder& GroupBuilder::addUserList(const GroupUser& value)
{
    *resultGroup->add_userlist() = value.proto();
    return *this;
}

GroupBuilder& GroupBuilder::setUserListArray(const std::vector<GroupUser>& values)
{
    // Clearing first makes this a replacement: a list of three users, set to one, ends with one.
    // An empty vector leaves an empty list. The handles from userList() are safe to pass back in,
    // as they hold copies or point into a built Group and not into this proto.
    resultGroup->clear_userlist();
    for (const GroupUser& value : values)
        *resultGroup->add_userlist() = value.proto();
    return *this;
}

GroupBuilder& GroupBuilder::clearUserList()
{
    // Repeated fields have no presence of their own, so an emptied list is the same as one that
    // was not filled.
    resultGroup->clear_userlist();
    return *this;
}
