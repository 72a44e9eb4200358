/*
 * Checks the engine's file layer against a real file system, from path splitting and listing to
 * streams, atomic saves and well-known folders. Tests that touch the disk use a fixture that makes
 * an empty folder the current directory, so relative names and absolute paths reach the same
 * files. Engine calls use backslashes, while the checks go through std::filesystem with the
 * system's separators; EnginePath bridges the two. Environment variables and the configuration are
 * process-wide, so tests that change them undo it before they end.
 */
#include "engine/core/FileUtils.h"
#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFile.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cPathInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Gives the form the engine's functions return, so results can be compared as plain strings:
// /tmp/a becomes \tmp\a.
std::string EnginePath(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for one scope (null unsets it).
class cScopedEnv
{
public:
    cScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // getenv returned. m_had keeps a variable set to empty text apart from one that was not
        // set.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~cScopedEnv() { m_had ? setenv(m_name.c_str(), m_old.c_str(), 1) : unsetenv(m_name.c_str()); }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// A fresh folder that is the current directory for the test; everything is put back after.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        m_root = fs::temp_directory_path() / ("kv2_files_" + std::to_string(random()));
        fs::create_directories(m_root);
        // canonical() resolves symbolic links and needs an existing folder, so it follows the
        // creation. Without it a linked temporary path would differ from the current directory the
        // system reports, and comparisons with GetCurrentDirectoryPath would fail.
        m_root = fs::canonical(m_root);
        m_previous = fs::current_path();
        fs::current_path(m_root);
    }
    void TearDown() override
    {
        // The process leaves the folder before deleting it; otherwise the next SetUp would ask for
        // a current directory that no longer exists, and fs::current_path would throw.
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }
    fs::path m_root;
    fs::path m_previous;
};

std::vector<std::string> Names(const std::vector<cPathInfo>& files)
{
    std::vector<std::string> names;
    for (const cPathInfo& file : files)
        names.push_back(file.GetFullPath());
    return names;
}
} // namespace

// The expected parts follow from a split at the last backslash and then at the last dot after it,
// so the dot in a.b\c belongs to the folder and c has no extension. Only the extension is lowered:
// Wall.PNG gives png but keeps Wall. GetDirectoryAndName adds the backslash even when the
// directory is empty, so readme yields \readme.
TEST(PathInfo, SplitsPathsIntoTheirParts)
{
    struct sCase
    {
        const char* path;
        const char* extension;
        const char* directory;
        const char* name;
        const char* directoryAndName;
    };
    const sCase cases[] = {
        {"C:\\data\\Textures\\Wall.PNG", "png", "C:\\data\\Textures", "Wall", "C:\\data\\Textures\\Wall"},
        {"readme", "", "", "readme", "\\readme"},
        {"a.b\\c", "", "a.b", "c", "a.b\\c"},
        {"archive.tar.gz", "gz", "", "archive.tar", "\\archive.tar"},
        {".hidden", "hidden", "", "", "\\"},
        {"dir\\", "", "dir", "", "dir\\"},
        {"\\home\\user\\Save.Profile", "profile", "\\home\\user", "Save", "\\home\\user\\Save"},
    };
    for (const sCase& c : cases)
    {
        const cPathInfo info(c.path);
        EXPECT_EQ(info.GetFullPath(), c.path);
        EXPECT_EQ(info.GetExtension(), c.extension) << c.path;
        EXPECT_EQ(info.GetDirectory(), c.directory) << c.path;
        EXPECT_EQ(info.GetName(), c.name) << c.path;
        EXPECT_EQ(info.GetDirectoryAndName(), c.directoryAndName) << c.path;
    }
}

TEST_F(FilesTest, ListingSplitsFoldersFromFilesAndSkipsDotEntries)
{
    WriteText("a.txt", "a");
    WriteText("B.XML", "b");
    WriteText(".settings", "s");
    fs::create_directory("sub");
    fs::create_directory("sub/inner");

    // The entry already present shows that ListDirectory appends to its outputs; callers who want
    // a fresh list must clear them first.
    std::vector<std::string> directories = {"kept"};
    std::vector<cPathInfo> files;
    ListDirectory(directories, files, "*.*");
    // Only one level is read, so sub/inner is absent. The . and .. entries are left out, but
    // .settings is an ordinary file and is listed.
    EXPECT_EQ(directories, (std::vector<std::string>{"kept", "sub"}));
    ASSERT_EQ(files.size(), 3u);
    // The order ignores case: by byte value B.XML would come before a.txt.
    EXPECT_EQ(Names(files), (std::vector<std::string>{".settings", "a.txt", "B.XML"}));
    EXPECT_EQ(files[1].GetExtension(), "txt");
    EXPECT_EQ(files[2].GetExtension(), "xml");
    EXPECT_EQ(files[2].GetDirectory(), "");

    // The same folder through an absolute path in the engine's form.
    directories.clear();
    files.clear();
    ListDirectory(directories, files, EnginePath(m_root / "sub") + "\\*.*");
    EXPECT_EQ(directories, (std::vector<std::string>{"inner"}));
    EXPECT_TRUE(files.empty());
}

// A pattern without wildcards looks up a single entry. Case is ignored and the spelling on disk is
// returned, so config.XML finds Config.xml; a full path to a folder yields just its last part,
// data.
TEST_F(FilesTest, ExactPatternsTestOneEntry)
{
    WriteText("Config.xml", "c");
    fs::create_directory("data");
    struct sCase
    {
        std::string pattern;
        std::vector<std::string> directories;
        std::vector<std::string> files;
    };
    const sCase cases[] = {
        {"data", {"data"}, {}},
        {"Config.xml", {}, {"Config.xml"}},
        {"config.XML", {}, {"Config.xml"}},
        {EnginePath(m_root / "data"), {"data"}, {}},
        {"missing", {}, {}},
        {"data\\missing.txt", {}, {}},
    };
    for (const sCase& c : cases)
    {
        std::vector<std::string> directories;
        std::vector<cPathInfo> files;
        ListDirectory(directories, files, c.pattern);
        EXPECT_EQ(directories, c.directories) << c.pattern;
        EXPECT_EQ(Names(files), c.files) << c.pattern;
    }
}

TEST_F(FilesTest, CreateDirectoryTreeCreatesEveryMissingLevel)
{
    fs::create_directory("x");
    CreateDirectoryTree(EnginePath(m_root) + "\\x\\y\\z");
    EXPECT_TRUE(fs::is_directory(m_root / "x/y/z"));

    CreateDirectoryTree("rel\\a\\b");
    EXPECT_TRUE(fs::is_directory(m_root / "rel/a/b"));

    // A file in the way stops the tree quietly; existing trees are left alone.
    WriteText("blocker", "file");
    CreateDirectoryTree("blocker\\below");
    EXPECT_TRUE(fs::is_regular_file(m_root / "blocker"));
    CreateDirectoryTree("x\\y");
    CreateDirectoryTree("");
    EXPECT_TRUE(fs::is_directory(m_root / "x/y/z"));
}

TEST_F(FilesTest, DirectoryStackRestoresInLastInFirstOutOrder)
{
    fs::create_directories("one/two");
    const std::string start = GetCurrentDirectoryPath();
    EXPECT_EQ(start, EnginePath(m_root));

    PushCurrentDirectory("one");
    EXPECT_EQ(GetCurrentDirectoryPath(), EnginePath(m_root / "one"));
    PushCurrentDirectory("two");
    EXPECT_EQ(GetCurrentDirectoryPath(), EnginePath(m_root / "one/two"));
    PopCurrentDirectory();
    EXPECT_EQ(GetCurrentDirectoryPath(), EnginePath(m_root / "one"));
    PopCurrentDirectory();
    EXPECT_EQ(GetCurrentDirectoryPath(), start);

    // An unpaired pop changes nothing; a push to a missing folder still pairs with its pop.
    PopCurrentDirectory();
    EXPECT_EQ(GetCurrentDirectoryPath(), start);
    // The push saves start even though it cannot enter the folder. If it saved nothing, a caller's
    // matching pop would take an entry that belongs to an outer push.
    PushCurrentDirectory("nowhere");
    EXPECT_EQ(GetCurrentDirectoryPath(), start);
    PopCurrentDirectory();
    EXPECT_EQ(GetCurrentDirectoryPath(), start);
}

TEST_F(FilesTest, FileStreamWritesReadsSeeksAndResizes)
{
    {
        WriteText("save.bin", "old content that is long");
        cFileStream out("save.bin", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                        cFileStream::kShareRead);
        ASSERT_TRUE(out.IsOpen());
        // kOpenAlways keeps what the file holds. Without the cut to zero, ten new bytes would
        // overwrite only the start of the 24 old ones and leave the tail.
        EXPECT_TRUE(out.SetSize(0));
        EXPECT_EQ(out.Write("0123456789", 10), 10u);
        EXPECT_EQ(out.GetSize(), 10u);
        EXPECT_FALSE(out.IsEof());
    }
    EXPECT_EQ(ReadText(m_root / "save.bin"), "0123456789");

    cFileStream in("save.bin", cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
    ASSERT_TRUE(in.IsOpen());
    // Seek returns the new position. Origin 0 counts from the start, 1 from the current position
    // and 2 from the end, so with ten bytes -3 from the end is 7.
    EXPECT_EQ(in.Seek(-3, 2), 7u);
    EXPECT_EQ(in.Seek(-2, 9), 8u); // any origin beyond 1 counts from the end
    EXPECT_EQ(in.Seek(-1, 1), 7u);
    EXPECT_EQ(in.Seek(-20, 0), 0xFFFFFFFFu);
    EXPECT_EQ(in.Seek(4, 0), 4u);
    char buffer[16] = {};
    EXPECT_EQ(in.Read(buffer, 16), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(in.Write("x", 1), 0u); // opened for reading only

    // ReadAll returns the whole file although the position is at the end after the read above. The
    // caller owns the array and must release it with delete[].
    std::unique_ptr<u8[]> all(in.ReadAll());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(all.get()), 10), "0123456789");

    cFileStream grow("save.bin", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                     cFileStream::kShareRead);
    EXPECT_TRUE(grow.SetSize(12));
    // Seek(0, 1) only asks for the position: after SetSize it is the new end, so a following Write
    // would append.
    EXPECT_EQ(grow.Seek(0, 1), 12u);
    EXPECT_EQ(grow.GetSize(), 12u);
    EXPECT_TRUE(grow.SetSize(3));
    EXPECT_EQ(ReadText(m_root / "save.bin"), "012");
}

TEST_F(FilesTest, AFileThatDoesNotOpenGivesAnInertStream)
{
    cFileStream stream("no_such_file.bin", cFileStream::kOpenExisting, cFileStream::kAccessRead,
                       cFileStream::kShareRead);
    EXPECT_FALSE(stream.IsOpen());
    char buffer[4] = {};
    // Each of these calls returns a neutral result, and Seek gives 0 here, not the 0xFFFFFFFF of a
    // bad target in an open file.
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    EXPECT_EQ(stream.Write(buffer, 4), 0u);
    EXPECT_EQ(stream.Seek(2, 0), 0u);
    EXPECT_FALSE(stream.SetSize(0));
    EXPECT_EQ(stream.ReadAll(), nullptr);
    EXPECT_FALSE(fs::exists(m_root / "no_such_file.bin"));

    // A folder is not a file.
    fs::create_directory("folder");
    // POSIX lets a folder be opened for reading, so a successful open alone is not enough to
    // report a file.
    cFileStream folder("folder", cFileStream::kOpenExisting, cFileStream::kAccessRead,
                       cFileStream::kShareRead);
    EXPECT_FALSE(folder.IsOpen());
}

// The reason an open failed is said in words, not as the system's number.
TEST_F(FilesTest, AFailedOpenSaysWhyInWords)
{
    fs::create_directory("folder");
    struct sCase
    {
        const char* path;
        const char* said;
    };
    // Paths go in with the engine's backslashes, but the message shows the system's form, so
    // folder\inner\file.bin is reported with forward slashes.
    const sCase cases[] = {
        {"no_such_file.bin", "Could not open file: no_such_file.bin error: No such file or directory"},
        {"folder", "Could not open file: folder error: Is a directory"},
        {"folder\\inner\\file.bin",
         "Could not open file: folder/inner/file.bin error: No such file or directory"},
    };
    for (const sCase& c : cases)
    {
        testing::internal::CaptureStderr();
        {
            cFileStream stream(c.path, cFileStream::kOpenExisting, cFileStream::kAccessRead,
                               cFileStream::kShareRead);
            EXPECT_FALSE(stream.IsOpen()) << c.path;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST_F(FilesTest, FileCopiesShareOneHandle)
{
    WriteText("shared.txt", "shared");
    cFile second;
    {
        cFile first("shared.txt", 3, 2, 2);
        ASSERT_TRUE(first.IsOpen());
        // The copy shares ownership of the open file, so the handle survives the destruction of
        // first.
        second = first;
        EXPECT_EQ(first.Get(), second.Get());
    }
    ASSERT_TRUE(second.IsOpen());
    char buffer[6] = {};
    u32 done = 0;
    EXPECT_TRUE(second->Read(buffer, 6, &done));
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(std::string(buffer, 6), "shared");
}

TEST_F(FilesTest, RenameReplacesTheTargetAndRemoveIsQuiet)
{
    WriteText("temp_file", "new");
    WriteText("player.profile", "old");
    EXPECT_EQ(RenameFile("temp_file", "player.profile"), 0);
    EXPECT_EQ(ReadText(m_root / "player.profile"), "new");
    EXPECT_FALSE(fs::exists(m_root / "temp_file"));
    EXPECT_EQ(RenameFile("temp_file", "player.profile"), -1);
    EXPECT_EQ(ReadText(m_root / "player.profile"), "new");

    RemoveFile("player.profile");
    EXPECT_FALSE(fs::exists(m_root / "player.profile"));
    RemoveFile("player.profile");
}

TEST_F(FilesTest, AtomicSaveReplacesOrKeepsTheOldFile)
{
    WriteText("kv2.xml", "old settings");
    const std::string text = "<config/>";
    EXPECT_TRUE(SaveFileAtomically("kv2.xml", text.data(), u32(text.size())));
    EXPECT_EQ(ReadText(m_root / "kv2.xml"), text);

    // A folder of that name cannot be replaced: the save fails and nothing changes.
    fs::create_directories("kv2_dir/inside");
    EXPECT_FALSE(SaveFileAtomically("kv2_dir", text.data(), u32(text.size())));
    EXPECT_TRUE(fs::is_directory(m_root / "kv2_dir/inside"));
    // The save does not create missing folders; the caller has to do that first.
    EXPECT_FALSE(SaveFileAtomically("missing_folder\\kv2.xml", text.data(), u32(text.size())));

    // No temporary file is left behind either way.
    size_t entries = 0;
    // Counts regular files directly in the folder without descending. Only kv2.xml may remain, so
    // a leftover temporary file here would raise the count above 1.
    for (const auto& entry : fs::directory_iterator(m_root))
        entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1u);
}

TEST_F(FilesTest, WellKnownFolders)
{
    {
        // The variable names the folder outright, and the call creates it with its parents. The
        // path object is temporary, which is enough because setenv copies the text.
        cScopedEnv xdg("XDG_DATA_HOME", (m_root / "xdg/data").c_str());
        EXPECT_EQ(GetAppDataDirectory(), EnginePath(m_root / "xdg/data"));
        EXPECT_TRUE(fs::is_directory(m_root / "xdg/data"));
    }
    {
        cScopedEnv xdg("XDG_DATA_HOME", nullptr);
        cScopedEnv home("HOME", (m_root / "home").c_str());
        EXPECT_EQ(GetAppDataDirectory(), EnginePath(m_root / "home/.local/share"));
        EXPECT_TRUE(fs::is_directory(m_root / "home/.local/share"));
    }

    const std::string exeDirectory = GetExeDirectory();
    ASSERT_FALSE(exeDirectory.empty());
    EXPECT_EQ(exeDirectory.front(), '\\');
    std::string osExeDirectory = exeDirectory;
    std::replace(osExeDirectory.begin(), osExeDirectory.end(), '\\', '/');
    // The name is that of this test program, so renaming its build target means changing it here
    // too.
    EXPECT_TRUE(fs::is_regular_file(fs::path(osExeDirectory) / "test_files"));
}

TEST_F(FilesTest, LogDirectoryComesFromTheConfiguration)
{
    cScopedEnv xdg("XDG_DATA_HOME", (m_root / "xdg").c_str());
    cConfig::GetInstance()->SetValue("log_directory", "logs\\kv2");
    EXPECT_EQ(GetLogDirectory(), "logs\\kv2");
    // The configuration is a singleton; destroying it keeps log_directory from leaking into later
    // tests in this process.
    SingletoneBase::DestroyAll();
}
