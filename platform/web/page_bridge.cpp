// The two directions of platform/web/page_bridge.h: the EM_JS bodies that reach page.js, and the
// exports page.js calls (its `game` object, at the top of page.js, wraps each of them).
#include "page_bridge.h"

#include "web_run.h"
#include "web_services.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_ASYNC_JS(void, jsSleep, (double timeout_ms, int forKey), {
    await Module.pwispPage.sleep(timeout_ms, forKey !== 0);
});

EM_JS(void, jsWake, (), {
    Module.pwispPage.wake();
});

EM_JS(double, jsLocalTimeOfDay_ms, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});

EM_JS(void, jsPresent, (const std::uint32_t* rgba, int width_px, int height_px, int firstRow, int rowCount), {
    Module.pwispPage.present(HEAPU8, rgba, width_px, height_px, firstRow, rowCount);
});

EM_JS(int, jsAudioLive, (), {
    return Module.pwispPage.audioLive() ? 1 : 0;
});

EM_JS(void, jsAudioSamples, (const std::int16_t* samples, int count), {
    Module.pwispPage.audioSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
});

EM_JS(void, jsSeed, (float seed), {
    Module.pwispPage.seed(seed);
});

EM_JS(void, jsShowMuted, (int muted), {
    Module.pwispPage.showMuted(muted !== 0);
});

EM_JS(void, jsToggleFullscreen, (), {
    Module.pwispPage.toggleFullscreen();
});

EM_JS(void, jsAttach, (void* services), {
    Module.pwispPage.services = services;
});

EM_JS(void, jsRefused, (const char* parameters), {
    Module.pwispPage.refused(UTF8ToString(parameters));
});

EM_JS(void, jsEnded, (int status, const char* message), {
    Module.pwispPage.ended(status, UTF8ToString(message));
});
// clang-format on

pwisp::WebServices* servicesAt(void* address)
{
    return static_cast<pwisp::WebServices*>(address);
}

} // namespace

namespace pwisp::page {

void sleep(double timeout_ms, bool forKey)
{
    jsSleep(timeout_ms, forKey ? 1 : 0);
}

void wake()
{
    jsWake();
}

double localTimeOfDay_ms()
{
    return jsLocalTimeOfDay_ms();
}

void present(const std::uint32_t* rgba, int width_px, int height_px, int firstRow, int rowCount)
{
    jsPresent(rgba, width_px, height_px, firstRow, rowCount);
}

bool audioLive()
{
    return jsAudioLive() != 0;
}

void audioSamples(const std::int16_t* samples, int count)
{
    jsAudioSamples(samples, count);
}

void seed(float seed)
{
    jsSeed(seed);
}

void showMuted(bool muted)
{
    jsShowMuted(muted ? 1 : 0);
}

void toggleFullscreen()
{
    jsToggleFullscreen();
}

void attach(WebServices* services)
{
    jsAttach(services);
}

void refused(const std::string& parameters)
{
    jsRefused(parameters.c_str());
}

void ended(int status, const std::string& message)
{
    jsEnded(status, message.c_str());
}

} // namespace pwisp::page

// page.js -> C++: the exports, each called from one method of page.js's `game` object. The
// services' address is the one page.attach handed the page.
extern "C" {

// game.run: one run of the program from the address's query to its end; returns its exit status
// as the command line would (0 normal end, 1 a run-time failure). Asynchronous (Asyncify): the
// page awaits it, and calls it again for a new start.
EMSCRIPTEN_KEEPALIVE int pwisp_run(const char* query)
{
    return pwisp::runFromAddress(query);
}

// game.key: a touch key, by its browser key name ("ArrowUp", "1", "Enter", "F1").
EMSCRIPTEN_KEEPALIVE void pwisp_key(void* services, const char* key)
{
    servicesAt(services)->keyDown(pwisp::WebKeyEvent{key});
}

// game.setMuted: the sound button.
EMSCRIPTEN_KEEPALIVE void pwisp_set_muted(void* services, int muted)
{
    servicesAt(services)->setMuted(muted != 0);
}

// game.pumpAudio, when the worklet asks for samples: 0 nothing to play until the game starts the
// player again; 1 samples were handed over; 2 ahead of time, ask again shortly.
EMSCRIPTEN_KEEPALIVE int pwisp_pump_audio(void* services)
{
    return static_cast<int>(servicesAt(services)->pumpAudio());
}

// game.clock: the program's time of day now, in seconds, read without touching its clock (the
// browser test waits on it).
EMSCRIPTEN_KEEPALIVE double pwisp_clock(void* services)
{
    return servicesAt(services)->peekSecondsSinceMidnight();
}

} // extern "C"
