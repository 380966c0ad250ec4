// The web front end's waits, clock, picture and speaker. Every call into the page goes through
// page_bridge.h.
#include "web_services.h"

#include "page_bridge.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace pwisp {

namespace {

// A wait for the player to move on: a few of its ticks.
constexpr double kPlayerWait_ms = 2.0;
constexpr long long kDay_ms = 24LL * 60 * 60 * 1000;
// Wake a little into the hundredth, never on its edge, so the reading there reads it.
constexpr double kPastTheHundredth_ms = 0.2;
// The longest the program holds the page's thread between two waits before it gives the browser
// a turn, checked after each drawing call and each sentence said: a quarter of a frame, so
// that with the call that crosses it and the browser's own work after it the page's thread
// stands still less than a frame. Only the first runs of the drawing come near, in an engine
// that interprets a module's functions before it compiles them (the rules page, in WebKit).
constexpr double kLongestStretch_ms = 4.0;

EM_BOOL onKeyDown(int /*eventType*/, const EmscriptenKeyboardEvent* event, void* userData)
{
    auto* services = static_cast<WebServices*>(userData);
    const WebKeyEvent key{event->key, event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0, event->repeat != 0};
    return services->keyDown(key).claimed ? EM_TRUE : EM_FALSE;
}

} // namespace

WebServices::WebServices(const WebOptions& options)
    : MachineServices(options.accepted, options.commandTail), muted_(options.mute)
{
    const double now_ms = emscripten_get_now();
    if (options.startClock_centiseconds) {
        clockOffset_ms_ = static_cast<long long>(*options.startClock_centiseconds) * 10 - std::llround(now_ms);
    }
    audioStart_ms_ = now_ms;
    awake_ms_ = now_ms;
    page::attach(this);
    page::showMuted(muted_);
    if (muted_) {
        handOver(SpeakerOp::mute, MusicEntry{});
    }
    // On the window, not the canvas: the keys reach the game wherever the page's focus is.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &onKeyDown);
}

WebServices::~WebServices()
{
    // The sound ends with the program, as the window's device closes with it.
    pumpAudio();
    handOver(SpeakerOp::stop, MusicEntry{});
    sendOps();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    page::attach(nullptr);
}

WebKeyDown WebServices::keyDown(const WebKeyEvent& event)
{
    // Tab is the game's only where any key goes on (a page of text, "Play Again (Y)?"); on the
    // board the game does nothing with it, so there it is the browser's, and a keyboard player
    // reaches the page's buttons with it.
    if (event.key == "Tab" && !event.ctrl && !event.alt && !event.meta && !waitingForAnyKey_) {
        return {};
    }
    const WebKeyDown down = translateWebKey(event);
    switch (down.action) {
    case KeyAction::deliver:
        keyboard().push(down.key);
        page::wake();
        break;
    case KeyAction::toggleMute:
        setMuted(!muted_);
        break;
    case KeyAction::toggleFullscreen:
        page::toggleFullscreen();
        break;
    case KeyAction::readBoard:
        page::narrate(readOut_, false);
        break;
    case KeyAction::none:
        break;
    }
    return down;
}

bool WebServices::tap()
{
    // Only a page of text waits for any key and nothing else: at "Play Again (Y)?" a key other
    // than Y ends the program, which a stray tap must not do.
    if (!waitingForAnyKey_ || machine().modeCode() != 0) {
        return false;
    }
    keyDown(WebKeyEvent{" "});
    return true;
}

void WebServices::narrate(const Narration& narration)
{
    readOut_ = narration.readOut;
    if (!narration.colorKey.empty()) {
        page::nameDigitKeys(narration.colorKey);
    }
    page::narrate(std::string(narration.words), narration.urgency == Urgency::assertive);
    giveBackIfLong();
}

void WebServices::setMuted(bool muted)
{
    muted_ = muted;
    page::showMuted(muted_);
    // The worklet's player ticks on muted, so a tune that plays on while the game waits for a
    // key is heard again at once, where it stands.
    pumpAudio();
    handOver(muted_ ? SpeakerOp::mute : SpeakerOp::unmute, MusicEntry{});
    sendOps();
}

long long WebServices::timeOfDay_ms() const
{
    if (clockOffset_ms_) {
        const long long ms = *clockOffset_ms_ + static_cast<long long>(std::floor(emscripten_get_now()));
        return ((ms % kDay_ms) + kDay_ms) % kDay_ms;
    }
    return static_cast<long long>(page::localTimeOfDay_ms());
}

double WebServices::peekSecondsSinceMidnight() const
{
    return static_cast<double>(timeOfDay_ms() / 10) / 100.0;
}

void WebServices::seedRandom(float seed)
{
    page::seed(seed);
    MachineServices::seedRandom(seed);
}

void WebServices::sleep(double timeout_ms, bool forKey)
{
    sendOps();
    page::sleep(timeout_ms, forKey);
    awake_ms_ = emscripten_get_now();
}

void WebServices::giveBackIfLong()
{
    // Not a wait of the game's: nothing is presented, so the picture still changes only where
    // the window's would, and a key typed meanwhile waits in the buffer as it would there.
    if (emscripten_get_now() - awake_ms_ >= kLongestStretch_ms) {
        sleep(0.0, false);
    }
}

void WebServices::attend()
{
    // The picture's conversion for the canvas is the longest step of a present: it starts a
    // stretch of its own when the drawing before it took long.
    giveBackIfLong();
    pumpAudio();
    // The run's first picture is left to the browser to show before the program goes on: the
    // start-up and the first drawing (where the browser compiles the functions they use on their
    // first call) would otherwise hold the page's thread as one stretch, beyond a frame's time.
    if (present() && !firstPictureShown_) {
        firstPictureShown_ = true;
        sleep(0.0, false);
    }
}

bool WebServices::present()
{
    const Machine& m = machine();
    if (m.pictureVersion() == shownVersion_) {
        return false;
    }
    shownVersion_ = m.pictureVersion();
    const FrameBuffer& frame = m.frame();
    const std::array<Rgb, 16> palette = m.palette();
    const int width_px = frame.width();
    const int height_px = frame.height();
    const bool whole = width_px != shownWidth_px_ || height_px != shownHeight_px_ || palette != shownPalette_;
    const std::uint64_t since = shownStamp_;
    shownStamp_ = frame.takeStamp();
    shownWidth_px_ = width_px;
    shownHeight_px_ = height_px;
    shownPalette_ = palette;

    // The canvas wants bytes R, G, B, A: one little-endian word a pixel.
    std::array<std::uint32_t, 16> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] =
            palette[i].r | (std::uint32_t{palette[i].g} << 8) | (std::uint32_t{palette[i].b} << 16) | 0xFF000000U;
    }
    rgba_.resize(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px));
    int first = height_px;
    int last = -1;
    for (int y = 0; y < height_px; ++y) {
        if (!whole && frame.rowStamp(y) <= since) {
            continue;
        }
        const std::uint8_t* in = frame.row(y);
        std::uint32_t* out = rgba_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px);
        for (int x = 0; x < width_px; ++x) {
            out[x] = words[in[x] & 0x0F];
        }
        first = std::min(first, y);
        last = y;
    }
    if (last < first) {
        return false;
    }
    // Putting a whole picture into the canvas is a stretch of its own for the browser (a first
    // one, in WebKit), so the conversion before it may end one.
    giveBackIfLong();
    page::present(rgba_.data(), width_px, height_px, first, last - first + 1);
    return true;
}

void WebServices::showPicture()
{
    present();
}

void WebServices::pumpAudio()
{
    // The game's player ticked up to the run time now, on the same samples as the worklet's
    // copy ticks on (PlayerClock, tick to tick); no sample is made here.
    const auto due = static_cast<std::int64_t>((emscripten_get_now() - audioStart_ms_) * (kSampleRate_hz / 1000.0));
    if (due > at_samples_) {
        clock_.advance(player(), due - at_samples_);
        at_samples_ = due;
    }
}

void WebServices::handOver(SpeakerOp op, const MusicEntry& entry)
{
    ops_.insert(ops_.end(),
                {static_cast<double>(op), static_cast<double>(at_samples_), static_cast<double>(entry.ticks),
                 static_cast<double>(entry.kind == MusicEntryKind::sound ? entry.frequency_hz : 0)});
}

void WebServices::sendOps()
{
    if (!ops_.empty()) {
        page::speakerOps(ops_.data(), static_cast<int>(ops_.size() / 4));
        ops_.clear();
    }
}

void WebServices::playerChanged(PlayerChange change, const MusicEntry& entry)
{
    switch (change) {
    case PlayerChange::append:
        handOver(SpeakerOp::append, entry);
        break;
    case PlayerChange::start:
        handOver(SpeakerOp::start, entry);
        break;
    case PlayerChange::stop:
        handOver(SpeakerOp::stop, entry);
        break;
    }
}

void WebServices::withTickHeldOff(const std::function<void()>& action)
{
    // One thread: the game's player is ticked only inside pumpAudio, so bringing it up to date
    // first is all the holding off there is. The changes go to the worklet with the sample they
    // were made on, at the next wait (sleep) at the latest; a start at once, so that a beep
    // leaves for the worklet before anything else runs.
    pumpAudio();
    action();
    if (!ops_.empty() && ops_[ops_.size() - 4] != static_cast<double>(SpeakerOp::append)) {
        sendOps();
    }
}

void WebServices::waitForPlayer()
{
    attend();
    sleep(kPlayerWait_ms, false);
    pumpAudio();
}

std::string WebServices::pollKey()
{
    attend();
    std::string key = keyboard().pollKey();
    if (!key.empty()) {
        return key;
    }
    // The game's key loop polls without pause; nothing but a key can change what it sees, so
    // it sleeps until a key event wakes it. The key is read in this same call.
    sleep(-1.0, true);
    attend();
    return keyboard().pollKey();
}

std::string WebServices::waitKey()
{
    for (;;) {
        attend();
        if (!keyboard().empty()) {
            return keyboard().readCharacter();
        }
        waitingForAnyKey_ = true;
        sleep(-1.0, true);
        waitingForAnyKey_ = false;
    }
}

float WebServices::secondsSinceMidnight()
{
    for (;;) {
        attend();
        const long long ms = timeOfDay_ms();
        const long long centiseconds = ms / 10;
        if (clockReadingGoesOut(centiseconds)) {
            return clockSeconds(centiseconds);
        }
        const auto toNextHundredth_ms = static_cast<double>(10 - ms % 10);
        if (const std::optional<long long> ahead = hundredthsToClockWaitEnd(centiseconds)) {
            sleep(toNextHundredth_ms + 10.0 * static_cast<double>(*ahead - 1) + kPastTheHundredth_ms, false);
            continue;
        }
        // A clock spin reads until the hundredth changes: sleep until it does.
        sleep(toNextHundredth_ms, false);
    }
}

} // namespace pwisp
