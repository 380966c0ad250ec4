// The scaler's maps (nearest and sharp per axis) and the block writer that follows them.
#include "software_scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pwisp {

namespace {

void reserveAxis(AxisMap& map, int output_px)
{
    const auto size = static_cast<std::size_t>(std::max(0, output_px));
    map.first.assign(size, 0);
    map.second.assign(size, 0);
    map.secondShare.assign(size, 0);
}

// Sets wholeFactor when the map is a plain whole multiple of the source.
void noteWholeFactor(AxisMap& map, int source_px)
{
    map.wholeFactor = 0;
    const int output_px = map.output_px();
    if (source_px <= 0 || output_px % source_px != 0) {
        return;
    }
    const int factor = output_px / source_px;
    for (int at = 0; at < output_px; ++at) {
        const auto index = static_cast<std::size_t>(at);
        if (map.first[index] != at / factor || map.secondShare[index] != 0) {
            return;
        }
    }
    map.wholeFactor = factor;
}

// The last source pixel an output pixel reads.
int lastRead(const AxisMap& map, std::size_t at)
{
    return map.secondShare[at] != 0 ? map.second[at] : map.first[at];
}

// Output columns [columnBegin, columnEnd) of a row whose source pixels each fill `factor`
// output pixels. The constant factors are separate instances so the inner copy unrolls.
template <int Factor>
void repeatPixels(const std::uint32_t* row, int columnBegin, int columnEnd, std::uint32_t* into, int factor = Factor)
{
    int x = columnBegin;
    for (; x < columnEnd && x % factor != 0; ++x) {
        *into++ = row[x / factor];
    }
    const int wholeEnd = columnEnd - (columnEnd - x) % factor;
    for (const std::uint32_t* source = row + x / factor; x < wholeEnd; x += factor, ++source) {
        const std::uint32_t pixel = *source;
        for (int copy = 0; copy < factor; ++copy) {
            into[copy] = pixel;
        }
        into += factor;
    }
    for (; x < columnEnd; ++x) {
        *into++ = row[x / factor];
    }
}

void repeatPixels(const std::uint32_t* row, int factor, int columnBegin, int columnEnd, std::uint32_t* into)
{
    switch (factor) {
    case 1:
        std::memcpy(into, row + columnBegin, static_cast<std::size_t>(columnEnd - columnBegin) * sizeof(std::uint32_t));
        return;
    case 2:
        repeatPixels<2>(row, columnBegin, columnEnd, into);
        return;
    case 3:
        repeatPixels<3>(row, columnBegin, columnEnd, into);
        return;
    case 4:
        repeatPixels<4>(row, columnBegin, columnEnd, into);
        return;
    default:
        repeatPixels<0>(row, columnBegin, columnEnd, into, factor);
        return;
    }
}

// out = upper and lower mixed, lower's share in 256ths: blendXrgb on whole rows, worked out a
// byte at a time (each channel of blendXrgb is (first * a + second * b) >> 8 on its own), which
// the compiler turns into wide vector arithmetic.
void blendRows(const std::uint32_t* upper, const std::uint32_t* lower, unsigned share, std::uint32_t* out,
               std::size_t width_px)
{
    const auto* a = reinterpret_cast<const unsigned char*>(upper);
    const auto* b = reinterpret_cast<const unsigned char*>(lower);
    auto* mixed = reinterpret_cast<unsigned char*>(out);
    const auto second = static_cast<std::uint16_t>(share);
    const auto first = static_cast<std::uint16_t>(kFullShare - share);
    const std::size_t bytes = width_px * sizeof(std::uint32_t);
    for (std::size_t at = 0; at < bytes; ++at) {
        mixed[at] = static_cast<unsigned char>((a[at] * first + b[at] * second) >> 8U);
    }
}

// One working row through the column maps: into[x] mixes the row's pixels first[x] and
// second[x] by share[x] (0 keeps the first exactly).
void widenThroughMaps(const std::uint32_t* row, const int* first, const int* second, const std::uint16_t* share,
                      std::size_t width_px, std::uint32_t* into)
{
    std::size_t x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, every one blended: blendXrgb's (a * (256 - s) + b * s) >> 8 per
    // channel in 16-bit lanes, where it cannot overflow since the two shares add up to 256.
    // Without a branch on the share this runs about twice as fast as picking pixels one by one.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(static_cast<short>(kFullShare));
    for (; x + 4 <= width_px; x += 4) {
        const __m128i a = _mm_set_epi32(static_cast<int>(row[first[x + 3]]), static_cast<int>(row[first[x + 2]]),
                                        static_cast<int>(row[first[x + 1]]), static_cast<int>(row[first[x]]));
        const __m128i b = _mm_set_epi32(static_cast<int>(row[second[x + 3]]), static_cast<int>(row[second[x + 2]]),
                                        static_cast<int>(row[second[x + 1]]), static_cast<int>(row[second[x]]));
        // s0 s0 s1 s1 s2 s2 s3 s3, then each share over its pixel's four channels.
        const __m128i pairs = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(share + x)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(share + x)));
        const __m128i secondLow = _mm_unpacklo_epi32(pairs, pairs);
        const __m128i secondHigh = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i low =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(full, secondLow)),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), secondLow)),
                           8);
        const __m128i high =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(full, secondHigh)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), secondHigh)),
                           8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < width_px; ++x) {
        const std::uint32_t left = row[first[x]];
        into[x] = share[x] == 0 ? left : blendXrgb(left, row[second[x]], share[x]);
    }
}

} // namespace

AxisMap nearestAxis(int source_px, int output_px)
{
    AxisMap map;
    if (source_px <= 0 || output_px <= 0) {
        return map;
    }
    reserveAxis(map, output_px);
    const long long source = source_px;
    const long long output = output_px;
    for (long long at = 0; at < output; ++at) {
        // The source pixel under the output pixel's centre, (at + 1/2) * source / output.
        const auto pixel = static_cast<int>(std::min(source - 1, (2 * at + 1) * source / (2 * output)));
        map.first[static_cast<std::size_t>(at)] = pixel;
        map.second[static_cast<std::size_t>(at)] = pixel;
    }
    noteWholeFactor(map, source_px);
    return map;
}

AxisMap sharpAxis(int source_px, int whole, int output_px)
{
    const long long blownUp_px = static_cast<long long>(std::max(1, whole)) * source_px;
    if (source_px <= 0 || output_px <= 0 || blownUp_px > output_px) {
        return nearestAxis(source_px, output_px);
    }
    AxisMap map;
    reserveAxis(map, output_px);
    // Measured in 1/output_px of a blown-up pixel, output pixel `at` covers
    // [at * blownUp_px, (at + 1) * blownUp_px) and source pixel s covers
    // [s * whole * output_px, (s + 1) * whole * output_px): exact in whole numbers.
    const long long perSource = static_cast<long long>(std::max(1, whole)) * output_px;
    for (long long at = 0; at < output_px; ++at) {
        const long long start = at * blownUp_px;
        const long long end = start + blownUp_px;
        const long long pixel = start / perSource;
        const long long edge = (pixel + 1) * perSource;
        const auto index = static_cast<std::size_t>(at);
        map.first[index] = static_cast<int>(pixel);
        map.second[index] = static_cast<int>(std::min<long long>(pixel + 1, source_px - 1));
        if (end > edge && pixel + 1 < source_px) {
            // Rounded to the nearest 256th of the output pixel.
            const long long share = ((end - edge) * 2 * kFullShare + blownUp_px) / (2 * blownUp_px);
            map.secondShare[index] = static_cast<std::uint16_t>(share);
        }
    }
    noteWholeFactor(map, source_px);
    return map;
}

ScaleMaps scaleMaps(const PictureFit& fit, int pictureWidth_px, int pictureHeight_px, Scaling scaling)
{
    ScaleMaps maps;
    if (scaling == Scaling::sharp && !fit.direct) {
        maps.across = sharpAxis(pictureWidth_px, fit.wholeX, fit.rect.width_px);
        maps.down = sharpAxis(pictureHeight_px, fit.wholeY, fit.rect.height_px);
    } else {
        // Integer and a direct sharp fit are whole multiples, which nearest meets exactly.
        maps.across = nearestAxis(pictureWidth_px, fit.rect.width_px);
        maps.down = nearestAxis(pictureHeight_px, fit.rect.height_px);
    }
    return maps;
}

OutputSpan outputSpan(const AxisMap& map, int sourceFirst, int sourceLast)
{
    const std::size_t size = map.first.size();
    std::size_t begin = 0;
    // Both maps only ever step forward, so the span is one run.
    while (begin < size && lastRead(map, begin) < sourceFirst) {
        ++begin;
    }
    std::size_t end = begin;
    while (end < size && map.first[end] <= sourceLast) {
        ++end;
    }
    return OutputSpan{static_cast<int>(begin), static_cast<int>(end)};
}

void scaleBlock(const std::uint32_t* source, int sourceWidth_px, const ScaleMaps& maps, int rowBegin, int rowEnd,
                int columnBegin, int columnEnd, void* target, std::ptrdiff_t pitch_bytes, ScaleScratch& scratch)
{
    if (columnEnd <= columnBegin || rowEnd <= rowBegin) {
        return;
    }
    const auto width = static_cast<std::size_t>(columnEnd - columnBegin);
    scratch.upper.resize(width);
    scratch.lower.resize(width);

    // The source or the columns may differ from the last call's.
    scratch.upperRow = -1;
    scratch.lowerRow = -1;

    const auto column = static_cast<std::size_t>(columnBegin);
    const int* firstColumn = maps.across.first.data() + column;
    const int* secondColumn = maps.across.second.data() + column;
    const std::uint16_t* columnShare = maps.across.secondShare.data() + column;
    const auto widen = [&](int sourceRow, std::vector<std::uint32_t>& into) {
        const std::uint32_t* row = source + static_cast<std::ptrdiff_t>(sourceRow) * sourceWidth_px;
        if (maps.across.wholeFactor > 0) {
            repeatPixels(row, maps.across.wholeFactor, columnBegin, columnEnd, into.data());
            return;
        }
        widenThroughMaps(row, firstColumn, secondColumn, columnShare, width, into.data());
    };

    auto* out = static_cast<unsigned char*>(target);
    for (int y = rowBegin; y < rowEnd; ++y, out += pitch_bytes) {
        const auto at = static_cast<std::size_t>(y);
        const int upperRow = maps.down.first[at];
        const unsigned share = maps.down.secondShare[at];
        if (scratch.upperRow != upperRow) {
            if (scratch.lowerRow == upperRow) {
                // Walking down, the row blended in below becomes the row on top.
                std::swap(scratch.upper, scratch.lower);
                std::swap(scratch.upperRow, scratch.lowerRow);
            } else {
                widen(upperRow, scratch.upper);
                scratch.upperRow = upperRow;
            }
        }
        auto* row = reinterpret_cast<std::uint32_t*>(out);
        if (share == 0) {
            std::memcpy(row, scratch.upper.data(), width * sizeof(std::uint32_t));
            continue;
        }
        const int lowerRow = maps.down.second[at];
        if (scratch.lowerRow != lowerRow) {
            widen(lowerRow, scratch.lower);
            scratch.lowerRow = lowerRow;
        }
        blendRows(scratch.upper.data(), scratch.lower.data(), share, row, width);
    }
}

} // namespace pwisp
