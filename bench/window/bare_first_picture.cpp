// The yardstick for the window's first picture: the least an SDL2 program does to show one
// 1280x960 picture with sound at hand. It brings up video and audio, opens an audio device (48 kHz
// mono, silent), opens a window, fills its surface and presents it once, then waits 0.3 s and
// ends. bench/scripts/measure-first-picture-damage.sh times it beside the game.
#include <SDL.h>
#include <cstdio>
#include <cstring>

namespace {

void silence(void* /*userdata*/, Uint8* stream, int length_bytes)
{
    std::memset(stream, 0, static_cast<std::size_t>(length_bytes));
}

} // namespace

int main(int /*argc*/, char** /*argv*/)
{
    // As in the window, the surface stays in memory and goes to the screen as it is: left to
    // itself SDL would start a GL renderer for it, which on a software rasteriser outweighs
    // everything else measured here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "bare_first_picture: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &silence;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device != 0) {
        SDL_PauseAudioDevice(device, 0);
    }
    SDL_Window* window = SDL_CreateWindow("bare first picture", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                          960, SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "bare_first_picture: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // A picture with something in it: blue with a yellow band, as the game's screens have colour.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
    const SDL_Rect band{0, 400, 1280, 160};
    SDL_FillRect(surface, &band, SDL_MapRGB(surface->format, 255, 255, 85));
    SDL_UpdateWindowSurface(window);
    const Uint32 until = SDL_GetTicks() + 300;
    while (SDL_GetTicks() < until) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_Delay(10);
    }
    SDL_Quit();
    return 0;
}
