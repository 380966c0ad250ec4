// The two directions of platform/web/page_bridge.h: the EM_JS bodies that reach the page's
// `page` object, and the exports the page calls (its `game` object wraps each of them; both are in
// platform/web/page/bridge.js).
#include "page_bridge.h"

#include "picture_fit.h"
#include "run_end.h"
#include "web_run.h"
#include "web_services.h"

#include <array>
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

EM_JS(void, jsSpeakerOps, (const double* ops, int count), {
    Module.pwispPage.speakerOps(HEAPF64.subarray(ops >> 3, (ops >> 3) + count * 4));
});

EM_JS(void, jsSeed, (float seed), {
    Module.pwispPage.seed(seed);
});

EM_JS(void, jsShowMuted, (int muted), {
    Module.pwispPage.showMuted(muted !== 0);
});

EM_JS(void, jsNarrate, (const char* words, int assertive), {
    Module.pwispPage.narrate(UTF8ToString(words), assertive !== 0);
});

EM_JS(void, jsNameDigitKeys, (const char* words), {
    Module.pwispPage.nameDigitKeys(UTF8ToString(words).split('\n'));
});

EM_JS(void, jsToggleFullscreen, (), {
    Module.pwispPage.toggleFullscreen();
});

EM_JS(void, jsAttach, (void* services), {
    Module.pwispPage.services = services;
});

EM_JS(void, jsRefused, (const char* problems, int status, const char* kept), {
    Module.pwispPage.refused(UTF8ToString(problems), status, UTF8ToString(kept));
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

void speakerOps(const double* ops, int count)
{
    jsSpeakerOps(ops, count);
}

void seed(float seed)
{
    jsSeed(seed);
}

void showMuted(bool muted)
{
    jsShowMuted(muted ? 1 : 0);
}

void narrate(const std::string& words, bool assertive)
{
    jsNarrate(words.c_str(), assertive ? 1 : 0);
}

void nameDigitKeys(std::span<const std::string> words)
{
    std::string lines;
    for (const std::string& word : words) {
        lines += (lines.empty() ? "" : "\n") + word;
    }
    jsNameDigitKeys(lines.c_str());
}

void toggleFullscreen()
{
    jsToggleFullscreen();
}

void attach(WebServices* services)
{
    jsAttach(services);
}

void refused(const std::string& problems, const std::string& kept)
{
    jsRefused(problems.c_str(), kStatusBadInput, kept.c_str());
}

void ended(int status, const std::string& message)
{
    jsEnded(status, message.c_str());
}

} // namespace pwisp::page

// page -> C++: the exports, each called from one method of bridge.js's `game` object. The
// services' address is the one page.attach handed the page.
extern "C" {

// game.run: one run of the program from the address's query to its end; returns its exit status
// as the command line would (0 normal end, 1 a run-time failure). Asynchronous (Asyncify): the
// page awaits it, and calls it again for a new start.
EMSCRIPTEN_KEEPALIVE int pwisp_run(const char* query)
{
    return pwisp::runFromAddress(query);
}

// game.checkAddress: the address's parameters checked before the page offers a start: 0 when
// they can be taken, else the bad-input status (page.refused has been told why, and handed it).
EMSCRIPTEN_KEEPALIVE int pwisp_check_address(const char* query)
{
    return pwisp::checkAddress(query);
}

// game.key: a touch key, by its browser key name ("ArrowUp", "1", "Enter", "F1"). Returns the
// keystroke the game was given, its character plus 256 times its scan code ("1" 49, Up 72 * 256),
// or -1 when the key is none of the game's (a test holds each touch key to its keystroke).
EMSCRIPTEN_KEEPALIVE int pwisp_key(void* services, const char* key)
{
    const pwisp::WebKeyDown down = servicesAt(services)->keyDown(pwisp::WebKeyEvent{key});
    return down.action == pwisp::KeyAction::deliver ? down.key.character + 256 * down.key.scanCode : -1;
}

// game.tap: a tap or click on the picture. Where the game waits for any key on a page of text
// (the rules, the notice page) it passes the page as a key would; returns whether it did.
EMSCRIPTEN_KEEPALIVE int pwisp_tap(void* services)
{
    return servicesAt(services)->tap() ? 1 : 0;
}

// game.fit: where a picture of pictureWidth_px x pictureHeight_px goes on an output of
// outputWidth_px x outputHeight_px device pixels, by the window's default rule (4:3, sharp;
// platform/fit/picture_fit.h): six ints, the rectangle's x, y, width and height and the whole
// multiples across and down it is first blown up by, which the page reads at once (the next call
// writes over them). Needs no running program.
EMSCRIPTEN_KEEPALIVE const int* pwisp_fit(int outputWidth_px, int outputHeight_px, int pictureWidth_px,
                                          int pictureHeight_px)
{
    static std::array<int, 6> fitted{};
    const pwisp::PictureFit fit = pwisp::fitPicture(outputWidth_px, outputHeight_px, pictureWidth_px, pictureHeight_px,
                                                    true, pwisp::Scaling::sharp);
    fitted = {fit.rect.x_px, fit.rect.y_px, fit.rect.width_px, fit.rect.height_px, fit.wholeX, fit.wholeY};
    return fitted.data();
}

// game.setMuted: the sound button.
EMSCRIPTEN_KEEPALIVE void pwisp_set_muted(void* services, int muted)
{
    servicesAt(services)->setMuted(muted != 0);
}

// game.clock: the program's time of day now, in seconds, read without touching its clock (the
// browser test waits on it).
EMSCRIPTEN_KEEPALIVE double pwisp_clock(void* services)
{
    return servicesAt(services)->peekSecondsSinceMidnight();
}

// game.quietBeforeSuspend_ms: page::kQuietBeforeSuspend_ms, the one definition of the page's
// quiet period. Needs no running program.
EMSCRIPTEN_KEEPALIVE int pwisp_quiet_before_suspend_ms()
{
    return pwisp::page::kQuietBeforeSuspend_ms;
}

} // extern "C"
