// The page's entry points: a run of the program from the page's address to its end, and the
// calls the page makes into a running one (touch keys, the mute button, the audio worklet's
// requests). The page holds the running services' address between them.
#include "run_time_error.h"
#include "web_game.h"
#include "web_services.h"

#include <emscripten.h>
#include <exception>
#include <string>

namespace {

// clang-format off
EM_JS(void, pageEnded, (int status, const char* message), {
    Module.pwispPage.ended(status, UTF8ToString(message));
});

EM_JS(void, pageRefused, (const char* parameters), {
    Module.pwispPage.refused(UTF8ToString(parameters));
});
// clang-format on

pwisp::WebServices* servicesAt(void* address)
{
    return static_cast<pwisp::WebServices*>(address);
}

} // namespace

extern "C" {

// One run of the program; returns its exit status as the command line would (0 normal end, 1 a
// run-time failure). The page calls it again for a new start.
EMSCRIPTEN_KEEPALIVE int pwisp_run(const char* query)
{
    const pwisp::WebOptions options = pwisp::parseWebOptions(query);
    if (!options.refused.empty()) {
        pageRefused(options.refused.c_str());
    }
    int status = 0;
    std::string message;
    try {
        pwisp::WebServices services(options);
        try {
            pwisp::webGame(services);
        } catch (const pwisp::ProgramExit& exit) {
            status = exit.status();
        } catch (const pwisp::RunTimeError& error) {
            status = 1;
            message = error.what();
        }
        services.showPicture();
    } catch (const std::exception& error) {
        status = 1;
        message = error.what();
    } catch (...) {
        status = 1;
        message = "unexpected failure";
    }
    pageEnded(status, message.c_str());
    return status;
}

// A touch key, by its browser key name ("ArrowUp", "1", "Enter", "F1").
EMSCRIPTEN_KEEPALIVE void pwisp_key(void* services, const char* key)
{
    servicesAt(services)->keyDown(pwisp::WebKeyEvent{key});
}

EMSCRIPTEN_KEEPALIVE void pwisp_set_muted(void* services, int muted)
{
    servicesAt(services)->setMuted(muted != 0);
}

EMSCRIPTEN_KEEPALIVE int pwisp_muted(void* services)
{
    return servicesAt(services)->muted() ? 1 : 0;
}

// 0: nothing to play until the game starts the player again; 1: samples were handed over;
// 2: ahead of time, ask again shortly.
EMSCRIPTEN_KEEPALIVE int pwisp_pump_audio(void* services)
{
    return static_cast<int>(servicesAt(services)->pumpAudio());
}

// The program's time of day now, in seconds, read without touching its clock.
EMSCRIPTEN_KEEPALIVE double pwisp_clock(void* services)
{
    return servicesAt(services)->peekSecondsSinceMidnight();
}

} // extern "C"
