// One run of the program in the page, from the address's query to its end (the page's `game.run`
// reaches it through the bridge's pwisp_run).
#pragma once

namespace pwisp {

// Returns the exit status, as the command line would; the page hears of the end through
// page::ended.
int runFromAddress(const char* query);

} // namespace pwisp
