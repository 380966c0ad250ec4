// Writes one trace line per service call and passes the call on. Lines are written after the
// call returns, so a result can end the line; the time is read before it, when the call began.
#include "tracing_services.h"

#include "run_time_error.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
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

// Runs one inner call and writes its line; call returns the result part of the line, empty when
// there is none. A numbered failure is traced and passed on; anything else (a ProgramExit)
// leaves the line without a result, as the call never returned.
template <typename Call>
void traceCall(std::ostream& out, const std::function<double()>& peekSeconds, const std::string& description,
               Call&& call)
{
    const std::string began = formatSeconds(peekSeconds()) + " " + description;
    std::string outcome;
    try {
        outcome = call();
    } catch (const RunTimeError& error) {
        out << began << " -> error " << error.code() << '\n';
        throw;
    } catch (...) {
        out << began << '\n';
        throw;
    }
    out << began << outcome << '\n';
}

} // namespace

TracingServices::TracingServices(RunTimeServices& inner, std::function<double()> peekSeconds, std::ostream& out)
    : inner_(inner), peekSeconds_(std::move(peekSeconds)), out_(out)
{
}

void TracingServices::setDisplayMode(float profileCode)
{
    traceCall(out_, peekSeconds_, "setDisplayMode " + formatNumber(profileCode), [&] {
        inner_.setDisplayMode(profileCode);
        return std::string(" -> ok");
    });
}

void TracingServices::clearScreen()
{
    traceCall(out_, peekSeconds_, "clearScreen", [&] {
        inner_.clearScreen();
        return std::string();
    });
}

void TracingServices::setTextColor(float first, std::optional<float> second)
{
    std::string description = "setTextColor " + formatNumber(first);
    if (second) {
        description += ' ';
        description += formatNumber(*second);
    }
    traceCall(out_, peekSeconds_, description, [&] {
        inner_.setTextColor(first, second);
        return std::string();
    });
}

void TracingServices::setTextCursor(float row, float column)
{
    traceCall(out_, peekSeconds_, "setTextCursor " + formatNumber(row) + " " + formatNumber(column), [&] {
        inner_.setTextCursor(row, column);
        return std::string();
    });
}

void TracingServices::printText(std::string_view text, LineEnd end)
{
    const char* ending = end == LineEnd::newLine ? " lineEnd" : " noLineEnd";
    traceCall(out_, peekSeconds_, "printText " + quoted(text) + ending, [&] {
        inner_.printText(text, end);
        return std::string();
    });
}

void TracingServices::printNumber(float value)
{
    traceCall(out_, peekSeconds_, "printNumber " + formatNumber(value), [&] {
        inner_.printNumber(value);
        return std::string();
    });
}

void TracingServices::setWorldWindow(WorldPoint corner, WorldPoint oppositeCorner)
{
    traceCall(out_, peekSeconds_, "setWorldWindow " + point(corner) + " " + point(oppositeCorner), [&] {
        inner_.setWorldWindow(corner, oppositeCorner);
        return std::string();
    });
}

void TracingServices::drawBox(WorldPoint corner, WorldPoint oppositeCorner, float color, BoxStyle style)
{
    const char* look = style == BoxStyle::filled ? " filled" : " outline";
    traceCall(out_, peekSeconds_,
              "drawBox " + point(corner) + " " + point(oppositeCorner) + " " + formatNumber(color) + look, [&] {
                  inner_.drawBox(corner, oppositeCorner, color, style);
                  return std::string();
              });
}

void TracingServices::drawCircle(WorldPoint centre, float radius, float color)
{
    traceCall(out_, peekSeconds_,
              "drawCircle " + point(centre) + " " + formatNumber(radius) + " " + formatNumber(color), [&] {
                  inner_.drawCircle(centre, radius, color);
                  return std::string();
              });
}

void TracingServices::floodFill(WorldPoint start, float color)
{
    traceCall(out_, peekSeconds_, "floodFill " + point(start) + " " + formatNumber(color), [&] {
        inner_.floodFill(start, color);
        return std::string();
    });
}

std::string TracingServices::pollKey()
{
    std::string key;
    traceCall(out_, peekSeconds_, "pollKey", [&] {
        key = inner_.pollKey();
        return " -> " + quoted(key);
    });
    return key;
}

std::string TracingServices::waitKey()
{
    std::string key;
    traceCall(out_, peekSeconds_, "waitKey", [&] {
        key = inner_.waitKey();
        return " -> " + quoted(key);
    });
    return key;
}

std::string TracingServices::commandTail()
{
    std::string tail;
    traceCall(out_, peekSeconds_, "commandTail", [&] {
        tail = inner_.commandTail();
        return " -> " + quoted(tail);
    });
    return tail;
}

float TracingServices::secondsSinceMidnight()
{
    float seconds = 0.0F;
    traceCall(out_, peekSeconds_, "secondsSinceMidnight", [&] {
        seconds = inner_.secondsSinceMidnight();
        return " -> " + formatNumber(seconds);
    });
    return seconds;
}

void TracingServices::seedRandom(float seed)
{
    traceCall(out_, peekSeconds_, "seedRandom " + formatNumber(seed), [&] {
        inner_.seedRandom(seed);
        return std::string();
    });
}

float TracingServices::nextRandom()
{
    float value = 0.0F;
    traceCall(out_, peekSeconds_, "nextRandom", [&] {
        value = inner_.nextRandom();
        return " -> " + formatNumber(value);
    });
    return value;
}

void TracingServices::playMusic(std::string_view musicString)
{
    traceCall(out_, peekSeconds_, "playMusic " + quoted(musicString), [&] {
        inner_.playMusic(musicString);
        return std::string();
    });
}

void TracingServices::beep()
{
    traceCall(out_, peekSeconds_, "beep", [&] {
        inner_.beep();
        return std::string();
    });
}

void TracingServices::resetProgramState()
{
    traceCall(out_, peekSeconds_, "resetProgramState", [&] {
        inner_.resetProgramState();
        return std::string();
    });
}

} // namespace pwisp
