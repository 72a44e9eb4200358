/*
 * Plays the main menu, its options and the profile menu the way a player would, and checks
 * profiles, dialogs and window states after each move. The dialogs are made before any menu,
 * because the menus put their questions through them. A test fires a button's "on_click", lets
 * steps pass, replies with Answer or Click, then reads the outcome from Profiles() or from the
 * texts on screen. The last suite runs one body over a table of blocked file changes and expects a
 * message and an unchanged player list.
 */
#include "WindowsFixture.h"

#include "engine/core/cWin32Application.h"
#include "engine/profiles/cProfile.h"
#include "engine/windows/cEditBox.h"
#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cMessageBoxOk.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "engine/windows/cOptionsMenu.h"
#include "engine/windows/cProfileMenu.h"
#include "platform/KeyCodes.h"
#include "support/FileSizeLimit.h"
#include "support/ImmutableFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class MenuTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        MakeDialogs();
    }
    cGameMainMenu* MakeMenu(const std::string& page = "")
    {
        auto* menu = new cGameMainMenu(page);
        // A step of zero seconds gives the scene one update with the new menu in it, without
        // moving any clip forward.
        Step(0.0f);
        return menu;
    }
    static bool Asking(cDialogWindow* dialog)
    {
        // Visible alone would also hold for a dialog already answered and still disappearing, so
        // taking input is asked for too.
        return dialog->GetProperties().IsVisible() && dialog->IsTakingInput();
    }
    // The player types into the edit box and presses its ok button.
    void Answer(const std::string& name)
    {
        cSceneObject* field = GetEditBox()->GetLinks().FindByPath("window_profile_small_q/edit_box");
        field->GetProperties().SetProperty("text", name);
        GetEditBox()->GetLinks().FindByPath("window_profile_small_q/ok")->FireEvent("on_click");
        // The steps let the box finish its disappear. A box still on its way out might not be
        // ready for the next question.
        Steps(5);
    }
    void Click(cDialogWindow* dialog, const std::string& button)
    {
        // Fits the message boxes only: the edit box has its buttons under
        // "window_profile_small_q".
        dialog->GetLinks().FindByPath("window_profile_small/" + button)->FireEvent("on_click");
        Steps(5);
    }
    static std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> names;
        Profiles()->GetProfileNames(names);
        return names;
    }
    static bool QuitRequested() { return cWin32Application::GetInstance()->IsQuitRequested(); }
};

TEST_F(MenuTest, TheCheatWordTable)
{
    struct sCase
    {
        std::u16string typed;
        bool cheat;
    };
    // The text must end in the exact lower-case word, with at most one unit before it: "xlanterns"
    // has one and passes, "xxlanterns" has two and fails. A leading space counts as that one unit.
    const sCase cases[] = {{u"lanterns", true},    {u"xlanterns", true},  {u"Lanterns", false},
                           {u"xxlanterns", false}, {u"lanterns!", false}, {u"lantern", false},
                           {u"", false},           {u" lanterns", true}};
    for (const sCase& c : cases)
        EXPECT_EQ(cGameMainMenu::IsCheatWord(c.typed), c.cheat) << ToUtf8(c.typed);
}

TEST_F(MenuTest, TheConsoleOpensWithF1AndTheWordSwitchesCheatModeOn)
{
    cGameMainMenu* menu = MakeMenu();
    menu->Show();
    cSceneObject* console = menu->GetConsole();
    // Old text is put in first, so that the empty field after F1 shows the key cleared it.
    console->GetProperties().SetProperty("text", "old");
    PressKey(platform::KeyF1);
    EXPECT_TRUE(console->GetProperties().IsVisible());
    EXPECT_EQ(console->GetProperties().GetProperty("text"), "");
    console->GetProperties().SetProperty("text", "?lanterns");
    console->FireEvent("on_enter");
    EXPECT_TRUE(Profiles()->IsCheatMode());
    EXPECT_FALSE(console->GetProperties().IsVisible());
    // Two presses must leave the console as it was before them, hidden.
    PressKey(platform::KeyF1);
    PressKey(platform::KeyF1);
    EXPECT_FALSE(console->GetProperties().IsVisible());
}

TEST_F(MenuTest, ANewPlayerIsAskedANameAndGreeted)
{
    cGameMainMenu* menu = MakeMenu();
    ASSERT_NE(menu->GetProfileMenu(), nullptr);
    menu->Show();
    // With no profile the name is asked by the show itself, before any step has run.
    EXPECT_EQ(Scene()->GetTopModalWindow(), GetEditBox());
    Steps(5);
    Answer("  Zoë ");
    // The spaces typed around the name are gone before it becomes a profile.
    EXPECT_EQ(Profiles()->GetCurrentProfileName(), u"Zoë");
    Step();
    EXPECT_EQ(Text(menu, "text_profile_welcome"), "Welcome, Zoë!");
    EXPECT_EQ(menu->GetState(), cGameWindow::kWorking);
    EXPECT_TRUE(menu->GetProperties().IsEnabled());
    // No profile any more: prefix, space and suffix.
    Profiles()->DeleteProfile(u"Zoë");
    Step();
    EXPECT_EQ(Text(menu, "text_profile_welcome"), "Welcome, !");
}

TEST_F(MenuTest, CancellingTheNameThenNoAsksAgainAndYesQuits)
{
    cGameMainMenu* menu = MakeMenu();
    menu->Show();
    Steps(5);
    GetEditBox()->GetLinks().FindByPath("window_profile_small_q/cancel")->FireEvent("on_click");
    EXPECT_TRUE(Asking(GetMessageBoxYesNo()));
    Steps(5);
    // Without a player there is nothing to go back to, so "no" leads to the name question again
    // instead of the bare menu.
    Click(GetMessageBoxYesNo(), "no");
    EXPECT_TRUE(Asking(GetEditBox()));
    GetEditBox()->GetLinks().FindByPath("window_profile_small_q/cancel")->FireEvent("on_click");
    Steps(5);
    // Cancelling the name only raises the question; the quit is not requested until "yes" is
    // clicked.
    EXPECT_FALSE(QuitRequested());
    Click(GetMessageBoxYesNo(), "yes");
    EXPECT_TRUE(QuitRequested());
}

TEST_F(MenuTest, QuitAsksFirstAndNoKeepsEverything)
{
    // A selected profile keeps the name question away, which leaves the quit question as the only
    // dialog in this test.
    Profiles()->CreateProfile(u"Anna");
    Profiles()->SelectProfile(u"Anna");
    cGameMainMenu* menu = MakeMenu();
    menu->Show();
    Steps(5);
    EXPECT_FALSE(GetEditBox()->GetProperties().IsVisible());
    menu->GetLinks().FindByPath("main_menu_back/quit")->FireEvent("on_click");
    EXPECT_TRUE(Asking(GetMessageBoxYesNo()));
    Steps(5);
    Click(GetMessageBoxYesNo(), "no");
    EXPECT_FALSE(QuitRequested());
    EXPECT_EQ(menu->GetState(), cGameWindow::kWorking);
    // The second round shows that a "no" leaves the question ready to be asked again.
    menu->GetLinks().FindByPath("main_menu_back/quit")->FireEvent("on_click");
    Steps(5);
    Click(GetMessageBoxYesNo(), "yes");
    EXPECT_TRUE(QuitRequested());
}

// The main menu's options offer no way back to the main menu, which is open behind them; options
// made from the same template elsewhere (in a game) keep it.
TEST_F(MenuTest, TheMainMenusOptionsOfferNoWayBackToIt)
{
    Profiles()->CreateProfile(u"Anna");
    Profiles()->SelectProfile(u"Anna");
    cGameMainMenu* menu = MakeMenu();
    menu->Show();
    Steps(5);
    menu->GetLinks().FindByPath("main_menu_back/options")->FireEvent("on_click");
    Steps(5);
    cOptionsMenu* options = menu->GetOptionsMenu();
    ASSERT_TRUE(options->GetProperties().IsVisible());
    cSceneObject* back = options->GetLinks().FindByPath("window_options/to_main_menu");
    // The button has to exist for the next two checks to mean anything: it is still in the tree,
    // but neither shown nor usable.
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->GetProperties().IsVisible());
    EXPECT_FALSE(back->GetProperties().IsEnabled());
    EXPECT_TRUE(options->GetLinks().FindByPath("window_options/close")->GetProperties().IsVisible());

    // A second menu from the same template, made without the main menu, still has the button. The
    // hiding therefore belongs to the one instance and not to the template.
    auto* inGame = new cOptionsMenu("options");
    Step(0.0f);
    inGame->Show();
    Steps(5);
    cSceneObject* inGameBack = inGame->GetLinks().FindByPath("window_options/to_main_menu");
    ASSERT_NE(inGameBack, nullptr);
    EXPECT_TRUE(inGameBack->GetProperties().IsVisible());
    EXPECT_TRUE(inGameBack->GetProperties().IsEnabled());
}

TEST_F(MenuTest, StartPlaysItsClipThenFiresOnGameOnce)
{
    Profiles()->CreateProfile(u"Anna");
    Profiles()->SelectProfile(u"Anna");
    cGameMainMenu* menu = MakeMenu();
    static int games = 0;
    games = 0;
    menu->SetEventHandler(
        "on_game", cSceneEventHandler(MakeFunctionDelegate<cSceneObject*>([](cSceneObject*) { ++games; })));
    menu->Show();
    Steps(5);
    menu->GetLinks().FindByPath("main_menu_back/start")->FireEvent("on_click");
    // The menu is disabled while the start clip plays and comes back with the event, so a second
    // click cannot start another game meanwhile.
    EXPECT_FALSE(menu->GetProperties().IsEnabled());
    Step();
    // One step in, the clip is still running; by the fourth step the event has come, and three
    // more steps must not repeat it.
    EXPECT_EQ(games, 0);
    Steps(3);
    EXPECT_EQ(games, 1);
    EXPECT_TRUE(menu->GetProperties().IsEnabled());
    Steps(3);
    EXPECT_EQ(games, 1);
}

TEST_F(MenuTest, TheQuestionWaitsForTheLogoInFront)
{
    cGameMainMenu* menu = MakeMenu("page");
    ASSERT_NE(menu->GetPage(), nullptr);
    EXPECT_EQ(menu->GetParent()->GetName(), "target");
    // Set by hand here; with a real logo, cLogoWindow writes "false" on the window that follows it
    // and "true" once it has closed.
    menu->GetProperties().SetProperty("logo_end", "false");
    menu->Show();
    EXPECT_FALSE(menu->GetProperties().IsEnabled());
    Steps(5);
    EXPECT_FALSE(GetEditBox()->GetProperties().IsVisible());
    menu->GetProperties().SetProperty("logo_end", "true");
    // One update after the flag turns is enough for the menu to become enabled and ask for the
    // name.
    Step();
    EXPECT_TRUE(Asking(GetEditBox()));
    EXPECT_TRUE(menu->GetProperties().IsEnabled());
    Answer("Anna");
    menu->Hide();
    // The menu hangs under the page's "target", so its disappear lasts as long as the page's:
    // still running after three steps, closed after eight.
    Steps(3);
    EXPECT_EQ(menu->GetState(), cGameWindow::kDisappear); // the page still carries it away
    Steps(5);
    EXPECT_EQ(menu->GetState(), cGameWindow::kClosed);
    EXPECT_FALSE(menu->GetPage()->GetProperties().IsVisible());
}

TEST_F(MenuTest, APageWithoutATargetIsNamedDroppedAndTheMenuStillShows)
{
    // Standard error is captured only around the construction, where the missing target is
    // reported. The message must name both the page and the path looked for.
    CaptureStderr();
    cGameMainMenu* menu = MakeMenu("page_without_target");
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("page_without_target"), std::string::npos) << log;
    EXPECT_NE(log.find("rt/target"), std::string::npos) << log;
    // The page is freed (the leak check sees it otherwise); the menu hangs under the camera.
    EXPECT_EQ(menu->GetPage(), nullptr);
    EXPECT_EQ(menu->GetParent(), Scene()->GetCamera());
    EXPECT_EQ(Scene()->GetCamera()->GetLinks().FindByPath("disappear"), nullptr);
    // The rest shows that the menu without its page still goes through showing, working and
    // closing. The profile keeps the name question out of the way.
    Profiles()->CreateProfile(u"Anna");
    Profiles()->SelectProfile(u"Anna");
    menu->Show();
    Steps(5);
    EXPECT_EQ(menu->GetState(), cGameWindow::kWorking);
    menu->Hide();
    Steps(5);
    EXPECT_EQ(menu->GetState(), cGameWindow::kClosed);
}

class ProfileMenuTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        m_menu = new cProfileMenu();
        Step(0.0f);
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        // A line becomes its text plus "*" when it is checked, so one comparison covers order,
        // names and selection: "Zed*" is the current player, "" a free line.
        for (cSceneObject* line : m_menu->GetLines())
            lines.push_back(Shown(line) +
                            (line->GetProperties().GetProperty("checked") == "true" ? "*" : ""));
        return lines;
    }
    bool CreateEnabled()
    {
        return m_menu->GetLinks().FindByPath("window_users/create")->GetProperties().IsEnabled();
    }
    void Button(const std::string& name)
    {
        m_menu->GetLinks().FindByPath("window_users/" + name)->FireEvent("on_click");
        Steps(5);
    }
    void Add(const std::u16string& name)
    {
        Profiles()->CreateProfile(name);
        // Creating does not select, so this is a separate call; the player added last is the
        // current one.
        Profiles()->SelectProfile(name);
    }

    cProfileMenu* m_menu = nullptr;
};

TEST_F(ProfileMenuTest, LinesAreSortedByCodeUnitAndCreateNeedsAFreeLine)
{
    Add(u"bob");
    Add(u"Zed");
    m_menu->Show();
    // Upper case sorts first: "Z" is 90 and "b" is 98, so Zed stands before bob although bob was
    // added earlier.
    EXPECT_EQ(Lines(), std::vector<std::string>({"Zed*", "bob", ""}));
    EXPECT_TRUE(CreateEnabled());
    Button("create");
    Answer("Anna");
    EXPECT_EQ(Profiles()->GetCurrentProfileName(), u"Anna");
    // The third name takes the last of the three lines, which is why create is disabled next.
    EXPECT_EQ(Lines(), std::vector<std::string>({"Anna*", "Zed", "bob"}));
    EXPECT_FALSE(CreateEnabled());
    // A click on a line selects its profile.
    m_menu->GetLines()[2]->FireEvent("on_click");
    EXPECT_EQ(Profiles()->GetCurrentProfileName(), u"bob");
}

TEST_F(ProfileMenuTest, ConflictsAskAgainWithTheTypedName)
{
    Add(u"Anna");
    Add(u"bob");
    m_menu->Show();
    Button("create");
    // The name is taken, so the message box comes up. Its ok leads back to the edit box with
    // "Anna" still in it, not an empty entry.
    Answer("Anna");
    EXPECT_TRUE(Asking(GetMessageBoxOk()));
    Click(GetMessageBoxOk(), "ok");
    EXPECT_TRUE(Asking(GetEditBox()));
    EXPECT_EQ(GetEditBoxText(), "Anna");
    Answer("Cleo");
    EXPECT_EQ(Names(), std::vector<std::u16string>({u"Anna", u"Cleo", u"bob"}));
    // Rename to the same name does nothing; to another existing one asks again.
    Button("rename");
    // Creating Cleo also selected it, so the rename starts from that name.
    EXPECT_EQ(GetEditBoxText(), "Cleo");
    Answer("Cleo");
    EXPECT_FALSE(GetMessageBoxOk()->GetProperties().IsVisible());
    Button("rename");
    Answer("bob");
    EXPECT_TRUE(Asking(GetMessageBoxOk()));
    Click(GetMessageBoxOk(), "ok");
    EXPECT_EQ(GetEditBoxText(), "bob");
    Answer("Aaron");
    // The renamed player stays selected and moves to its new place: "Aa" sorts before "An".
    EXPECT_EQ(Lines(), std::vector<std::string>({"Aaron*", "Anna", "bob"}));
}

// A saved game on disk of the name typed is a player the list lost: the rename is refused as a
// conflict and asks again with the typed name, and the saved game stays whole.
TEST_F(ProfileMenuTest, RenamingOntoTheSavedGameOfAPlayerTheListLostAsksAgain)
{
    Add(u"Bob");
    std::string kai = cProfile::GetFilePath(u"Kai");
    // The game's paths may hold backslashes, while the file calls of the test need forward
    // slashes.
    std::replace(kai.begin(), kai.end(), '\\', '/');
    cTestHome::WriteFile(kai, "Kai's saved game");
    m_menu->Show();
    Button("rename");
    CaptureStderr();
    Answer("Kai");
    // The log of the refusal is read and dropped. The call is still needed, because it ends the
    // capture.
    GetCapturedStderr();
    EXPECT_TRUE(Asking(GetMessageBoxOk()));
    // The refusal must not bring Kai into the list either; Bob keeps his name until "Kit" is
    // accepted.
    EXPECT_EQ(Names(), std::vector<std::u16string>({u"Bob"}));
    Click(GetMessageBoxOk(), "ok");
    EXPECT_EQ(GetEditBoxText(), "Kai");
    Answer("Kit");
    EXPECT_EQ(Lines(), std::vector<std::string>({"Kit*", "", ""}));
    std::ifstream in(kai, std::ios::binary);
    // Compared byte for byte after both attempts, so a file replaced, cut short or moved away
    // would show.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Kai's saved game");
}

TEST_F(ProfileMenuTest, DeletingMovesTheSelectionAndTheLastOneAsksForANewName)
{
    Add(u"Anna");
    Add(u"bob");
    m_menu->Show();
    Button("delete");
    // The selected player is the one offered for deletion, here bob, who was added last.
    EXPECT_EQ(Text(GetMessageBoxYesNo(), "window_profile_small/text_window"), "Delete «bob»?");
    Click(GetMessageBoxYesNo(), "yes");
    EXPECT_EQ(Names(), std::vector<std::u16string>({u"Anna"}));
    EXPECT_EQ(Profiles()->GetCurrentProfileName(), u"Anna");
    Button("delete");
    Click(GetMessageBoxYesNo(), "yes");
    EXPECT_TRUE(Names().empty());
    // With the last player gone the name is asked at once. Cancelling that leads to the yes/no
    // question, and "no" there reopens the edit box, which is what Answer("Dora") relies on.
    EXPECT_TRUE(Asking(GetEditBox()));
    GetEditBox()->GetLinks().FindByPath("window_profile_small_q/cancel")->FireEvent("on_click");
    Steps(5);
    EXPECT_TRUE(Asking(GetMessageBoxYesNo()));
    Click(GetMessageBoxYesNo(), "no");
    Answer("Dora");
    EXPECT_EQ(Lines(), std::vector<std::string>({"Dora*", "", ""}));
}

TEST_F(ProfileMenuTest, EmptyLinesNoCurrentProfileAndCancelWithPlayersChangeNothing)
{
    Add(u"Anna");
    m_menu->Show();
    // One player fills only the first line; the third is empty, and a click on it keeps the
    // selection.
    m_menu->GetLines()[2]->FireEvent("on_click");
    EXPECT_EQ(Profiles()->GetCurrentProfileName(), u"Anna");
    Button("create");
    GetEditBox()->GetLinks().FindByPath("window_profile_small_q/cancel")->FireEvent("on_click");
    Steps(5);
    // Since a player exists, cancelling the name ends the matter; the yes/no question follows only
    // when there is none.
    EXPECT_FALSE(GetMessageBoxYesNo()->GetProperties().IsVisible());
    Profiles()->DeleteProfile(u"Anna");
    // Created but not selected: the list has a player while no profile is current, so delete has
    // nothing to act on. Both the handler and the button are tried.
    Profiles()->CreateProfile(u"bob");
    m_menu->OnDelete(nullptr);
    Button("delete");
    EXPECT_FALSE(GetMessageBoxYesNo()->GetProperties().IsVisible());
    EXPECT_EQ(Names(), std::vector<std::u16string>({u"bob"}));
    // An empty name is never stored.
    Button("create");
    // Three spaces trim to an empty entry, which the ok button does not accept.
    Answer("   ");
    EXPECT_EQ(Names(), std::vector<std::u16string>({u"bob"}));
}
// A rename or a delete that the files cannot follow: what failed is said, with the file and why
// (never as a name already taken), and the player keeps the name, or stays with the saved game.
struct sFailedChangeCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // The new name of a rename; a delete when empty.
    const char* renameTo;
    // Files may not grow beyond this while the change is made (a full disk); 0 for no limit.
    rlim_t fileSizeLimit;
    // Blocks the change in the player folder; false when the machine cannot.
    std::function<bool(const std::filesystem::path& folder, std::unique_ptr<cImmutableFile>& held)> block;
    // The whole text of the message box, in three parts divided by a colon and a line break: what
    // failed, the file, the reason. The test splits it there.
    const char* said;
};

std::string ReadBytes(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// GoogleTest finds this overload by its argument and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const sFailedChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileMenuFailureTest : public ProfileMenuTest, public ::testing::WithParamInterface<sFailedChangeCase>
{
};

TEST_P(ProfileMenuFailureTest, IsSaidAndChangesNothing)
{
    namespace fs = std::filesystem;
    const sFailedChangeCase& c = GetParam();
    Add(u"Anna");
    // Puts the saved game on disk, where the blocking functions replace or hold it and the checks
    // at the end look for it.
    ASSERT_TRUE(Profiles()->FindProfile(u"Anna")->Save());
    std::string path = cProfileManager::GetListPath();
    std::replace(path.begin(), path.end(), '\\', '/');
    const fs::path folder = fs::path(path).parent_path();
    // The list as it was before the change. It is read before anything is blocked and must be the
    // same afterwards.
    const std::string list = ReadBytes(folder / "profiles.data");
    // Lives outside the blocking function, because the file has to stay immutable until the change
    // has been tried.
    std::unique_ptr<cImmutableFile> held;
    if (c.block && !c.block(folder, held))
        GTEST_SKIP() << "this machine cannot make the failure (no immutable files here)";
    m_menu->Show();
    const bool rename = c.renameTo[0] != '\0';
    Button(rename ? "rename" : "delete");
    CaptureStderr();
    {
        // The limit decides which file fails: with 16 the 26-byte journal already does not fit,
        // with 30 the journal fits but the 32-byte list does not. The inner block ends the limit
        // before the captured log is read back.
        cFileSizeLimit limit(c.fileSizeLimit ? c.fileSizeLimit : RLIM_INFINITY);
        ASSERT_TRUE(limit.Holds());
        if (rename)
            Answer(c.renameTo);
        else
            Click(GetMessageBoxYesNo(), "yes");
    }
    const std::string log = GetCapturedStderr();
    // The hold covers only the attempt; the checks below run on ordinary files again.
    held.reset();

    ASSERT_TRUE(Asking(GetMessageBoxOk())) << log;
    EXPECT_EQ(Text(GetMessageBoxOk(), "window_profile_small/text_window"), c.said);
    // (A captured stderr is a file under the same limit: only what is said without one is read.)
    // The log has the whole path: "WHAT: PATH: WHY.", where the box has "WHAT:", "FILE:" and "WHY.".
    const std::string said = c.said;
    // For "«Anna» could not be deleted:\nprofiles.journal:\nFile too large." the first divider
    // follows "deleted" and the second follows the file name. Skipping two characters after each
    // gives the three parts, and the folder is put before the file name to form the log's single
    // line.
    const size_t first = said.find(":\n");
    const size_t second = said.find(":\n", first + 2);
    const std::string told = said.substr(0, first) + ": " +
                             (folder / said.substr(first + 2, second - first - 2)).string() + ": " +
                             said.substr(second + 2);
    if (!c.fileSizeLimit)
        EXPECT_NE(log.find("Told the player: " + told), std::string::npos) << log;
    EXPECT_EQ(Names(), std::vector<std::u16string>({u"Anna"}));
    EXPECT_EQ(Profiles()->GetCurrentProfileName(), u"Anna");
    EXPECT_EQ(ReadBytes(folder / "profiles.data"), list);
    // True for a folder as well, which the case with a folder at the saved game needs.
    EXPECT_TRUE(fs::exists(folder / (cProfile::EncodeName(u"Anna") + ".profile")));
    // Some cases put a folder at this name, so only a regular file, a journal left behind, counts
    // as a failure.
    EXPECT_FALSE(fs::is_regular_file(folder / "profiles.journal"));
    // A delete not done is the run's failure, until the player's delete works.
    EXPECT_EQ(cProfileManager::GetFailedDeleteError().empty(), rename);
    // Nothing more is asked: another name would fail the same way.
    Click(GetMessageBoxOk(), "ok");
    EXPECT_FALSE(GetEditBox()->GetProperties().IsVisible());
    EXPECT_EQ(Lines(), std::vector<std::string>({"Anna*", "", ""}));
}

bool FolderAtTheSavedGame(const std::filesystem::path& folder, std::unique_ptr<cImmutableFile>&)
{
    // The encoded name is the decimal codes of its letters run together: 65, 110, 110 and 97 for
    // "Anna" give 6511011097, the file name the expected messages show.
    const std::filesystem::path saved = folder / (cProfile::EncodeName(u"Anna") + ".profile");
    std::filesystem::remove(saved);
    // The saved game was removed first, since a folder cannot be made where a file stands. The
    // folder inside keeps this one from being empty, so it cannot be removed like an empty folder.
    // No special rights are needed, hence the plain true.
    std::filesystem::create_directories(saved / "notes");
    return true;
}

bool ImmutableSavedGame(const std::filesystem::path& folder, std::unique_ptr<cImmutableFile>& held)
{
    held = std::make_unique<cImmutableFile>(folder / (cProfile::EncodeName(u"Anna") + ".profile"));
    // False when the file could not be made immutable on this machine; the test is then skipped
    // instead of failing.
    return held->Holds();
}

// A folder at the journal's name that cannot be moved aside either.
bool ImmutableFolderAtTheJournal(const std::filesystem::path& folder, std::unique_ptr<cImmutableFile>& held)
{
    // Made before the hold, because nothing can be created in the folder once it is immutable.
    std::filesystem::create_directories(folder / "profiles.journal" / "inside");
    held = std::make_unique<cImmutableFile>(folder / "profiles.journal");
    return held->Holds();
}

// A journal of "Anna" to "Bea" takes 26 bytes, the list naming Bea 32.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileMenuFailureTest,
    ::testing::Values(
        sFailedChangeCase{"delete_on_a_full_disk", "", 16, nullptr,
                          "«Anna» could not be deleted:\nprofiles.journal:\nFile too large."},
        sFailedChangeCase{"rename_on_a_full_disk", "Bea", 16, nullptr,
                          "«Anna» could not be renamed to «Bea»:\nprofiles.journal:\nFile too large."},
        sFailedChangeCase{"rename_with_a_full_disk_at_the_list", "Bea", 30, nullptr,
                          "«Anna» could not be renamed to «Bea»:\nprofiles.data:\nFile too large."},
        sFailedChangeCase{"delete_of_a_saved_game_that_is_a_folder", "", 0, FolderAtTheSavedGame,
                          "«Anna» could not be deleted:\n6511011097.profile:\nIs a directory."},
        sFailedChangeCase{"delete_of_an_immutable_saved_game", "", 0, ImmutableSavedGame,
                          "«Anna» could not be deleted:\n6511011097.profile:\nOperation not permitted."},
        sFailedChangeCase{"delete_with_a_folder_at_the_journal_that_cannot_move", "", 0,
                          ImmutableFolderAtTheJournal,
                          "«Anna» could not be deleted:\nprofiles.journal:\nOperation not permitted."},
        sFailedChangeCase{"rename_with_a_folder_at_the_journal_that_cannot_move", "Bea", 0,
                          ImmutableFolderAtTheJournal,
                          "«Anna» could not be renamed to «Bea»:\nprofiles.journal:\nOperation not permitted."}),
    [](const ::testing::TestParamInfo<sFailedChangeCase>& info) { return std::string(info.param.name); });
} // namespace
