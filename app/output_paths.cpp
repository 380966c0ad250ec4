// Two names for one file: the same device and inode where the file exists, else the same path
// once made absolute, with ".", ".." and links of the folders resolved.
#include "output_paths.h"

#include "shown_text.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace pwisp {

namespace {

struct NamedFile {
    std::string by; // what names it in the message: "--trace", "the snap on line 3 of play.txt"
    std::filesystem::path path;
    bool fromScript = false;
};

// The file need not exist: weakly_canonical follows links in the part of the path that does and
// tidies the rest by its text. Failures fall back to a purely textual form instead of throwing, so
// a clash can still be found by name.
std::filesystem::path normalised(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return path.lexically_normal();
    }
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

// status follows links, so a link to /dev/null counts as a device as well. A missing file does
// not.
bool isDevice(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::is_character_file(status);
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // This also catches hard links, whose names differ. For files that are not there yet it
    // reports an error or false, and the names decide.
    if (std::filesystem::equivalent(a, b, error) && !error) {
        return true;
    }
    return normalised(a) == normalised(b);
}

// Options come first, then the script's files in line order; outputPathClash names the earlier of
// two in its message first.
std::vector<NamedFile> outputsOf(const CommandLine& commandLine)
{
    std::vector<NamedFile> outputs;
    if (commandLine.tracePath) {
        outputs.push_back({"--trace", *commandLine.tracePath});
    }
    if (commandLine.frontEnd.wavPath) {
        outputs.push_back({"--wav", *commandLine.frontEnd.wavPath});
    }
    if (commandLine.frontEnd.narrationPath) {
        outputs.push_back({"--narration", *commandLine.frontEnd.narrationPath});
    }
    // The script must already be loaded into frontEnd, or its files are left out of the
    // comparison.
    if (commandLine.frontEnd.script && commandLine.scriptPath) {
        const std::string scriptName = shownText(commandLine.scriptPath->string());
        // Each file once: a script may snap the same file on many lines.
        std::set<std::filesystem::path> seen;
        for (const ScriptCommand& command : commandLine.frontEnd.script->commands) {
            const bool writes = command.kind == ScriptCommand::Kind::snap || command.kind == ScriptCommand::Kind::text;
            if (writes && seen.insert(command.path).second) {
                const char* kind = command.kind == ScriptCommand::Kind::snap ? "snap" : "text";
                outputs.push_back(
                    {std::string("the ") + kind + " on line " + std::to_string(command.line) + " of " + scriptName,
                     command.path, true});
            }
        }
    }
    return outputs;
}

} // namespace

std::optional<std::string> outputPathClash(const CommandLine& commandLine)
{
    const std::vector<NamedFile> outputs = outputsOf(commandLine);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& output = outputs[i];
        // Tested before the script comparison, so a device is passed over even if the script is
        // read from it.
        if (isDevice(output.path)) {
            continue;
        }
        const std::string shown = shownText(output.path.string());
        if (commandLine.scriptPath && sameFile(output.path, *commandLine.scriptPath)) {
            return output.by + " names the script " + shown + ", which it would overwrite (nothing was written)";
        }
        // Looking only at earlier entries takes each pair once: with three outputs, 1 with 0, then
        // 2 with 0 and 2 with 1.
        for (std::size_t j = 0; j < i; ++j) {
            if (output.fromScript && outputs[j].fromScript) {
                continue;
            }
            if (sameFile(output.path, outputs[j].path)) {
                return outputs[j].by + " and " + output.by + " both name " + shown + " (nothing was written)";
            }
        }
    }
    return std::nullopt;
}

} // namespace pwisp
