// The random tune generator: each phrase is a run of (multiplier * index + increment) mod 7 over
// C..B, with lengths drawn as eighths, quarters or whole notes until their weights reach 5.
#include "random_tune.h"

#include "random_choice.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace pwisp {

namespace {

constexpr std::array<std::string_view, 7> kNoteLetters{"C", "D", "E", "F", "G", "A", "B"};
constexpr int kPhrasesPerTune = 4;
constexpr std::int16_t kPhraseWeight = 5;

std::int32_t drawWhole(const std::function<float()>& nextRandom, int scale, int offset)
{
    return static_cast<std::int32_t>(randomWhole(nextRandom(), static_cast<float>(scale), static_cast<float>(offset)));
}

} // namespace

std::string composePhrase(const std::function<float()>& nextRandom)
{
    const std::int32_t multiplier = drawWhole(nextRandom, 100, 1);
    std::int32_t noteIndex = drawWhole(nextRandom, 100, 1);
    const std::int32_t increment = drawWhole(nextRandom, 100, 1);
    std::int16_t lengthWeight = 0;
    const std::int32_t octave = drawWhole(nextRandom, 3, 2);

    std::string phraseText = "MB MN T150 o";
    phraseText += static_cast<char>('0' + octave);
    phraseText += ' ';
    do {
        const float r = nextRandom();
        // At most 100 * 100 + 100, so the 32-bit product never overflows and stays positive.
        noteIndex = (multiplier * noteIndex + increment) % 7;
        // The thresholds are single-precision values, compared with the float draw as it is:
        // a draw just above 0.25F but below 0.26F falls through to the whole note.
        if (r <= 0.25F) {
            phraseText += " L8 ";
            lengthWeight = static_cast<std::int16_t>(lengthWeight + 1);
        } else if (r >= 0.26F && r <= 0.9F) {
            phraseText += " L4 ";
            lengthWeight = static_cast<std::int16_t>(lengthWeight + 2);
        } else {
            phraseText += " L1 ";
            lengthWeight = static_cast<std::int16_t>(lengthWeight + 4);
        }
        phraseText += kNoteLetters[static_cast<std::size_t>(noteIndex)];
    } while (lengthWeight < kPhraseWeight);
    return phraseText;
}

void playRandomTune(RunTimeServices& services)
{
    const std::function<float()> draw = [&services] { return services.nextRandom(); };
    for (int phrase = 1; phrase <= kPhrasesPerTune; ++phrase) {
        services.playMusic(composePhrase(draw));
    }
}

} // namespace pwisp
