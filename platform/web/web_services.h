// The web front end's services: the shared machine model shown in the page's canvas, keys from
// the browser's key events, the time of day from the browser, and the speaker: the game's player
// is ticked here, and every change to it is handed to the page's audio worklet, whose copy of
// player and tone generator plays it. Every wait gives the browser its event loop back
// (Asyncify), so the page never blocks.
#pragma once

#include "machine_services.h"
#include "speaker_replica.h"
#include "speaker_synth.h"
#include "web_keys.h"
#include "web_options.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pwisp {

class WebServices final : public MachineServices {
public:
    explicit WebServices(const WebOptions& options);
    ~WebServices() override;
    WebServices(const WebServices&) = delete;
    WebServices& operator=(const WebServices&) = delete;

    std::string pollKey() override;
    std::string waitKey() override;
    float secondsSinceMidnight() override;
    double peekSecondsSinceMidnight() const override;
    // Tells the page each seed, so a test can start a headless run at the same time of day.
    void seedRandom(float seed) override;
    // To the page's live regions; the read-out is kept for F2 and the read-out button. Then
    // giveBackIfLong, as after each drawing call.
    void narrate(const Narration& narration) override;

    // A key from the keyboard or the touch keys: delivered, or one of the page's own actions.
    // Returns what became of it (claimed: the page takes the key from the browser).
    WebKeyDown keyDown(const WebKeyEvent& event);
    // A tap on the picture: a blank where the game waits for any key on a page of text (the
    // rules and the notice page), nothing elsewhere. Returns whether it passed the page.
    bool tap();
    void setMuted(bool muted);
    // The picture as it is now, at the end of the run.
    void showPicture();

protected:
    void drawn() override { giveBackIfLong(); }
    void withTickHeldOff(const std::function<void()>& action) override;
    void waitForPlayer() override;
    void playerChanged(PlayerChange change, const MusicEntry& entry) override;

private:
    // The picture, the speaker: what each call that may wait does first.
    void attend();
    // Sends the canvas the rows written since the last present; returns whether there were any.
    bool present();
    // Gives the browser its event loop until a key arrives or timeout_ms passes (never when
    // negative).
    void sleep(double timeout_ms, bool forKey);
    // Gives the browser its event loop for a moment, the picture unshown, once the program has
    // held the page's thread a while since it last slept.
    void giveBackIfLong();
    long long timeOfDay_ms() const;
    // Ticks the game's player up to the run time now.
    void pumpAudio();
    // Queues an operation for the worklet's speaker, on the sample the player stands at.
    void handOver(SpeakerOp op, const MusicEntry& entry);
    // Posts the queued operations to the worklet.
    void sendOps();

    std::optional<long long> clockOffset_ms_; // test clock: added to the page's run time
    std::string readOut_;

    // The canvas: what it shows, so a present sends only the rows written since.
    std::uint64_t shownVersion_ = ~std::uint64_t{0};
    std::uint64_t shownStamp_ = 0;
    int shownWidth_px_ = 0;
    int shownHeight_px_ = 0;
    std::array<Rgb, 16> shownPalette_{};
    std::vector<std::uint32_t> rgba_;
    bool firstPictureShown_ = false;
    double awake_ms_ = 0.0; // when the program last woke (or began)

    // The speaker: the game's player ticked over the run time since audioStart_ms_, in samples;
    // its tones are made by the worklet's replica (SpeakerReplica), which is handed every change
    // to the player, four numbers each: code, sample, ticks, frequency.
    PlayerClock clock_;
    double audioStart_ms_ = 0.0;
    std::int64_t at_samples_ = 0;
    std::vector<double> ops_;
    bool muted_ = false;
    bool waitingForAnyKey_ = false; // asleep in waitKey
};

} // namespace pwisp
