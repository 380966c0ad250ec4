// A small program for the window test: opens the window front end, draws on the machine, shows
// it, holds for a while (spinning on the clock, waiting for a key, or echoing keys) and exits.
//   window_smoke [--mode 0|12|9|1] [--scale N] [--hold SECONDS] [--ready FILE]
//                [--hold-in clock|key|echo|animate|recolour|music|beep] [--tune MUSIC]
//                [--script-quit SECONDS] [--script FILE] [--stamp-keys on]
//                [--aspect on|off] [--scaling sharp|nearest|integer] [--counts FILE]
//                [--quiet-first SECONDS] [--say TEXT] [--next-tune MUSIC] [--thread-use FILE]
// --counts writes "presents N uploads M full F partial P partial_px A" at the end: how often a
// frame was shown, how often a present sent a new picture, how many presents redrew the whole
// window, and how many sent only changed rectangles, of A pixels in all. --hold-in animate
// writes a counter on one text row ten times a second, as the title does; --hold-in recolour
// gives the four-colour screen a blue background and the other palette once, changing no pixel.
// --hold-in music plays a tune too long for the music queue, so playMusic waits for room;
// --hold-in beep queues the tune (--tune, or a long one) and beeps, which waits for the tune to
// end, then writes "held S" (the seconds the beep waited) and exits. --hold-in keys echoes every
// key of waitKey; --hold-in wait waits by the clock (waitSeconds, 0.25 s at a time, as the title
// and the end message do) and then writes "waits N"; --hold-in tune plays a short tune in the
// background, then waits by the clock. --stamp-keys adds each key's time ("key 97 at 0.401",
// seconds since the front end was made), and a quit writes "quit at S". --quiet-first waits by the
// clock that long before the hold (the sound's first start comes then); --say writes TEXT on
// standard error once the first picture is out, while the front end looks for a sound device.
// --hold-in wait also writes "wait_ms" and each wait's length; --hold-in tune with --next-tune
// plays that tune after the hold and waits 0.3 s more. --hold-in edge changes the picture at its
// right edge and in its middle a few times, a present each, writes FILE.changed (FILE the ready
// file) and waits for keys. --thread-use writes "wakes N cpu_us C": the game thread's voluntary
// context switches and CPU time from the ready point to the end.
// Exit status: 0 when done or closed, 3 when there is no display, 1 on anything else.
#include "front_end_options.h"
#include "run_time_error.h"
#include "script.h"
#include "sdl_front_end.h"
#include "sdl_services.h"
#include "wait_seconds.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace {

struct Settings {
    int mode = 12;
    int scale = 0;
    double hold_s = 2.0;
    std::string readyPath;
    std::string holdIn = "clock";
    double scriptQuit_s = -1.0;
    bool fourByThree = true;
    pwisp::Scaling scaling = pwisp::Scaling::sharp;
    std::string countsPath;
    std::string tune;
    std::string scriptPath;
    bool stampKeys = false;
    double quietFirst_s = 0.0;
    std::string say;
    std::string nextTune;
    std::string threadUsePath;
    // When the front end was made: the zero of the key stamps.
    std::chrono::steady_clock::time_point madeAt{};
};

// A short tune for --hold-in tune: four sixteenth notes, 0.24 s.
constexpr const char* kShortTune = "MB T255 L16 O3 C D E F";
// The clock waits of --hold-in wait and tune.
constexpr float kClockWait_s = 0.25F;

double since_s(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whole notes at the slowest tempo, 7.5 s each, two queue entries a note: 84 entries for a queue
// of 38, so playMusic waits for room for minutes.
constexpr const char* kEndlessTune =
    "MB T32 L1 O2 C D E F G A B O3 C D E F G A B O4 C D E F G A B O2 C D E F G A B O3 C D E F G A B O4 C D E F G A B";

pwisp::Scaling scalingNamed(const std::string& name)
{
    if (name == "sharp") {
        return pwisp::Scaling::sharp;
    }
    if (name == "nearest") {
        return pwisp::Scaling::nearest;
    }
    if (name == "integer") {
        return pwisp::Scaling::integer;
    }
    throw std::invalid_argument("unknown scaling " + name);
}

Settings parse(int argc, char** argv)
{
    Settings settings;
    for (int at = 1; at + 1 < argc; at += 2) {
        const std::string_view name = argv[at];
        const std::string value = argv[at + 1];
        if (name == "--mode") {
            settings.mode = std::stoi(value);
        } else if (name == "--scale") {
            settings.scale = std::stoi(value);
        } else if (name == "--hold") {
            settings.hold_s = std::stod(value);
        } else if (name == "--ready") {
            settings.readyPath = value;
        } else if (name == "--hold-in") {
            settings.holdIn = value;
        } else if (name == "--script-quit") {
            settings.scriptQuit_s = std::stod(value);
        } else if (name == "--aspect") {
            settings.fourByThree = value != "off";
        } else if (name == "--scaling") {
            settings.scaling = scalingNamed(value);
        } else if (name == "--counts") {
            settings.countsPath = value;
        } else if (name == "--tune") {
            settings.tune = value;
        } else if (name == "--script") {
            settings.scriptPath = value;
        } else if (name == "--quiet-first") {
            settings.quietFirst_s = std::stod(value);
        } else if (name == "--next-tune") {
            settings.nextTune = value;
        } else if (name == "--thread-use") {
            settings.threadUsePath = value;
        } else if (name == "--say") {
            settings.say = value;
        } else if (name == "--stamp-keys") {
            settings.stampKeys = value == "on";
        } else {
            throw std::invalid_argument("unknown option " + std::string(name));
        }
    }
    return settings;
}

// Something in every corner of the picture, so the test finds the whole 4:3 rectangle.
void draw(pwisp::RunTimeServices& services, int mode)
{
    using pwisp::BoxStyle;
    using pwisp::LineEnd;
    using pwisp::WorldPoint;
    if (mode == 0) {
        // The start-up text screen: white on blue over the whole of it.
        services.setTextColor(15.0F, 1.0F);
        services.clearScreen();
        services.setTextCursor(12.0F, 30.0F);
        services.printText("Pigmento Wisp window check", LineEnd::none);
        return;
    }
    services.setDisplayMode(static_cast<float>(mode));
    const bool fourColors = mode == 1;
    if (fourColors) {
        services.setTextColor(0.0F, 1.0F);
    }
    const float frame = fourColors ? 3.0F : 15.0F;
    const float first = fourColors ? 1.0F : 14.0F;
    const float second = fourColors ? 2.0F : 4.0F;
    services.setWorldWindow(WorldPoint{1.0F, -105.0F}, WorldPoint{1000.0F, 145.0F});
    services.drawBox(WorldPoint{1.0F, -105.0F}, WorldPoint{1000.0F, 145.0F}, frame, BoxStyle::outline);
    services.drawBox(WorldPoint{100.0F, -80.0F}, WorldPoint{400.0F, 40.0F}, second, BoxStyle::filled);
    for (int peg = 0; peg < 4; ++peg) {
        const WorldPoint centre{550.0F + 100.0F * static_cast<float>(peg), 20.0F};
        services.drawCircle(centre, 40.0F, first);
        services.floodFill(centre, first);
    }
    services.setTextCursor(2.0F, 3.0F);
    services.printText("Pigmento Wisp window check", LineEnd::none);
}

// A digit in the middle and one in the last text column, and a bar along the picture's right edge,
// each changed a few times with a present between; then the hold polls for keys (which sleeps on
// the display connection, so an expose wakes it).
void changeAtTheEdges(pwisp::RunTimeServices& services, const std::string& readyPath)
{
    for (int step = 0; step < 6; ++step) {
        const std::string digit(1, static_cast<char>('1' + step));
        services.setTextCursor(10.0F, 40.0F);
        services.printText(digit, pwisp::LineEnd::none);
        services.setTextCursor(20.0F, 80.0F);
        services.printText(digit, pwisp::LineEnd::none);
        const auto colour = static_cast<float>(9 + step);
        services.drawBox(pwisp::WorldPoint{985.0F, -60.0F}, pwisp::WorldPoint{1000.0F, 100.0F}, colour,
                         pwisp::BoxStyle::filled);
        // A clock reading presents what changed without waiting for a key.
        services.secondsSinceMidnight();
    }
    if (!readyPath.empty()) {
        std::ofstream(readyPath + ".changed") << "changed\n";
    }
}

// The calling thread's voluntary context switches and CPU time.
struct ThreadUse {
    long wakes = 0;
    long long cpu_us = 0;
};

ThreadUse threadUse()
{
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return ThreadUse{use.ru_nvcsw, (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1'000'000LL + use.ru_utime.tv_usec +
                                       use.ru_stime.tv_usec};
}

void writeThreadUse(const std::string& path, const ThreadUse& since)
{
    if (path.empty()) {
        return;
    }
    const ThreadUse now = threadUse();
    std::ofstream(path) << "wakes " << now.wakes - since.wakes << " cpu_us " << now.cpu_us - since.cpu_us << '\n';
}

void signalReady(const std::string& path)
{
    if (!path.empty()) {
        std::ofstream(path) << "ready\n";
    }
}

void echoKey(const std::string& key, const Settings& settings)
{
    for (std::size_t at = 0; at < key.size(); ++at) {
        std::cout << (at == 0 ? "key" : "") << ' ' << static_cast<int>(static_cast<unsigned char>(key[at]));
    }
    if (settings.stampKeys) {
        std::cout << " at " << std::fixed << std::setprecision(3) << since_s(settings.madeAt);
    }
    std::cout << std::endl;
}

void hold(pwisp::RunTimeServices& services, const Settings& settings)
{
    const auto start = std::chrono::steady_clock::now();
    const auto held = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < settings.hold_s;
    };
    if (settings.holdIn == "key") {
        services.waitKey();
        return;
    }
    if (settings.holdIn == "keys") {
        while (held()) {
            echoKey(services.waitKey(), settings);
        }
        return;
    }
    if (settings.holdIn == "wait" || settings.holdIn == "tune") {
        if (settings.holdIn == "tune") {
            services.playMusic(settings.tune.empty() ? kShortTune : settings.tune);
        }
        int waits = 0;
        std::ostringstream lengths;
        while (held()) {
            const auto began = std::chrono::steady_clock::now();
            pwisp::waitSeconds(services, kClockWait_s);
            lengths << ' ' << std::lround(since_s(began) * 1000.0);
            ++waits;
        }
        if (!settings.nextTune.empty()) {
            services.playMusic(settings.nextTune);
            pwisp::waitSeconds(services, 0.3F);
        }
        std::cout << "waits " << waits << std::endl;
        if (settings.holdIn == "wait") {
            std::cout << "wait_ms" << lengths.str() << std::endl;
        }
        return;
    }
    if (settings.holdIn == "edge") {
        changeAtTheEdges(services, settings.readyPath);
        while (held()) {
            services.pollKey();
        }
        return;
    }
    if (settings.holdIn == "music") {
        services.playMusic(kEndlessTune);
        return;
    }
    if (settings.holdIn == "beep") {
        services.playMusic(settings.tune.empty() ? kEndlessTune : settings.tune);
        const auto began = std::chrono::steady_clock::now();
        services.beep();
        std::cout << "held " << std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()
                  << std::endl;
        return;
    }
    if (settings.holdIn == "recolour") {
        services.setTextColor(1.0F, 0.0F);
    }
    double lastStep_s = -1.0;
    int step = 0;
    while (held()) {
        if (settings.holdIn == "animate") {
            const double now_s = services.secondsSinceMidnight();
            if (lastStep_s < 0.0 || now_s - lastStep_s >= 0.1 || now_s < lastStep_s) {
                lastStep_s = now_s;
                services.setTextCursor(5.0F, 10.0F);
                services.printText("step " + std::to_string(++step), pwisp::LineEnd::none);
            }
        } else if (settings.holdIn == "echo") {
            const std::string key = services.pollKey();
            if (!key.empty()) {
                echoKey(key, settings);
            }
        } else {
            services.secondsSinceMidnight();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool stamp = false;
    ThreadUse use;
    std::string threadUsePath;
    std::chrono::steady_clock::time_point madeAt{};
    try {
        Settings settings = parse(argc, argv);
        pwisp::FrontEndOptions options;
        options.scale = settings.scale;
        options.fourByThree = settings.fourByThree;
        options.scaling = settings.scaling;
        if (settings.scriptQuit_s >= 0.0) {
            options.script = pwisp::parseScript("wait " + std::to_string(settings.scriptQuit_s) + "\nquit\n", "smoke");
        }
        if (!settings.scriptPath.empty()) {
            std::ifstream file(settings.scriptPath);
            std::ostringstream text;
            text << file.rdbuf();
            options.script = pwisp::parseScript(text.str(), settings.scriptPath);
        }
        stamp = settings.stampKeys;
        threadUsePath = settings.threadUsePath;
        const auto services = pwisp::makeSdlServices(options);
        madeAt = std::chrono::steady_clock::now();
        settings.madeAt = madeAt;
        draw(*services, settings.mode);
        // A poll presents what was drawn. With a script, a clock reading does, as a poll would wait
        // for the script's first key and take it.
        if (settings.scriptPath.empty()) {
            services->pollKey();
        } else {
            services->secondsSinceMidnight();
        }
        if (!settings.say.empty()) {
            std::cerr << settings.say << std::endl;
        }
        use = threadUse();
        signalReady(settings.readyPath);
        if (settings.quietFirst_s > 0.0) {
            pwisp::waitSeconds(*services, static_cast<float>(settings.quietFirst_s));
        }
        hold(*services, settings);
        writeThreadUse(settings.threadUsePath, use);
        if (!settings.countsPath.empty()) {
            const pwisp::PresentCounts counts = dynamic_cast<pwisp::SdlServices&>(*services).presentCounts();
            std::ofstream(settings.countsPath)
                << "presents " << counts.presents << " uploads " << counts.uploads << " full " << counts.fullRedraws
                << " partial " << counts.partialPresents << " partial_px " << counts.partialArea_px << '\n';
        }
        return 0;
    } catch (const pwisp::DisplayUnavailable& problem) {
        std::cerr << "window_smoke: " << problem.what() << '\n';
        return 3;
    } catch (const pwisp::ProgramExit& exit) {
        writeThreadUse(threadUsePath, use);
        if (stamp) {
            std::cout << "quit at " << std::fixed << std::setprecision(3) << since_s(madeAt) << std::endl;
        }
        return exit.status();
    } catch (const std::exception& problem) {
        std::cerr << "window_smoke: " << problem.what() << '\n';
        return 1;
    }
}
