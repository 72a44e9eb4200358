/*
 * Exercises the platform file layer on real files: path forms, opening, reading, seeking, listing,
 * renaming, atomic writes and the folders of the process and user. Each fixture test gets a
 * temporary folder of its own, arranges it mostly through the standard library with system paths,
 * and calls the platform functions with backslash paths made from the same root. Results are
 * mostly checked through the standard library again, so a mistake in the platform layer can't hide
 * itself. Handles are plain POSIX descriptors, and two tests depend on that.
 */
#include "platform/FileSystem.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text can be read back as soon as this returns.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that can't be opened gives an empty string, the same as an empty file, so existence has
// to be checked separately where it matters.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string EnginePath(const fs::path& path)
{
    return platform::FromOsPath(path.string());
}

// Owns one temporary folder per test. Path() turns a name relative to it into the backslash form
// the platform functions take, while m_root stays in system form for the standard library.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        m_root = fs::temp_directory_path() / ("kv2_fs_" + std::to_string(random()));
        fs::create_directories(m_root);
        // Links in the temporary path are resolved here because the system reports the current
        // directory without them; otherwise the comparison in CurrentDirectoryHasNoLengthLimit
        // could fail.
        m_root = fs::canonical(m_root);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Entries can only be removed from a folder its owner may write to and search, so those
        // rights are put back first. An error here is ignored.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root);
    }
    std::string Path(const std::string& relative) const { return EnginePath(m_root / relative); }

    // Returns names in the order FindFiles gave them, without sorting, so the expected lists also
    // pin the order. Folders get a trailing slash to tell them from files; found, when given,
    // receives the function's own result.
    std::vector<std::string> List(const std::string& pattern, bool* found = nullptr) const
    {
        std::vector<platform::sDirectoryEntry> entries;
        const bool any = platform::FindFiles(pattern, entries);
        if (found)
            *found = any;
        std::vector<std::string> names;
        for (const auto& entry : entries)
            names.push_back(entry.isDirectory ? entry.name + "/" : entry.name);
        return names;
    }

    fs::path m_root;
};
} // namespace

TEST(PathForms, BackslashesAndSlashesRoundTrip)
{
    EXPECT_EQ(platform::ToOsPath("data\\Textures\\wall.png"), "data/Textures/wall.png");
    EXPECT_EQ(platform::FromOsPath("/home/user/x y/z"), "\\home\\user\\x y\\z");
    EXPECT_EQ(platform::ToOsPath(platform::FromOsPath("/home/user/x y/z")), "/home/user/x y/z");
}

// Runs each disposition with and without an existing file. For example, {1, true, false,
// "original"} writes "original", expects the open to be refused with EEXIST and the text to be
// untouched. The unknown code 77 has to behave like 3, open existing.
TEST_F(FileSystemTest, DispositionCodes)
{
    struct sCase
    {
        uint32_t disposition;
        bool exists;
        bool opens;
        const char* contentAfter; // null: no file afterwards
    };
    const sCase cases[] = {
        {0, true, true, ""},          {0, false, true, ""},       // create always
        {1, true, false, "original"}, {1, false, true, ""},       // create new
        {2, true, true, "original"},  {2, false, true, ""},       // open always
        {3, true, true, "original"},  {3, false, false, nullptr}, // open existing
        {77, true, true, "original"}, {77, false, false, nullptr},
    };
    for (const sCase& c : cases)
    {
        const fs::path file = m_root / "file.bin";
        // The file left by the case before would otherwise count as existing in this one.
        fs::remove(file);
        if (c.exists)
            WriteText(file, "original");
        // Starts at a value no case expects, so a successful open has to store 0 itself.
        int error = -1;
        // Access 6 combines the bits 2 for reading and 4 for writing, which the next test uses one
        // at a time.
        const int handle = platform::OpenFile(Path("file.bin"), c.disposition, 6, &error);
        EXPECT_EQ(handle != platform::kInvalidFile, c.opens) << c.disposition << " " << c.exists;
        if (handle != platform::kInvalidFile)
        {
            EXPECT_EQ(error, 0);
            platform::CloseFile(handle);
        }
        else
            EXPECT_EQ(error, c.exists ? EEXIST : ENOENT);
        if (c.contentAfter)
            EXPECT_EQ(ReadText(file), c.contentAfter) << c.disposition << " " << c.exists;
        else
            EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(FileSystemTest, AccessBitsLimitTheHandle)
{
    WriteText(m_root / "f", "abc");
    char buffer[3];
    // Starts at 99 so that the refused write below must set the count to 0 rather than leave it
    // alone.
    uint32_t done = 99;

    const int readOnly = platform::OpenFile(Path("f"), 3, 2, nullptr);
    ASSERT_NE(readOnly, platform::kInvalidFile);
    EXPECT_FALSE(platform::WriteFile(readOnly, "x", 1, &done));
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(platform::ReadFile(readOnly, buffer, 3, &done));
    EXPECT_EQ(done, 3u);
    platform::CloseFile(readOnly);

    const int writeOnly = platform::OpenFile(Path("f"), 3, 4, nullptr);
    ASSERT_NE(writeOnly, platform::kInvalidFile);
    EXPECT_FALSE(platform::ReadFile(writeOnly, buffer, 3, &done));
    EXPECT_TRUE(platform::WriteFile(writeOnly, "xy", 2, &done));
    EXPECT_EQ(done, 2u);
    platform::CloseFile(writeOnly);
    // Opening an existing file neither empties it nor moves to its end: "xy" written at position 0
    // over "abc" leaves "xyc".
    EXPECT_EQ(ReadText(m_root / "f"), "xyc");

    fs::create_directory(m_root / "dir");
    int error = 0;
    // POSIX lets a folder be opened for reading, so this refusal has to come from the platform
    // layer.
    EXPECT_EQ(platform::OpenFile(Path("dir"), 3, 2, &error), platform::kInvalidFile);
    EXPECT_EQ(error, EISDIR);
}

TEST_F(FileSystemTest, SeekSizeAndTruncate)
{
    const int file = platform::OpenFile(Path("f"), 0, 6, nullptr);
    ASSERT_NE(file, platform::kInvalidFile);
    uint32_t done = 0;
    ASSERT_TRUE(platform::WriteFile(file, "0123456789", 10, &done));
    // Origin 2 counts from the end: 10 - 4 = 6.
    EXPECT_EQ(platform::SeekFile(file, -4, 2), 6u);
    // An unknown origin also counts from the end. Taken from the current position 6, the result
    // would be 2.
    EXPECT_EQ(platform::SeekFile(file, -4, 5), 6u);
    EXPECT_EQ(platform::SeekFile(file, 1, 1), 7u);
    // A target before the start of the file is refused, and 0xFFFFFFFF reports the failure.
    EXPECT_EQ(platform::SeekFile(file, -1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(platform::SeekFile(file, 0, 1), 7u); // a failed move leaves the position

    EXPECT_TRUE(platform::SetFileSize(file, 4));
    EXPECT_EQ(platform::GetFileSize(file), 4u);
    // The position was 7, beyond the new end, so cutting the file to 4 bytes has to bring it back
    // to 4.
    EXPECT_EQ(platform::SeekFile(file, 0, 1), 4u);
    EXPECT_TRUE(platform::SetFileSize(file, 20));
    EXPECT_EQ(platform::GetFileSize(file), 20u);
    platform::CloseFile(file);
    EXPECT_EQ(fs::file_size(m_root / "f"), 20u);
}

TEST_F(FileSystemTest, SizeIsTheLow32BitsOfLargeFiles)
{
    // The handle goes straight to ftruncate below, which works only while handles are file
    // descriptors.
    const int file = platform::OpenFile(Path("big"), 0, 6, nullptr);
    ASSERT_NE(file, platform::kInvalidFile);
    // Sparse: no disk space is used.
    if (::ftruncate(file, off_t(0x100000000LL) + 5) != 0)
    {
        platform::CloseFile(file);
        GTEST_SKIP() << "no large file support here";
    }
    // The size is 0x100000000 + 5, and its low 32 bits are 5.
    EXPECT_EQ(platform::GetFileSize(file), 5u);
    platform::CloseFile(file);
}

// A pipe hands over data as it arrives, so one system read may return less than was asked for.
// ReadFile has to go on until the buffer is full or the end is reached.
TEST_F(FileSystemTest, ReadCollectsPiecesUntilTheEnd)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::thread writer(
        [&]
        {
            for (const char* piece : {"abc", "defg", "h"})
            {
                // The pause makes the pieces arrive apart, so that a reader stopping after its
                // first read would most likely return "abc" alone.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ASSERT_GT(::write(pipeEnds[1], piece, std::strlen(piece)), 0);
            }
            ::close(pipeEnds[1]);
        });
    char buffer[16] = {};
    uint32_t done = 0;
    // Asks for 16 bytes when only 8 will come; the call ends because the writer closes its end of
    // the pipe, not because the buffer is full.
    EXPECT_TRUE(platform::ReadFile(pipeEnds[0], buffer, 16, &done));
    writer.join();
    EXPECT_EQ(done, 8u);
    EXPECT_EQ(std::string(buffer, done), "abcdefgh");
    ::close(pipeEnds[0]);
}

TEST_F(FileSystemTest, MissingPathsResolveIgnoringCaseComponentByComponent)
{
    fs::create_directories(m_root / "Data/Textures");
    WriteText(m_root / "Data/Textures/Wall.png", "pixels");

    EXPECT_EQ(platform::ResolvePath(Path("data\\TEXTURES\\wall.PNG")),
              (m_root / "Data/Textures/Wall.png").string());
    // The first component without any match keeps the rest as given, so it can be created.
    EXPECT_EQ(platform::ResolvePath(Path("DATA\\new\\File.txt")), (m_root / "Data/new/File.txt").string());

    const int read = platform::OpenFile(Path("DATA\\textures\\WALL.png"), 3, 2, nullptr);
    ASSERT_NE(read, platform::kInvalidFile);
    platform::CloseFile(read);

    // Creating a file must also go through the case-insensitive lookup, so New.bin lands in the
    // existing Data/Textures.
    const int created = platform::OpenFile(Path("data\\textures\\New.bin"), 0, 6, nullptr);
    ASSERT_NE(created, platform::kInvalidFile);
    platform::CloseFile(created);
    EXPECT_TRUE(fs::exists(m_root / "Data/Textures/New.bin"));

    // An exact name wins over a case-insensitive one.
    WriteText(m_root / "Data/Textures/wall.png", "lower");
    // Wall.png and wall.png now both exist, which takes a case-sensitive file system.
    EXPECT_EQ(platform::ResolvePath(Path("Data\\Textures\\wall.png")),
              (m_root / "Data/Textures/wall.png").string());
}

// An append finds its file as an open does (the exact name first, then one of another case), creates
// it in the folder found when it is missing, and says whether the open or the write failed.
TEST_F(FileSystemTest, AppendsGoToTheFileAnOpenWouldFind)
{
    fs::create_directories(m_root / "Logs");
    WriteText(m_root / "Logs/Game.txt", "one\n");
    struct sCase
    {
        const char* name;
        const char* path;
        fs::path file;
        std::string after;
    };
    // The cases build on each other: the second appends to the file the first has already
    // extended, hence "two" twice in its expected text.
    const sCase cases[] = {
        {"the exact name", "Logs\\Game.txt", m_root / "Logs/Game.txt", "one\ntwo\n"},
        {"another case", "LOGS\\game.TXT", m_root / "Logs/Game.txt", "one\ntwo\ntwo\n"},
        {"a missing file", "logs\\new.txt", m_root / "Logs/new.txt", "two\n"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both outputs start opposite to what is expected, so the call has to set them.
        int error = -1;
        bool opened = false;
        EXPECT_TRUE(platform::AppendToFile(Path(c.path), "two\n", 4, &error, &opened));
        EXPECT_TRUE(opened);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(ReadText(c.file), c.after);
    }
    EXPECT_FALSE(fs::exists(m_root / "LOGS")) << "no second folder made for another case";

    fs::create_directories(m_root / "Logs/folder.txt");
    int error = 0;
    bool opened = true;
    // The path names a folder, so it is the open that fails and not the write; opened is how a
    // caller tells the two apart.
    EXPECT_FALSE(platform::AppendToFile(Path("Logs\\folder.txt"), "x", 1, &error, &opened));
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, EISDIR);
}

TEST_F(FileSystemTest, WildcardListings)
{
    WriteText(m_root / "a.txt", "");
    WriteText(m_root / "B.XML", "");
    WriteText(m_root / ".hidden", "");
    WriteText(m_root / "noext", "");
    fs::create_directory(m_root / "sub");

    const std::string base = EnginePath(m_root) + "\\";
    // "*.*" also matches names without a dot, such as noext and sub, and the order ignores case:
    // a.txt comes before B.XML.
    EXPECT_EQ(List(base + "*.*"), (std::vector<std::string>{".hidden", "a.txt", "B.XML", "noext", "sub/"}));
    EXPECT_EQ(List(base + "*"), List(base + "*.*"));
    EXPECT_EQ(List(base + "*.xml"), (std::vector<std::string>{"B.XML"}));
    EXPECT_EQ(List(base + "?.TXT"), (std::vector<std::string>{"a.txt"}));
    bool found = true;
    EXPECT_TRUE(List(base + "*.png", &found).empty());
    EXPECT_FALSE(found);
    EXPECT_TRUE(List(base + "missing\\*.*", &found).empty());
    EXPECT_FALSE(found);
    // A folder named with other case is still found.
    WriteText(m_root / "sub/inner.dat", "");
    EXPECT_EQ(List(base + "SUB\\*.*"), (std::vector<std::string>{"inner.dat"}));
    // Only * and ? are special: brackets are plain characters.
    WriteText(m_root / "sub/a[1].png", "");
    WriteText(m_root / "sub/a1.png", "");
    // If brackets meant a character set, this pattern would match a1.png instead of a[1].png.
    EXPECT_EQ(List(base + "sub\\A[1]*"), (std::vector<std::string>{"a[1].png"}));
    EXPECT_EQ(List(base + "sub\\*[*"), (std::vector<std::string>{"a[1].png"}));
}

// Links to folders are left out of listings, so a walk through the folders can't run in circles
// through real/loop. A link to a file is listed like a file, and a link to nothing is left out.
TEST_F(FileSystemTest, ListingsNeverFollowFolderLinks)
{
    fs::create_directory(m_root / "real");
    WriteText(m_root / "real/file.txt", "x");
    fs::create_directory_symlink(m_root, m_root / "real/loop");
    fs::create_directory_symlink(m_root / "real", m_root / "alias");
    fs::create_symlink(m_root / "real/file.txt", m_root / "real/link.txt");
    fs::create_symlink(m_root / "gone", m_root / "real/broken");

    EXPECT_EQ(List(EnginePath(m_root) + "\\*.*"), (std::vector<std::string>{"real/"}));
    EXPECT_EQ(List(EnginePath(m_root / "real") + "\\*.*"),
              (std::vector<std::string>{"file.txt", "link.txt"}));
}

// Without a wildcard the named entry itself comes back, not the contents of a folder. A trailing
// backslash makes no difference, and the name is spelled as on disk: CONFIG.XML gives Config.xml.
TEST_F(FileSystemTest, PatternsWithoutWildcardsTestExistence)
{
    WriteText(m_root / "Config.xml", "");
    fs::create_directory(m_root / "data");
    EXPECT_EQ(List(Path("data")), (std::vector<std::string>{"data/"}));
    EXPECT_EQ(List(Path("data") + "\\"), (std::vector<std::string>{"data/"}));
    EXPECT_EQ(List(Path("Config.xml")), (std::vector<std::string>{"Config.xml"}));
    EXPECT_EQ(List(Path("CONFIG.XML")), (std::vector<std::string>{"Config.xml"}));
    bool found = true;
    EXPECT_TRUE(List(Path("nothing"), &found).empty());
    EXPECT_FALSE(found);
}

TEST_F(FileSystemTest, CurrentDirectoryHasNoLengthLimit)
{
    const fs::path previous = fs::current_path();
    fs::path deep = m_root;
    // Grows the path by components of 100 characters, each within the usual limit for one name,
    // until the whole has at least 2600.
    while (deep.string().size() < 2600)
        deep /= std::string(100, 'd');
    fs::create_directories(deep);
    ASSERT_TRUE(platform::SetCurrentDirectory(EnginePath(deep)));
    const std::string current = platform::GetCurrentDirectory();
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before TearDown deletes the folder it points into.
    fs::current_path(previous);
    EXPECT_EQ(current, EnginePath(deep));
    EXPECT_FALSE(platform::SetCurrentDirectory(Path("missing")));
}

TEST_F(FileSystemTest, ExecutablePathNamesThisProgram)
{
    const std::string path = platform::GetExecutablePath();
    ASSERT_FALSE(path.empty());
    // The path is absolute: the leading slash of the system form becomes a backslash.
    EXPECT_EQ(path.front(), '\\');
    // Ties the test to the name of its executable; renaming the build target means changing this
    // too.
    EXPECT_EQ(fs::path(platform::ToOsPath(path)).filename(), "test_filesystem");
    EXPECT_TRUE(fs::is_regular_file(platform::ToOsPath(path)));
}

TEST_F(FileSystemTest, UserDataDirectoryFollowsXdgThenHome)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because a later setenv may invalidate what getenv returned. After that
    // the old pointers only tell an unset variable from an empty one when the environment is
    // restored.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", (m_root / "xdg/").c_str(), 1);
    // The trailing slash of the variable is dropped from the result, and the call creates the
    // folder, as the next check shows.
    EXPECT_EQ(platform::GetUserDataDirectory(), EnginePath(m_root / "xdg"));
    EXPECT_TRUE(fs::is_directory(m_root / "xdg"));

    // A relative value is not valid and is ignored, as is an empty one.
    setenv("HOME", (m_root / "home").c_str(), 1);
    for (const char* invalid : {"relative/dir", ""})
    {
        setenv("XDG_DATA_HOME", invalid, 1);
        EXPECT_EQ(platform::GetUserDataDirectory(), EnginePath(m_root / "home/.local/share"));
    }
    EXPECT_TRUE(fs::is_directory(m_root / "home/.local/share"));

    // A folder that cannot be created gives the empty string.
    WriteText(m_root / "file", "");
    // "file" is a regular file, so no folder can be made below it.
    setenv("XDG_DATA_HOME", (m_root / "file/below").c_str(), 1);
    EXPECT_EQ(platform::GetUserDataDirectory(), "");

    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(FileSystemTest, RenameReplacesAnExistingTarget)
{
    WriteText(m_root / "temp_file", "new");
    WriteText(m_root / "profiles.data", "old");
    EXPECT_EQ(platform::RenameFile(Path("temp_file"), Path("profiles.data")), 0);
    EXPECT_EQ(ReadText(m_root / "profiles.data"), "new");
    // Cleared so that ENOENT can only come from the second rename, which fails because the first
    // one moved temp_file away.
    errno = 0;
    EXPECT_EQ(platform::RenameFile(Path("temp_file"), Path("profiles.data")), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(platform::RemoveFile(Path("profiles.data")));
    EXPECT_FALSE(platform::RemoveFile(Path("profiles.data")));
    EXPECT_TRUE(platform::CreateDirectory(Path("made")));
    EXPECT_FALSE(platform::CreateDirectory(Path("made")));
    EXPECT_TRUE(fs::is_directory(m_root / "made"));
}

TEST_F(FileSystemTest, AtomicWriteReplacesTheFileAndKeepsItsMode)
{
    WriteText(m_root / "kv2.xml", "old");
    // Mode 0640 differs from the 0644 a new file gets under the common umask, so a replacement
    // that doesn't carry the mode over would show.
    fs::permissions(m_root / "kv2.xml",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(platform::WriteFileAtomically(Path("kv2.xml"), "new content", 11));
    EXPECT_EQ(ReadText(m_root / "kv2.xml"), "new content");
    EXPECT_EQ(fs::status(m_root / "kv2.xml").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Writing zero bytes to a missing path still has to create the file, empty.
    EXPECT_TRUE(platform::WriteFileAtomically(Path("fresh.bin"), "", 0));
    EXPECT_TRUE(fs::is_regular_file(m_root / "fresh.bin"));
    EXPECT_EQ(fs::file_size(m_root / "fresh.bin"), 0u);
}

TEST_F(FileSystemTest, AFailedAtomicWriteLeavesTheOldFile)
{
    WriteText(m_root / "profiles.data", "precious");

    // A write that fails half-way (the file-size limit stands in for a full disk).
    cFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Holds());
    const std::string big(100000, 'x');
    const bool wrote = platform::WriteFileAtomically(Path("profiles.data"), big.data(), big.size());
    // errno is saved at once, since lifting the limit or a test macro could change it.
    const int error = errno;
    // Lifted before the checks, so the limit can't affect other files written by this process.
    limit.Lift();
    EXPECT_FALSE(wrote);
    EXPECT_EQ(error, EFBIG);

    // A target that is a folder cannot be replaced; a missing folder cannot be written.
    fs::create_directories(m_root / "folder/inside");
    EXPECT_FALSE(platform::WriteFileAtomically(Path("folder"), "x", 1));
    EXPECT_FALSE(platform::WriteFileAtomically(Path("missing\\file"), "x", 1));

    EXPECT_EQ(ReadText(m_root / "profiles.data"), "precious");
    EXPECT_TRUE(fs::is_directory(m_root / "folder/inside"));
    // Lists what remains in the root: a temporary file left by any of the three failed writes
    // would appear as an extra name.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_root))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder", "profiles.data"}));
}
