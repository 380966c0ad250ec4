// Reads script files: one command a line, checked completely before the program starts, so a
// mistake on line 40 never shows up half-way through a run.
#include "script.h"

#include "key_names.h"
#include "shown_text.h"
#include "utf8_path.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace pwisp {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A wait of a day takes the clock all the way round; nothing a run does needs a longer one, and
// a longer one would keep a run going for ever.
constexpr double kLongestWait_s = 24.0 * 60 * 60;

// The words are views into the line, not copies, so they are good only while the script's text
// lives.
std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) {
            ++at;
        }
        // Blanks at the end of a line leave start at the line's end; without this test they would
        // add an empty word.
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

// Plain decimals only ("2", "0.5", ".25", "3."): no sign, no exponent, no inf or nan, so a
// script reads the same to a person as to the program.
std::optional<double> parseSeconds(std::string_view word)
{
    bool sawDigit = false;
    bool sawPoint = false;
    for (const char c : word) {
        if (c >= '0' && c <= '9') {
            sawDigit = true;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            return std::nullopt;
        }
    }
    // An empty word or a lone "." gets through the loop above without a digit.
    if (!sawDigit) {
        return std::nullopt;
    }
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
    // Digits alone can still be out of a double's range, which from_chars reports as an error; the
    // word is then refused.
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return seconds;
}

bool endsWithPng(std::string_view word)
{
    // A bare ".png" is refused too: something must stand before the ending.
    if (word.size() <= 4) {
        return false;
    }
    std::string ending(word.substr(word.size() - 4));
    for (char& c : ending) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ending == ".png";
}

class LineParser {
public:
    LineParser(std::string_view fileName, int line) : fileName_(fileName), line_(line) {}

    [[noreturn]] void fail(const std::string& what) const
    {
        throw ScriptError(shownText(fileName_) + ":" + std::to_string(line_) + ": " + what);
    }

    // A word of the script as a message quotes it.
    static std::string quoted(std::string_view word) { return "'" + shownText(word) + "'"; }

    ScriptCommand parse(const std::vector<std::string_view>& words) const
    {
        const std::string_view name = words.front();
        const std::size_t argumentCount = words.size() - 1;
        ScriptCommand command;
        command.line = line_;

        if (name == "key" || name == "press") {
            command.kind = name == "key" ? ScriptCommand::Kind::key : ScriptCommand::Kind::press;
            if (argumentCount == 0) {
                fail(std::string(name) + " needs at least one key");
            }
            for (std::size_t i = 1; i < words.size(); ++i) {
                const std::optional<KeyStroke> key = keyFromName(words[i]);
                if (!key) {
                    fail("unknown key " + quoted(words[i]));
                }
                command.keys.push_back(*key);
            }
        } else if (name == "wait") {
            command.kind = ScriptCommand::Kind::wait;
            expectOneArgument(name, argumentCount, "a number of seconds");
            const std::optional<double> seconds = parseSeconds(words[1]);
            if (!seconds) {
                fail("bad number of seconds " + quoted(words[1]));
            }
            if (*seconds > kLongestWait_s) {
                fail("wait longer than a day (86400 seconds): " + quoted(words[1]));
            }
            command.seconds = *seconds;
        } else if (name == "snap") {
            command.kind = ScriptCommand::Kind::snap;
            expectOneArgument(name, argumentCount, "a file name ending in .png");
            if (!endsWithPng(words[1])) {
                fail("snap file name must end in .png: " + quoted(words[1]));
            }
            command.path = pathFromUtf8(words[1]);
        } else if (name == "text") {
            command.kind = ScriptCommand::Kind::text;
            expectOneArgument(name, argumentCount, "a file name");
            command.path = pathFromUtf8(words[1]);
        } else if (name == "quit") {
            command.kind = ScriptCommand::Kind::quit;
            if (argumentCount != 0) {
                fail("quit takes no argument");
            }
        } else {
            fail("unknown command " + quoted(name));
        }
        return command;
    }

private:
    void expectOneArgument(std::string_view name, std::size_t argumentCount, const std::string& what) const
    {
        if (argumentCount == 0) {
            fail(std::string(name) + " needs " + what);
        }
        if (argumentCount > 1) {
            fail(std::string(name) + " takes one argument, " + what);
        }
    }

    std::string_view fileName_;
    int line_ = 0;
};

} // namespace

Script parseScript(std::string_view text, std::string_view fileName)
{
    // A byte-order mark from an editor is not part of the first command.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }

    Script script;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++lineNumber;
        // A line ends at LF, CR LF or a lone CR (the line end of old Mac editors).
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') {
            ++at;
        }

        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty() || words.front().starts_with('#')) {
            continue;
        }
        script.commands.push_back(LineParser(fileName, lineNumber).parse(words));
    }
    return script;
}

Script loadScript(const std::filesystem::path& path)
{
    const std::string fileName = utf8Name(path);
    const auto failure = [&](int error) {
        return ScriptError(shownText(fileName) + ": cannot read (" + std::strerror(error) + ")");
    };
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        throw failure(errno);
    }
    // Read a piece at a time up to the bound and one byte past it, so an endless file
    // (/dev/zero) or a huge one is refused without being read whole.
    std::string contents;
    std::array<char, 65536> piece{};
    int error = 0;
    while (contents.size() <= kLargestScript_bytes) {
        errno = 0;
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), file);
        contents.append(piece.data(), got);
        if (got < piece.size()) {
            error = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
            break;
        }
    }
    std::fclose(file);
    if (error != 0) {
        throw failure(error);
    }
    if (contents.size() > kLargestScript_bytes) {
        throw ScriptError(shownText(fileName) + ": cannot read (larger than 64 MB, too large for a script)");
    }
    return parseScript(contents, fileName);
}

} // namespace pwisp
