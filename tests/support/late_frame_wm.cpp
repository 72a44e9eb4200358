// A window manager for tests that frames each new window at once but shows the frame only when told
// (SIGUSR1), as a manager busy with its own start does: the window is mapped inside a frame that is
// not, so it does not show, and a request that needs a shown window (its input focus, above all)
// fails with BadMatch. It says nothing of itself on the root window, so programs take the screen
// for one without a window manager and give their window the focus themselves once it is mapped.
//
// Usage: late_frame_wm STATE_FILE [--withhold], on the DISPLAY of the environment. "managing" is
// written to STATE_FILE once new windows come to it; it ends on SIGTERM, and the server then gives
// the framed windows back to the root window, shown. With --withhold it maps no window at all, as a
// manager stuck before it answers: "withheld" is added to STATE_FILE at each window asking to show,
// which then waits for as long as the manager runs.
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
int s_wake[2] = {-1, -1};

void OnShowFrames(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(s_wake[1], &byte, 1);
}

// Windows come and go under it; a request on one that went fails, and the manager goes on.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

bool s_otherManager = false;
int NoteOtherManager(Display*, XErrorEvent* error)
{
    s_otherManager = error->error_code == BadAccess;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const bool withhold = argc == 3 && std::strcmp(argv[2], "--withhold") == 0;
    if (argc != 2 && !withhold)
    {
        std::fprintf(stderr, "usage: late_frame_wm STATE_FILE [--withhold]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "late_frame_wm: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSetErrorHandler(&NoteOtherManager);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (s_otherManager)
    {
        std::fprintf(stderr, "late_frame_wm: another window manager runs\n");
        return 1;
    }
    XSetErrorHandler(&IgnoreError);

    if (pipe2(s_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction action = {};
    action.sa_handler = &OnShowFrames;
    sigaction(SIGUSR1, &action, nullptr);

    if (FILE* state = std::fopen(argv[1], "w"))
    {
        std::fputs("managing\n", state);
        std::fclose(state);
    }

    std::map<Window, Window> frames; // client -> frame
    bool showFrames = false;
    for (;;)
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapRequest && withhold)
            {
                if (FILE* state = std::fopen(argv[1], "a"))
                {
                    std::fputs("withheld\n", state);
                    std::fclose(state);
                }
            }
            else if (event.type == MapRequest)
            {
                const Window client = event.xmaprequest.window;
                auto framed = frames.find(client);
                if (framed == frames.end())
                {
                    XWindowAttributes attributes;
                    if (!XGetWindowAttributes(display, client, &attributes))
                        continue;
                    const Window frame = XCreateSimpleWindow(display, root, attributes.x, attributes.y,
                                                             attributes.width, attributes.height, 0, 0, 0);
                    // Requests about the client's place and size come to the frame's owner.
                    XSelectInput(display, frame, SubstructureRedirectMask | SubstructureNotifyMask);
                    XAddToSaveSet(display, client);
                    XReparentWindow(display, client, frame, 0, 0);
                    framed = frames.emplace(client, frame).first;
                }
                XMapWindow(display, client);
                if (showFrames)
                    XMapWindow(display, framed->second);
            }
            else if (event.type == ConfigureRequest)
            {
                const XConfigureRequestEvent& request = event.xconfigurerequest;
                XWindowChanges changes = {};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                const unsigned mask = request.value_mask & (CWX | CWY | CWWidth | CWHeight | CWBorderWidth);
                const auto framed = frames.find(request.window);
                if (framed == frames.end())
                {
                    XConfigureWindow(display, request.window, mask, &changes);
                    continue;
                }
                // The frame takes the place, the client stays in its corner; both take the size.
                XConfigureWindow(display, framed->second, mask & (CWX | CWY | CWWidth | CWHeight), &changes);
                XConfigureWindow(display, request.window, mask & (CWWidth | CWHeight), &changes);
            }
            else if (event.type == DestroyNotify)
            {
                const auto framed = frames.find(event.xdestroywindow.window);
                if (framed != frames.end())
                {
                    XDestroyWindow(display, framed->second);
                    frames.erase(framed);
                }
            }
        }
        XFlush(display);

        pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {s_wake[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0)
            continue;
        if (waits[0].revents & (POLLERR | POLLHUP))
            return 0;
        if (waits[1].revents & POLLIN)
        {
            char bytes[16];
            while (read(s_wake[0], bytes, sizeof(bytes)) > 0)
            {
            }
            showFrames = true;
            for (const auto& [client, frame] : frames)
                XMapWindow(display, frame);
            XSync(display, False);
        }
    }
}
