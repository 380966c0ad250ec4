// Asks a window to close the way a window manager's close button does: a WM_DELETE_WINDOW
// message to every top-level window of the given title. Bare Xvfb has no window manager, so the
// window test sends it with this.
//   close_window TITLE      exit status 0 when a window was asked, 1 when none has that title
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>

namespace {

// The window itself or, as SDL makes them, any of its children may carry the title.
bool titled(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    const bool same = XFetchName(display, window, &name) != 0 && name != nullptr && std::strcmp(name, title) == 0;
    if (name != nullptr) {
        XFree(name);
    }
    return same;
}

void askToClose(Display* display, Window window)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_window TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "close_window: cannot open the display\n");
        return 2;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int asked = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned int at = 0; at < count; ++at) {
            if (titled(display, children[at], argv[1])) {
                askToClose(display, children[at]);
                ++asked;
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    XFlush(display);
    XCloseDisplay(display);
    return asked > 0 ? 0 : 1;
}
