// Every call between the web front end's C++ and the page's JavaScript, in both directions. The
// page's side of the contract is platform/web/page/bridge.js (its `page` and `game` objects): each
// call here names the function it reaches there, and each export in page_bridge.cpp the page function
// that calls it. Nothing else in the front end calls into the page or is called by it, but the
// key events, which come through emscripten's own HTML5 API.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pwisp {

class WebServices;

namespace page {

// C++ -> the page, each on Module.pwispPage (the `page` object of bridge.js):

// page.sleep: gives the browser its event loop until page.wake or timeout_ms (never when
// negative); forKey says the game waits for a key there (the test counts those waits).
void sleep(double timeout_ms, bool forKey);
// page.wake: ends the sleep in progress, from inside the front end's key handler.
void wake();
// The browser's local time of day (new Date()), in milliseconds since midnight.
double localTimeOfDay_ms();
// page.present: rows [firstRow, firstRow + rowCount) of an RGBA picture of width_px x height_px.
void present(const std::uint32_t* rgba, int width_px, int height_px, int firstRow, int rowCount);
// page.speakerOps: changes to the player for the audio worklet's speaker (speaker-worklet.js,
// which hands them to speaker_module.cpp), count of them, four numbers each: the SpeakerOp code,
// the sample of the run time it was made on, an appended entry's ticks and frequency (0 a gap).
void speakerOps(const double* ops, int count);
// page.seed: each seed of the random source, for a test to start a headless run in step.
void seed(float seed);
// page.showMuted: the sound button's state (also before a run, as the address asks it).
void showMuted(bool muted);
// page.narrate: a sentence of the game's account (or the board read out, for F2 and the page's
// read-out button) for the live regions; assertive for a win, a loss and a refused column.
void narrate(const std::string& words, bool assertive);
// page.nameDigitKeys: the touch keys 1 to 6 named as the colour key names them ("1 grey", in
// 320x200 "4 cyan ring"), with each new board.
void nameDigitKeys(std::span<const std::string> words);
// page.toggleFullscreen: Alt+Enter.
void toggleFullscreen();
// page.services: the running services' address, which the page hands back to the exports
// below; null when the run is over.
void attach(WebServices* services);
// page.refused(problems, status, kept): the run does not start, for the address's parameters that
// cannot be taken: one line each, naming the parameter and what it accepts. The status handed
// with them is the run's, kStatusBadInput as for a bad command line; page.ended is not called.
// kept: the address's query with only the parameters that could be taken, for a start without
// the others.
void refused(const std::string& problems, const std::string& kept);
// page.ended: the run is over, with its exit status and the message the command line would print
// (empty for a normal end).
void ended(int status, const std::string& message);

// How long the speaker stays quiet, with no key either, before the page suspends its audio
// context: a running context costs the browser a share of a core playing silence, and resuming
// one takes a while in some engines, so a player typing pegs should still find it running. The
// page reads it through the export pwisp_quiet_before_suspend_ms.
inline constexpr int kQuietBeforeSuspend_ms = 1500;

} // namespace page
} // namespace pwisp
