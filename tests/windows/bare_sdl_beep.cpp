// The window's sounds with nothing of the game: SDL2 alone opens the default audio device for
// each sound, as the game does from a closed device (48 kHz mono, 16 bits, 512-frame buffers),
// plays a square wave from the first callback on, lets the device run on silence, and closes
// it. A recording of what it plays tells whether a cut sound is the game's or the system's.
//   bare_sdl_beep [FRAMES]
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRate_hz = 48000;
constexpr Sint16 kLevel = 8192;

struct Tone {
    int frequency_hz = 1;
    int samples = 0;
};

// One sound: up to two tones back to back, so that a cut start and a cut end can be told apart.
struct Sound {
    Tone first;
    Tone second;
};

struct Player {
    Sound sound{};
    std::atomic<int> played{0};
};

Sint16 squareAt(const Tone& tone, int sample)
{
    const int halfPeriod = kRate_hz / (2 * tone.frequency_hz);
    return (sample / halfPeriod) % 2 == 0 ? kLevel : static_cast<Sint16>(-kLevel);
}

void fill(void* data, Uint8* stream, int bytes)
{
    auto* player = static_cast<Player*>(data);
    auto* samples = reinterpret_cast<Sint16*>(stream);
    const int count = bytes / static_cast<int>(sizeof(Sint16));
    int played = player->played.load();
    const Sound& sound = player->sound;
    for (int i = 0; i < count; ++i, ++played) {
        if (played < sound.first.samples) {
            samples[i] = squareAt(sound.first, played);
        } else if (played < sound.first.samples + sound.second.samples) {
            samples[i] = squareAt(sound.second, played - sound.first.samples);
        } else {
            samples[i] = 0;
        }
    }
    player->played.store(played);
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 512;
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "bare_sdl_beep: %s\n", SDL_GetError());
        return 1;
    }
    // Two music notes, then a beep, then a beep and a note: each sound on a device opened for it.
    const Sound sounds[] = {{{880, 17298}, {660, 17298}}, {{800, 12026}, {800, 0}}, {{800, 12026}, {600, 12026}}};
    for (const Sound& sound : sounds) {
        Player player;
        player.sound = sound;
        SDL_AudioSpec want{};
        want.freq = kRate_hz;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(frames);
        want.callback = fill;
        want.userdata = &player;
        SDL_AudioSpec have{};
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            std::fprintf(stderr, "bare_sdl_beep: %s\n", SDL_GetError());
            return 1;
        }
        SDL_PauseAudioDevice(device, 0);
        // The sound, then half a second of silence before the close, as the game keeps it open.
        SDL_Delay(static_cast<Uint32>((sound.first.samples + sound.second.samples) * 1000 / kRate_hz + 500));
        SDL_CloseAudioDevice(device);
        SDL_Delay(500);
    }
    std::printf("driver %s\n", SDL_GetCurrentAudioDriver());
    SDL_Quit();
    return 0;
}
