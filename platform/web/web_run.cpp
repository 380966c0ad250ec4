// One run of the program in the page: the address's options, the web front end, the game, and
// the way it ended told to the page in the command line's words.
#include "web_run.h"

#include "page_bridge.h"
#include "run_end.h"
#include "web_game.h"
#include "web_services.h"

#include <string>

namespace pwisp {

namespace {

// As for a bad command line: nothing starts on a guess. Tells the page, and says whether.
bool refusedAddress(const WebOptions& options)
{
    if (options.problems.empty()) {
        return false;
    }
    std::string lines;
    for (const std::string& problem : options.problems) {
        lines += (lines.empty() ? "" : "\n") + problem;
    }
    page::refused(lines, options.kept);
    return true;
}

} // namespace

int checkAddress(const char* query)
{
    const WebOptions options = parseWebOptions(query);
    if (refusedAddress(options)) {
        return kStatusBadInput;
    }
    // The sound button as the run will start, read by the page's one rule (this one): a page
    // started muted has no sound to wait for before it starts.
    page::showMuted(options.mute);
    return kStatusNormal;
}

int runFromAddress(const char* query)
{
    const WebOptions options = parseWebOptions(query);
    if (refusedAddress(options)) {
        return kStatusBadInput;
    }
    // The game's end inside, the front end's own failures (it could not be set up) outside; the
    // last picture stays up however the game ended.
    RunEnd end;
    const RunEnd frontEnd = runToEnd([&] {
        WebServices services(options);
        end = runToEnd([&] { webGame(services); });
        services.showPicture();
    });
    if (frontEnd.status != kStatusNormal || !frontEnd.message.empty()) {
        end = frontEnd;
    }
    page::ended(end.status, end.message);
    return end.status;
}

} // namespace pwisp
