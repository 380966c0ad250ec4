// wav_probe: prints the tones and silences of a WAV written by the headless front end (or of bare
// samples, as a recording of a sound server's monitor keeps them), one line each, with start,
// length in samples and player ticks, and frequency.
#include "wav_probe.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    const bool raw = argc == 4 && std::string_view(argv[1]) == "--raw";
    if (argc != 2 && !raw) {
        std::fprintf(stderr, "usage: wav_probe FILE.wav\n       wav_probe --raw RATE_HZ FILE (16-bit mono)\n");
        return 2;
    }
    try {
        const pwisp::wav_probe::Sound sound =
            raw ? pwisp::wav_probe::readRaw(argv[3], std::stoi(argv[2])) : pwisp::wav_probe::readWav(argv[1]);
        std::printf("%-7s %10s %10s %9s %12s\n", "kind", "start", "samples", "ticks", "frequency_hz");
        for (const auto& segment : pwisp::wav_probe::findSegments(sound.samples, sound.sampleRate_hz)) {
            std::printf("%-7s %10zu %10zu %9.2f %12.3f\n", segment.tone ? "tone" : "silence", segment.firstSample,
                        segment.sampleCount, pwisp::wav_probe::samplesToTicks(segment.sampleCount, sound.sampleRate_hz),
                        segment.frequency_hz);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wav_probe: %s\n", error.what());
        return 1;
    }
    return 0;
}
