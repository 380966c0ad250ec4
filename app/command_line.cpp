// Reads pwisp's options with CLI11. Options come first; the first word that is not an option (or
// everything after "--") starts the command tail, as on the PC where the tail was all the
// program saw.
#include "command_line.h"

#include "named_choices.h"
#include "shown_text.h"
#include "utf8_path.h"
#include "version.h"

#include <CLI/CLI.hpp>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pwisp {

namespace {

// The option values as CLI11 stores them, several still as text. parseCommandLine turns them into
// a CommandLine once its checks have passed. describeOptions binds the options to these fields by
// reference, so the object must live as long as the parse does.
struct RawOptions {
    bool version = false;
    bool headless = false;
    bool mute = false;
    bool fullscreen = false;
    bool speak = false;
    std::string script;
    // CLI11 runs an option's check only on a value that was given, so each default here must
    // itself be one that its check would accept.
    std::string display = "vga";
    std::string clock = "12:00:00.00";
    std::string trace;
    std::string wav;
    std::string narration;
    std::string scale;
    std::string aspect = "on";
    std::string scaling = "sharp";
};

constexpr const char* kGameKeys =
    "Keys in a game:\n"
    "  Up, Down     move the marker in the column (it wraps round)\n"
    "  1 ... 6      colour the peg under the marker\n"
    "  Enter        hand the column in\n"
    "  F1           show or hide the key help line (640x480 and 640x350)\n"
    "  ?            show the hidden pattern\n"
    "  Q            give up the game\n"
    "In the window: F12 mutes and unmutes, Alt+Enter toggles fullscreen, F2 reads the board out (--speak).\n"
    "\n"
    "WORDS after the options are the command tail: \"ega\" forces 640x350, \"cga\" 320x200.";

// The help text of --scale spells out "1 to 16" by hand and has to change together with this.
constexpr int kLargestScale = 16;

// Whole decimal numbers only, read as a person reads them: "010" is ten, and a sign, a blank, a
// point or a "0x" is refused rather than read some other way than it looks.
std::optional<int> parseScale(std::string_view text)
{
    // Six digits make at most 999999, so the sum below cannot overflow an int. Leading zeros count
    // towards the six: "000016" is read as 16, "0000016" is refused.
    if (text.empty() || text.size() > 6) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // "16" arrives here as 1 * 10 + 6 = 16 and passes; "0" and "17" are refused. A result is
    // therefore never 0, which parseCommandLine relies on.
    if (value < 1 || value > kLargestScale) {
        return std::nullopt;
    }
    return value;
}

// A CLI::Validator takes an empty result as acceptance and other text as the reason for refusing,
// which then reaches reject through the ParseError.
std::string scaleProblem(const std::string& text)
{
    if (parseScale(text)) {
        return {};
    }
    return "'" + text + "' is not a whole number from 1 to " + std::to_string(kLargestScale);
}

// The options that take a value: each may be given once.
constexpr std::array<const char*, 9> kValueOptions{"--script",    "--display", "--clock",  "--trace",  "--wav",
                                                   "--narration", "--scale",   "--aspect", "--scaling"};

// CLI11 knows nothing of the command tail, so the usage line is written out here.
class PwispFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* /*app*/, std::string name) const override
    {
        return "Usage: " + name + " [OPTIONS] [--] [WORDS...]\n";
    }
};

// Shared by parseCommandLine and helpText, so the printed help lists the same options that are
// parsed.
void describeOptions(CLI::App& app, RawOptions& raw)
{
    app.formatter(std::make_shared<PwispFormatter>());
    // Parsing stops at the first word CLI11 does not know; that word and all after it are left in
    // remaining(). In "ega --mute" both words thus belong to the tail, and the sound stays on.
    app.prefix_command();
    // The last of several is kept, so the count can be checked afterwards and a repeat refused in
    // words of our own.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // This replaces CLI11's own "-h,--help", so "-h" is left over and refused as an unknown
    // option.
    app.set_help_flag("--help", "Print this help and exit");
    app.add_flag("--version", raw.version, "Print the version and exit");
    app.add_flag("--headless", raw.headless, "No window and no sound device: a virtual clock and keys from --script");
    app.add_option("--script", raw.script, "Keys and checks to play (required with --headless)")->type_name("FILE");
    app.add_option("--display", raw.display,
                   "Profiles the display accepts: vga all three (default), ega 640x350 and 320x200, "
                   "cga 320x200, text none")
        ->type_name(std::string(kDisplayNames))
        ->check(CLI::Validator([](const std::string& name) { return displayNameProblem(name); }, ""));
    app.add_option("--clock", raw.clock, "Time of day the virtual clock starts at (headless; default 12:00:00.00)")
        ->type_name(std::string(kTimeOfDayForm))
        ->check(CLI::Validator([](const std::string& text) { return timeOfDayProblem(text); }, ""));
    app.add_option("--trace", raw.trace, "Write one line per run-time service call to FILE")->type_name("FILE");
    app.add_option("--wav", raw.wav, "Write the speaker's sound to FILE as 16-bit mono 48000 Hz WAV (headless)")
        ->type_name("FILE");
    app.add_option("--narration", raw.narration,
                   "Write the game's account in words to FILE, one line per sentence with its time (headless)")
        ->type_name("FILE");
    app.add_flag("--mute", raw.mute, "Start with the sound off");
    app.add_flag("--speak", raw.speak,
                 "Window: say the game's account through the desktop's speech service (speech-dispatcher); F2 "
                 "reads the whole board");
    app.add_flag("--fullscreen", raw.fullscreen, "Start the window fullscreen");
    app.add_option("--scale", raw.scale, "Window size as N times 640x480 (1 to 16)")
        ->type_name("N")
        ->check(CLI::Validator([](const std::string& text) { return scaleProblem(text); }, ""));
    app.add_option("--aspect", raw.aspect,
                   "on: every picture shown at 4:3 like a CRT (default); off: square pixels, the picture's own shape")
        ->type_name("on|off")
        ->check(CLI::IsMember({"on", "off"}).description(""));
    app.add_option("--scaling", raw.scaling,
                   "sharp: whole multiples, then a smooth fit to the window (default); nearest: straight to the "
                   "window; integer: whole multiples only, with black bars")
        ->type_name("sharp|nearest|integer")
        ->check(CLI::IsMember({"sharp", "nearest", "integer"}).description(""));
    app.footer(kGameKeys);
}

// Takes its text by value because it edits it in place, and always leaves by throwing, so callers
// need no return after it.
[[noreturn]] void reject(std::string what)
{
    // CLI11 sometimes spreads a message over lines; a bad command line gets exactly one, with
    // any other control character of a value shown escaped.
    for (char& c : what) {
        // Line ends turn into blanks before shownText runs, so they do not show up as escapes in
        // the message.
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    throw CommandLineError("pwisp: " + shownText(what) + " (see pwisp --help)");
}

Scaling scalingFor(const std::string& name)
{
    if (name == "nearest") {
        return Scaling::nearest;
    }
    if (name == "integer") {
        return Scaling::integer;
    }
    // "sharp" itself ends here too: the check on --scaling lets only the three names through.
    return Scaling::sharp;
}

// Joins the words from index first on with one blank between them: {"--", "ega", "x"} with first 1
// gives "ega x". If first is the size of the list, the result is empty.
std::string joinWords(const std::vector<std::string>& words, std::size_t first)
{
    std::string joined;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (i > first) {
            joined += ' ';
        }
        joined += words[i];
    }
    return joined;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    RawOptions raw;
    CLI::App app("Pigmento Wisp, a code-breaking game for the classic PC display modes", "pwisp");
    describeOptions(app, raw);

    // CLI11 expects the program's name in front, as main gets it. The pointers added below point
    // into the strings of arguments, which outlive the parse.
    std::vector<const char*> argv{"pwisp"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }

    CommandLine result;
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would be rejected as a bad command line.
        result.action = CommandLine::Action::showHelp;
        return result;
    } catch (const CLI::ParseError& error) {
        reject(error.what());
    }
    // Asked before the checks below, so --version wins even next to a repeated option or a missing
    // --script. A value CLI11 refuses has already failed in the parse.
    if (raw.version) {
        result.action = CommandLine::Action::showVersion;
        return result;
    }

    // An option that takes a value but is missing from kValueOptions would silently keep its last
    // value. Flags are not in that list, so repeating one is not refused here.
    for (const char* option : kValueOptions) {
        if (app.count(option) > 1) {
            reject(std::string(option) + " is given more than once");
        }
    }

    const std::vector<std::string> rest = app.remaining();
    std::size_t firstWord = 0;
    // The marker itself is not part of the tail. Words after it are not looked at, so they may
    // begin with '-'.
    if (!rest.empty() && rest.front() == "--") {
        firstWord = 1;
    } else if (!rest.empty() && rest.front().size() > 1 && rest.front().front() == '-') {
        // Only the first leftover word is tested, since a dash further on belongs to the tail. A
        // lone "-" has size 1 and counts as a word.
        reject("unknown option " + rest.front());
    }

    if (raw.headless && app.count("--script") == 0) {
        reject("--headless needs --script FILE");
    }
    // These tests go by count, not by value: --clock has a default, so its text cannot tell
    // whether the player gave it. Options in neither list, such as --mute, --trace and --display,
    // are accepted in both modes.
    if (!raw.headless) {
        for (const char* headlessOnly : {"--clock", "--wav", "--narration"}) {
            if (app.count(headlessOnly) > 0) {
                reject(std::string(headlessOnly) + " needs --headless");
            }
        }
    } else {
        for (const char* windowOnly : {"--fullscreen", "--scale", "--aspect", "--scaling", "--speak"}) {
            if (app.count(windowOnly) > 0) {
                reject(std::string(windowOnly) + " is for the window, not --headless");
            }
        }
    }

    result.headless = raw.headless;
    // The optional paths stay empty unless the option was given, so later code can tell "not asked
    // for" from a path.
    if (app.count("--script") > 0) {
        result.scriptPath = pathFromUtf8(raw.script);
    }
    if (app.count("--trace") > 0) {
        result.tracePath = pathFromUtf8(raw.trace);
    }
    FrontEndOptions& options = result.frontEnd;
    // CLI11 has already refused any other name.
    options.accepted = acceptedProfilesNamed(raw.display).value_or(AcceptedProfiles{});
    options.commandTail = joinWords(rest, firstWord);
    options.mute = raw.mute;
    options.fullscreen = raw.fullscreen;
    options.speak = raw.speak;
    // 0 means that no scale was asked for. The dereference holds because scaleProblem, which uses
    // parseScale too, has refused what it cannot read.
    options.scale = app.count("--scale") > 0 ? *parseScale(raw.scale) : 0;
    options.fourByThree = raw.aspect == "on";
    options.scaling = scalingFor(raw.scaling);
    // Dereferenced without a test, so timeOfDayProblem must refuse whatever parseTimeOfDay cannot
    // read, and the default in RawOptions must be readable.
    options.startClock_centiseconds = *parseTimeOfDay(raw.clock);
    if (app.count("--wav") > 0) {
        options.wavPath = pathFromUtf8(raw.wav);
    }
    if (app.count("--narration") > 0) {
        options.narrationPath = pathFromUtf8(raw.narration);
    }
    return result;
}

std::string helpText()
{
    // Nothing is parsed here; raw only gives describeOptions fields to bind to.
    RawOptions raw;
    CLI::App app("Pigmento Wisp, a code-breaking game for the classic PC display modes", "pwisp");
    describeOptions(app, raw);
    return app.help();
}

std::string versionText()
{
    return std::string("pwisp ") + kVersion;
}

} // namespace pwisp
