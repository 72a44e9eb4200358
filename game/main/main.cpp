// Process entry: sets up the process lifetime, hands the command line to the game
// and tears down in reverse.
#include "engine/core/Singletone.h"
#include "engine/core/cThread.h"
#include "engine/core/cWin32Application.h"
#include "engine/resources/cResourceManager.h"
#include "game/GameMain.h"
#include "platform/CrashHandler.h"

#include <atomic>
#include <cstdlib>

namespace
{
// Threads first, since they use the services; then the services, newest first,
// the log (with its footer) just before the configuration. Runs once, whether
// main returns or a fatal log entry ends the process through exit. Everything the
// run keeps is saved and logged by now: what waits on the display from here on
// (the drawing device, the window) is bounded, and a display that does not answer
// ends the process with the STATUS it was ending with.
void TearDown(int status)
{
    static std::atomic<bool> done{false};
    if (done.exchange(true))
        return;
    if (cWin32Application* application = cWin32Application::PeekInstance())
        application->BeginTeardown(status);
    cThread::StopAll();
    // Resources released while the services go no longer unregister or unload.
    if (cResourceManager* resources = cResourceManager::PeekInstance())
        resources->Shutdown();
    SingletoneBase::DestroyAll();
}
} // namespace

int main(int argc, char** argv)
{
    // The singleton and thread lists are created on first use and never destroyed,
    // so exit-time code may still reach them; what needs an explicit order is the
    // main thread's identity (the log ends the process differently off it) and the
    // teardown hook.
    platform::InstallCrashHandlers();
    platform::IgnoreBrokenPipes();
    cThread::SetMainThread();
    // Whoever calls exit ends a run that failed.
    std::atexit([] { TearDown(1); });

    sApplicationParams params;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            params.commandLine += ' ';
        params.commandLine += argv[i];
        params.arguments.push_back(argv[i]);
    }
    const int status = GameMain(&params);
    TearDown(status);
    return status;
}
