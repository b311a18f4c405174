/*
 * Exercises the file helpers of base on real files below the test's home: standard folders,
 * listings and sizes, copying and moving, atomic writes, and whole or chunked reads. Tests create
 * their input with make and compare listings through names. The atomic-write hook is global and
 * also affects make, so a test has to clear it before it writes again. The table for cleaned file
 * names needs no folder and uses validUtf8 and repeat as helpers.
 */
#include "base/Files.h"
#include "support/VelmoraTest.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using velmora::test::VelmoraTest;

class FilesTest : public VelmoraTest {
protected:
    void TearDown() override
    {
        // The hook refers to locals of the test that set it. Clearing it here covers a test ended
        // early by an ASSERT, after which a later write would call into variables that are gone.
        base::setAtomicWriteHookForTesting({});
        VelmoraTest::TearDown();
    }

    // Creates the parent folder first, since an atomic write fails when it is missing. An existing
    // file is replaced, which the second round of the atomic-write test relies on.
    std::string make(const std::string& relative, const std::string& bytes)
    {
        std::string path = home() + "/" + relative;
        base::createFolder(std::filesystem::path(path).parent_path().string());
        EXPECT_TRUE(base::writeFileAtomically(path, bytes));
        return path;
    }

    // Keeps the order contentsOfFolder returns, so comparing the result also checks that entries
    // are sorted by name.
    std::vector<std::string> names(const std::string& folder)
    {
        std::vector<std::string> result;
        for (const base::FileInfo& info : base::contentsOfFolder(folder))
            result.push_back(info.name);
        return result;
    }
};

TEST_F(FilesTest, HomeFoldersFollowTheEnvironmentAndAreCreated)
{
    EXPECT_EQ(base::homeFolder(), home());
    for (const std::string& folder : {base::documentsFolder(), base::cachesFolder(), base::tmpFolder()}) {
        EXPECT_TRUE(base::isFolder(folder)) << folder;
    }
    EXPECT_EQ(base::cachesFolder(), home() + "/Library/Caches");

    // Without VELMORA_HOME the data home is used, read afresh on each call.
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before the environment changes, as the pointer from getenv may then become invalid.
    // Afterwards saved is only tested for null, to tell an unset variable from an empty one.
    std::string savedXdg = saved ? saved : "";
    unsetenv("VELMORA_HOME");
    setenv("XDG_DATA_HOME", (home() + "/xdg").c_str(), 1);
    EXPECT_EQ(base::documentsFolder(), home() + "/xdg/velmora/Documents");
    EXPECT_TRUE(base::isFolder(home() + "/xdg/velmora/Documents"));
    if (saved)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // home() still gives the test's folder while the variable is unset, so it can be used to
    // restore it.
    setenv("VELMORA_HOME", home().c_str(), 1);
    EXPECT_EQ(base::homeFolder(), home());
}

TEST_F(FilesTest, ListingAndFolderSize)
{
    std::time_t before = std::time(nullptr);
    make("box/b.txt", "12345");
    make("box/a.bin", std::string(1000, '\0'));
    make("box/sub/deep/c.txt", "abc");
    make("outside/big", std::string(50000, 'x'));
    // A link to something big outside the folder must not count.
    std::filesystem::create_symlink(home() + "/outside/big", home() + "/box/link");
    std::filesystem::create_directory_symlink(home() + "/outside", home() + "/box/linked-folder");
    std::time_t after = std::time(nullptr);

    std::vector<base::FileInfo> entries = base::contentsOfFolder(home() + "/box");
    // The listing is not recursive: the two files, the two links and sub make five, and c.txt
    // further down is left out. The ASSERT protects the indexing below, up to entries[4].
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(
        names(home() + "/box"), (std::vector<std::string>{"a.bin", "b.txt", "link", "linked-folder", "sub"}));
    EXPECT_EQ(entries[0].size, 1000u);
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_FALSE(entries[1].isFolder);
    EXPECT_TRUE(entries[4].isFolder);
    for (const base::FileInfo& info : entries) {
        // std::time counts whole seconds while file times can be finer, so one second of slack is
        // allowed on both sides.
        EXPECT_GE(info.modificationDate, before - 1.0) << info.name;
        EXPECT_LE(info.modificationDate, after + 1.0) << info.name;
        EXPECT_GE(info.creationDate, before - 1.0) << info.name;
        EXPECT_LE(info.creationDate, after + 1.0) << info.name;
    }

    // Counts a.bin, b.txt and the nested c.txt, 1008 bytes. The links add neither the 50000 bytes
    // they lead to nor a size of their own.
    EXPECT_EQ(base::folderSize(home() + "/box"), 1000u + 5u + 3u);
    EXPECT_EQ(base::folderSize(home() + "/box/b.txt"), 5u);
    EXPECT_EQ(base::folderSize(home() + "/missing"), 0u);
    // A plain file and a missing path both list as empty, so an empty result doesn't prove that a
    // folder exists.
    EXPECT_TRUE(base::contentsOfFolder(home() + "/box/b.txt").empty());
    EXPECT_TRUE(base::contentsOfFolder(home() + "/missing").empty());
}

TEST_F(FilesTest, CopyMoveAndRemove)
{
    make("src/one.txt", "one");
    make("src/inner/two.txt", "two");

    ASSERT_TRUE(base::copyItem(home() + "/src", home() + "/copy"));
    EXPECT_EQ(base::readFile(home() + "/copy/inner/two.txt"), "two");
    EXPECT_EQ(base::readFile(home() + "/src/one.txt"), "one");
    EXPECT_FALSE(base::copyItem(home() + "/src", home() + "/copy")) << "copy over an existing item";
    EXPECT_FALSE(base::copyItem(home() + "/missing", home() + "/other"));
    ASSERT_TRUE(base::copyItem(home() + "/src/one.txt", home() + "/one-copy.txt"));
    EXPECT_EQ(base::readFile(home() + "/one-copy.txt"), "one");

    ASSERT_TRUE(base::moveItem(home() + "/copy", home() + "/moved"));
    EXPECT_FALSE(base::fileExists(home() + "/copy"));
    EXPECT_EQ(base::readFile(home() + "/moved/one.txt"), "one");
    // Folders are not merged: the move is refused, and the next check shows that the target kept
    // its content.
    EXPECT_FALSE(base::moveItem(home() + "/src", home() + "/moved")) << "move over an existing item";
    EXPECT_EQ(base::readFile(home() + "/moved/inner/two.txt"), "two");

    EXPECT_EQ(base::fileSize(home() + "/moved/one.txt"), 3u);
    // A folder and a missing path both give nullopt rather than 0, unlike folderSize, which
    // reports 0 for a missing path.
    EXPECT_EQ(base::fileSize(home() + "/moved"), std::nullopt);
    EXPECT_EQ(base::fileSize(home() + "/missing"), std::nullopt);

    EXPECT_TRUE(base::removeItem(home() + "/moved"));
    EXPECT_FALSE(base::fileExists(home() + "/moved"));
    EXPECT_TRUE(base::removeItem(home() + "/one-copy.txt"));
    // Removing something that is no longer there counts as a failure.
    EXPECT_FALSE(base::removeItem(home() + "/one-copy.txt"));
}

TEST_F(FilesTest, AtomicWriteReplacesOrKeepsTheOldContent)
{
    // Skipping the flushes changes what a power cut may lose, never what a failed write leaves.
    for (const auto sync : {base::WriteSync::ToDisk, base::WriteSync::RenameOnly}) {
        SCOPED_TRACE(sync == base::WriteSync::ToDisk ? "to disk" : "rename only");
        std::string path = make("store/data.bin", "old");
        // The length is needed because of the zero byte inside: 3 + 1 + 5 makes 9. Without it the
        // string would end after "new".
        ASSERT_TRUE(base::writeFileAtomically(path, std::string("new\0bytes", 9), sync));
        EXPECT_EQ(base::readFile(path), std::string("new\0bytes", 9));

        // Interrupt between the written temporary file and the rename.
        std::string seen;
        // The hook gets the path of the temporary file, which must already hold the complete new
        // content. Returning false makes the write fail before the rename, so the target keeps its
        // old bytes.
        base::setAtomicWriteHookForTesting([&](const std::string& temporary) {
            seen = base::readFile(temporary).value_or("<missing>");
            return false;
        });
        EXPECT_FALSE(base::writeFileAtomically(path, "newer", sync));
        EXPECT_EQ(seen, "newer");
        EXPECT_EQ(base::readFile(path), std::string("new\0bytes", 9));
        EXPECT_EQ(names(home() + "/store"), std::vector<std::string>{"data.bin"})
            << "temporary file left behind";

        // Must come before the writes below, and before make in the next round, or the hook would
        // stop them too.
        base::setAtomicWriteHookForTesting({});
        EXPECT_FALSE(base::writeFileAtomically(home() + "/no/such/folder/file", "x", sync));
        // Empty content is a valid write: it leaves a file of zero bytes, not a missing one.
        EXPECT_TRUE(base::writeFileAtomically(path, "", sync));
        EXPECT_EQ(base::readFile(path), "");
    }
}

TEST_F(FilesTest, ReadsWholeFilesAndChunks)
{
    std::string path = make("chunks.txt", "abcdefghij");
    EXPECT_EQ(base::readFile(home() + "/missing"), std::nullopt);
    EXPECT_EQ(base::readFile(home()), std::nullopt) << "a folder is not a file";

    // stopAfter is the number of chunks after which the callback declines more; 99 is never
    // reached.
    struct Case {
        std::size_t chunkSize;
        std::size_t stopAfter;
        std::vector<std::string> expected;
    };
    // Ten bytes in chunks of 4 give two full chunks and the rest "ij", while chunks of 5 are not
    // followed by an empty one. In the row {3, 2} the callback stops after "def", and the read
    // still counts as a success.
    for (const Case& c : std::vector<Case>{
             {4, 99, {"abcd", "efgh", "ij"}}, {5, 99, {"abcde", "fghij"}}, {100, 99, {"abcdefghij"}},
             {3, 2, {"abc", "def"}}, {0, 99, {"abcdefghij"}}, // default chunk size
         }) {
        std::vector<std::string> chunks;
        EXPECT_TRUE(base::readFileChunks(path, c.chunkSize, [&](std::string_view chunk) {
            // Copied into a string, so the test doesn't depend on how long the view stays valid.
            chunks.emplace_back(chunk);
            return chunks.size() < c.stopAfter;
        }));
        EXPECT_EQ(chunks, c.expected) << "chunk size " << c.chunkSize;
    }

    // Neither a missing nor an empty file runs the callback, so only the return value tells them
    // apart: false for missing, true for empty.
    bool called = false;
    EXPECT_FALSE(
        base::readFileChunks(home() + "/missing", 4, [&](std::string_view) { return called = true; }));
    EXPECT_FALSE(called);
    std::string empty = make("empty", "");
    EXPECT_TRUE(base::readFileChunks(empty, 4, [&](std::string_view) { return called = true; }));
    EXPECT_FALSE(called);
}

// Steps through the text one sequence at a time. The top bits of the first byte give the length,
// 110 for 2, 1110 for 3 and 11110 for 4, and the bytes after it must begin with 10. For 中, the
// bytes e4 b8 ad, the length is 3 and i moves on by 3. Only this structure is checked: c0 af would
// pass, so the table spells out the results for such input.
bool validUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Tested before the loop below reads ahead, so a sequence cut off at the end is rejected
        // instead of read past.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Repeats whole pieces, so the size in bytes is times the size of the piece: 300 of the 3-byte 中
// make 900 bytes.
std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(SafeFileName, Table)
{
    // A marker rather than a real result. Rows that carry it expect a generated name, checked by
    // its shape.
    const std::string fallback = "<fallback>";
    struct Case {
        std::string input;
        std::string expected;
    };
    // Separators and control characters vanish, whereas malformed bytes each become an underscore.
    // The limit is 200 bytes, and shortening keeps the extension: 196 letters and the 4 bytes of
    // .jpg. The empty input has its generated name written out in full, so a change in how that
    // name is derived shows up here.
    const std::vector<Case> cases = {
        {"normal name.jpg", "normal name.jpg"},
        {"../x", "x"},
        {"a/b", "ab"},
        {"..\\..\\x", "x"},
        {"/etc/passwd", "etcpasswd"},
        {std::string("a\0b", 3), "ab"},
        {"tab\there\x7f\n", "tabhere"},
        {".hidden", "hidden"},
        {"  spaced  ", "spaced"},
        {"歌曲 — 名字.mp3", "歌曲 — 名字.mp3"},
        {"bad\xff\xfe utf8", "bad__ utf8"},
        // Each byte of a sequence that is not well-formed is replaced; an overlong "/" is no separator.
        {"a\xc0\xaf.txt", "a__.txt"},
        {"a\xed\xa0\x80", "a___"},
        {"a\xe4\xb8", "a__"},
        {"😀.png", "😀.png"},
        {repeat("a", 300), repeat("a", 200)},
        {repeat("a", 300) + ".jpg", repeat("a", 196) + ".jpg"},
        {repeat("中", 300), repeat("中", 66)}, // 198 bytes: the 67th would cut a code point
        {"", "file-811c9dc5"},
        {".", fallback},
        {"..", fallback},
        {"/", fallback},
        {std::string(1, '\0'), fallback},
    };
    for (const Case& c : cases) {
        std::string name = base::safeFileName(c.input);
        SCOPED_TRACE("input \"" + c.input + "\" gave \"" + name + "\"");
        if (c.expected == fallback) {
            // Five characters of "file-" and eight digits make 13. The search below starts at 5,
            // after the prefix, and npos means that only lowercase hex digits follow.
            ASSERT_EQ(name.size(), 13u);
            EXPECT_EQ(name.rfind("file-", 0), 0u);
            EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 5), std::string::npos);
        } else {
            EXPECT_EQ(name, c.expected);
        }
        EXPECT_EQ(base::safeFileName(c.input), name) << "not stable";
        // The cleaning alone leaves nothing where the fallback stands in.
        EXPECT_EQ(base::cleanFileName(c.input), name.starts_with("file-") ? std::string() : name);
        EXPECT_LE(name.size(), 200u);
        EXPECT_TRUE(validUtf8(name));
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        EXPECT_NE(name.front(), '.');
        for (char ch : name) {
            // The cast matters where char is signed: the bytes of 歌 or 中 would be negative there
            // and fail the comparison with 0x20.
            EXPECT_TRUE(ch != '/' && ch != '\\' && (static_cast<unsigned char>(ch) >= 0x20) && ch != 0x7F);
        }
    }
    // Both inputs clean to nothing, yet their generated names differ, so the name depends on the
    // raw input.
    EXPECT_NE(base::safeFileName("."), base::safeFileName(".."));
}

} // namespace
