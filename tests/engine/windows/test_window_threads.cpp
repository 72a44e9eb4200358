// The menu builder's situation: a worker builds the dialogs and the main menu from their
// templates while the main thread keeps updating the scene (and, as a logo does when it closes,
// hides the dialogs). Run under ThreadSanitizer as well.
#include "WindowsFixture.h"

#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cMessageBoxOk.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "engine/windows/cOptionsMenu.h"
#include "engine/windows/cProfileMenu.h"

#include <atomic>
#include <thread>

namespace
{
using WindowThreads = WindowsFixture;

TEST_F(WindowThreads, AWorkerBuildsTheDialogsAndTheMenuWhileTheSceneUpdates)
{
    std::atomic<cGameMainMenu*> built{nullptr};
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            CreateDialogs();
            built.store(new cGameMainMenu("page"));
            done.store(true);
        });
    int frames = 0;
    while (!done.load() || frames < 3)
    {
        {
            cScopedLock lock(&Scene()->GetSceneLock());
            HideDialogs();
        }
        Step(1.0f / 60);
        ++frames;
    }
    worker.join();
    Step(0.0f);

    cGameMainMenu* menu = built.load();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetPage(), nullptr);
    EXPECT_EQ(menu->GetPage()->GetParent(), Scene()->GetCamera());
    EXPECT_EQ(menu->GetParent(), menu->GetPage()->GetLinks().FindByPath("rt/target"));
    EXPECT_EQ(menu->GetOptionsMenu()->GetParent(), Scene()->GetCamera());
    EXPECT_EQ(menu->GetProfileMenu()->GetParent(), Scene()->GetCamera());
    ASSERT_NE(GetMessageBoxOk(), nullptr);
    ASSERT_NE(GetMessageBoxYesNo(), nullptr);
    ASSERT_NE(GetEditBox(), nullptr);
    EXPECT_EQ(GetMessageBoxYesNo()->GetParent(), Scene()->GetCamera());

    // The dialogs built on the worker work on the main thread.
    ShowMessageBoxYesNo(u"Quit?", u"Really quit?", {}, {});
    Steps(8);
    EXPECT_TRUE(GetMessageBoxYesNo()->GetProperties().IsVisible());
    EXPECT_EQ(GetMessageBoxYesNo()->GetState(), 2);
}
} // namespace
