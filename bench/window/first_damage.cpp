// Times a program's first picture from the X server's own damage reports, without looking at
// the screen (which would load the server): it asks for damage reports on the root window, starts
// the program, and prints the milliseconds from just before exec to the first report of an area
// of at least WIDTHxHEIGHT pixels, then waits for the program to end.
//   first_damage WIDTH HEIGHT PROGRAM [ARGUMENTS...]     (DISPLAY names the X server)
// With FIRST_DAMAGE_DEBUG set it lists every report on standard error.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: first_damage WIDTH HEIGHT PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const long wanted_px = std::atol(argv[1]) * std::atol(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0;
    int errorBase = 0;
    if (display == nullptr || XDamageQueryExtension(display, &eventBase, &errorBase) == 0) {
        std::fprintf(stderr, "first_damage: no X server with the DAMAGE extension\n");
        return 1;
    }
    // Raw rectangles: one report for every drawing, the root's children's included.
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    XSync(display, False);
    // The report of the whole screen that comes with a new damage object is not a picture.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double first_ms = -1.0;
    int status = 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify) {
                continue;
            }
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (std::getenv("FIRST_DAMAGE_DEBUG") != nullptr) {
                std::fprintf(
                    stderr, "%.1f ms: %dx%d at %d,%d\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(),
                    damage.area.width, damage.area.height, damage.area.x, damage.area.y);
            }
            if (first_ms < 0.0 && static_cast<long>(damage.area.width) * damage.area.height >= wanted_px) {
                first_ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            }
        }
        if (waitpid(child, &status, WNOHANG) == child) {
            break;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 5);
    }
    XCloseDisplay(display);
    if (first_ms < 0.0) {
        std::fprintf(stderr, "first_damage: no picture of %sx%s came\n", argv[1], argv[2]);
        return 1;
    }
    std::printf("%.1f\n", first_ms);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
