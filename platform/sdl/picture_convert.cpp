// Palette conversion of the frame buffer: a table lookup per pixel, and on x86 processors with
// SSSE3 the sixteen colours as four byte planes looked up sixteen pixels at a time.
#include "picture_convert.h"

#include <bit>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PWISP_SHUFFLED_CONVERT 1
#endif

namespace pwisp {

namespace {

#ifdef PWISP_SHUFFLED_CONVERT
// Converts whole groups of sixteen pixels while every index of the group is below 16; returns
// how many pixels it did, the rest being left to the table.
__attribute__((target("ssse3"))) std::size_t convertShuffled(const std::uint8_t* indices, const ArgbTable& table,
                                                             std::uint32_t* out, std::size_t count)
{
    // Byte k of colour i, for k = 0 (blue) to 3 (alpha) in memory order.
    alignas(16) std::array<std::array<std::uint8_t, 16>, 4> planes{};
    for (std::size_t colour = 0; colour < 16; ++colour) {
        for (std::size_t byte = 0; byte < 4; ++byte) {
            planes[byte][colour] = static_cast<std::uint8_t>(table[colour] >> (8U * byte));
        }
    }
    const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0].data()));
    const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1].data()));
    const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2].data()));
    const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3].data()));
    const __m128i highNibbles = _mm_set1_epi8(static_cast<char>(0xF0));
    std::size_t done = 0;
    for (; done + 16 <= count; done += 16) {
        const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + done));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(index, highNibbles), _mm_setzero_si128())) != 0xFFFF) {
            break;
        }
        const __m128i b = _mm_shuffle_epi8(blue, index);
        const __m128i g = _mm_shuffle_epi8(green, index);
        const __m128i r = _mm_shuffle_epi8(red, index);
        const __m128i a = _mm_shuffle_epi8(alpha, index);
        const __m128i blueGreenLow = _mm_unpacklo_epi8(b, g);
        const __m128i blueGreenHigh = _mm_unpackhi_epi8(b, g);
        const __m128i redAlphaLow = _mm_unpacklo_epi8(r, a);
        const __m128i redAlphaHigh = _mm_unpackhi_epi8(r, a);
        auto* at = reinterpret_cast<__m128i*>(out + done);
        _mm_storeu_si128(at, _mm_unpacklo_epi16(blueGreenLow, redAlphaLow));
        _mm_storeu_si128(at + 1, _mm_unpackhi_epi16(blueGreenLow, redAlphaLow));
        _mm_storeu_si128(at + 2, _mm_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
        _mm_storeu_si128(at + 3, _mm_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
    }
    return done;
}

bool canShuffle()
{
    static const bool supported = __builtin_cpu_supports("ssse3") != 0;
    return supported;
}
#endif

} // namespace

ArgbTable argbTable(const std::array<Rgb, 16>& palette)
{
    ArgbTable argb{};
    argb.fill(0xFF000000U);
    for (std::size_t index = 0; index < palette.size(); ++index) {
        const Rgb colour = palette[index];
        argb[index] =
            0xFF000000U | (std::uint32_t{colour.r} << 16U) | (std::uint32_t{colour.g} << 8U) | std::uint32_t{colour.b};
    }
    return argb;
}

void convertPixels(const std::uint8_t* indices, const ArgbTable& table, std::uint32_t* out, std::size_t count)
{
    std::size_t done = 0;
#ifdef PWISP_SHUFFLED_CONVERT
    // The byte planes are laid out for a little-endian pixel.
    if constexpr (std::endian::native == std::endian::little) {
        if (canShuffle()) {
            done = convertShuffled(indices, table, out, count);
        }
    }
#endif
    for (; done < count; ++done) {
        out[done] = table[indices[done]];
    }
}

void convertToArgb(const FrameBuffer& frame, const ArgbTable& table, void* target, std::ptrdiff_t pitch_bytes)
{
    const auto width = static_cast<std::size_t>(frame.width());
    auto* rows = static_cast<unsigned char*>(target);
    for (int y = 0; y < frame.height(); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * pitch_bytes);
        convertPixels(frame.row(y), table, out, width);
    }
}

} // namespace pwisp
