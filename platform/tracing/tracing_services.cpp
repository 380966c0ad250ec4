// Writes one trace line per service call and passes the call on. Lines are written after the
// call returns, so a result can end the line; the time is read before it, when the call began.
#include "tracing_services.h"

#include "run_time_error.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace pwisp {

namespace {

std::string formatNumber(float value)
{
    // Shortest text that reads back as the same float, so a trace loses nothing.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (code < 0x20 || code >= 0x7F) {
            // Control characters and the PC's upper half stay readable and the file stays ASCII.
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", static_cast<unsigned>(code));
            out += escaped.data();
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string formatSeconds(double seconds)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2f", seconds);
    return text.data();
}

std::string point(WorldPoint p)
{
    return formatNumber(p.x) + " " + formatNumber(p.y);
}

// A word of the trace written as it stands, such as "filled" or "lineEnd".
struct Word {
    const char* text = "";
};
// setDisplayMode's line ends in "-> ok" when the profile was taken.
struct ModeTaken {};

std::string field(float value)
{
    return formatNumber(value);
}
std::string field(WorldPoint p)
{
    return point(p);
}
std::string field(std::string_view text)
{
    return quoted(text);
}
std::string field(Word word)
{
    return word.text;
}
std::string field(ModeTaken)
{
    return "ok";
}

// The operation and its arguments, each after a blank.
template <typename... Fields> std::string describe(const char* operation, const Fields&... fields)
{
    std::string line = operation;
    ((line += ' ', line += field(fields)), ...);
    return line;
}

} // namespace

TracingServices::TracingServices(RunTimeServices& inner, std::function<double()> peekSeconds, LineWriter writeLine)
    : inner_(inner), peekSeconds_(std::move(peekSeconds)), writeLine_(std::move(writeLine))
{
}

TracingServices::TracingServices(RunTimeServices& inner, std::function<double()> peekSeconds, std::ostream& out)
    : TracingServices(inner, std::move(peekSeconds), [&out](std::string_view line) { out << line << '\n'; })
{
}

// Runs one inner call and writes its line, ending in "-> result" when the call gives one. A
// numbered failure is traced and passed on; anything else (a ProgramExit) leaves the line
// without a result, as the call never returned.
template <typename Call> auto TracingServices::traced(const std::string& description, Call&& call)
{
    using Result = decltype(call());
    std::string line = formatSeconds(peekSeconds_()) + " " + description;
    // Only the call is tried: the line is written after it, so that a failure to write the line
    // is not taken for the call's, and the line is written once.
    std::exception_ptr failure;
    [[maybe_unused]] std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
    try {
        if constexpr (std::is_void_v<Result>) {
            call();
        } else {
            result.emplace(call());
        }
    } catch (const RunTimeError& error) {
        line += " -> error " + std::to_string(error.code());
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if constexpr (!std::is_void_v<Result>) {
        if (!failure) {
            writeLine_(line + " -> " + field(*result));
            return std::move(*result);
        }
        writeLine_(line);
        std::rethrow_exception(failure);
    } else {
        writeLine_(line);
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void TracingServices::setDisplayMode(float profileCode)
{
    traced(describe("setDisplayMode", profileCode), [&] {
        inner_.setDisplayMode(profileCode);
        return ModeTaken{};
    });
}

void TracingServices::clearScreen()
{
    traced(describe("clearScreen"), [&] { inner_.clearScreen(); });
}

void TracingServices::setTextColor(float first, std::optional<float> second)
{
    const std::string description = second ? describe("setTextColor", first, *second) : describe("setTextColor", first);
    traced(description, [&] { inner_.setTextColor(first, second); });
}

void TracingServices::setTextCursor(float row, float column)
{
    traced(describe("setTextCursor", row, column), [&] { inner_.setTextCursor(row, column); });
}

void TracingServices::printText(std::string_view text, LineEnd end)
{
    const Word ending{end == LineEnd::newLine ? "lineEnd" : "noLineEnd"};
    traced(describe("printText", text, ending), [&] { inner_.printText(text, end); });
}

void TracingServices::printNumber(float value)
{
    traced(describe("printNumber", value), [&] { inner_.printNumber(value); });
}

void TracingServices::setWorldWindow(WorldPoint corner, WorldPoint oppositeCorner)
{
    traced(describe("setWorldWindow", corner, oppositeCorner), [&] { inner_.setWorldWindow(corner, oppositeCorner); });
}

void TracingServices::drawBox(WorldPoint corner, WorldPoint oppositeCorner, float color, BoxStyle style)
{
    const Word look{style == BoxStyle::filled ? "filled" : "outline"};
    traced(describe("drawBox", corner, oppositeCorner, color, look),
           [&] { inner_.drawBox(corner, oppositeCorner, color, style); });
}

void TracingServices::drawCircle(WorldPoint centre, float radius, float color)
{
    traced(describe("drawCircle", centre, radius, color), [&] { inner_.drawCircle(centre, radius, color); });
}

void TracingServices::floodFill(WorldPoint start, float color)
{
    traced(describe("floodFill", start, color), [&] { inner_.floodFill(start, color); });
}

std::string TracingServices::pollKey()
{
    return traced(describe("pollKey"), [&] { return inner_.pollKey(); });
}

std::string TracingServices::waitKey()
{
    return traced(describe("waitKey"), [&] { return inner_.waitKey(); });
}

std::string TracingServices::commandTail()
{
    return traced(describe("commandTail"), [&] { return inner_.commandTail(); });
}

float TracingServices::secondsSinceMidnight()
{
    return traced(describe("secondsSinceMidnight"), [&] { return inner_.secondsSinceMidnight(); });
}

void TracingServices::seedRandom(float seed)
{
    traced(describe("seedRandom", seed), [&] { inner_.seedRandom(seed); });
}

float TracingServices::nextRandom()
{
    return traced(describe("nextRandom"), [&] { return inner_.nextRandom(); });
}

void TracingServices::playMusic(std::string_view musicString)
{
    traced(describe("playMusic", musicString), [&] { inner_.playMusic(musicString); });
}

void TracingServices::beep()
{
    traced(describe("beep"), [&] { inner_.beep(); });
}

void TracingServices::resetProgramState()
{
    traced(describe("resetProgramState"), [&] { inner_.resetProgramState(); });
}

} // namespace pwisp
