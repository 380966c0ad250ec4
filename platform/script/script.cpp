// Reads script files: one command a line, checked completely before the program starts, so a
// mistake on line 40 never shows up half-way through a run.
#include "script.h"

#include "key_names.h"
#include "utf8_path.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

namespace pwisp {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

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
    if (!sawDigit) {
        return std::nullopt;
    }
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return seconds;
}

bool endsWithPng(std::string_view word)
{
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
        throw ScriptError(std::string(fileName_) + ":" + std::to_string(line_) + ": " + what);
    }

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
                    fail("unknown key '" + std::string(words[i]) + "'");
                }
                command.keys.push_back(*key);
            }
        } else if (name == "wait") {
            command.kind = ScriptCommand::Kind::wait;
            expectOneArgument(name, argumentCount, "a number of seconds");
            const std::optional<double> seconds = parseSeconds(words[1]);
            if (!seconds) {
                fail("bad number of seconds '" + std::string(words[1]) + "'");
            }
            command.seconds = *seconds;
        } else if (name == "snap") {
            command.kind = ScriptCommand::Kind::snap;
            expectOneArgument(name, argumentCount, "a file name ending in .png");
            if (!endsWithPng(words[1])) {
                fail("snap file name must end in .png: '" + std::string(words[1]) + "'");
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
            fail("unknown command '" + std::string(name) + "'");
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
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;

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
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw ScriptError(fileName + ": cannot read (it is a directory)");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ScriptError(fileName + ": cannot read (no such file or no permission)");
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
        throw ScriptError(fileName + ": cannot read (read error)");
    }
    return parseScript(contents.str(), fileName);
}

} // namespace pwisp
