// One run of the program in the page, from the address's query to its end (the page's `game.run`
// reaches it through the bridge's pwisp_run).
#pragma once

namespace pwisp {

// Returns the exit status, as the command line would; the page hears of the end through
// page::ended.
int runFromAddress(const char* query);

// The address's parameters checked as runFromAddress checks them, without a run: 0 when they
// can be taken (and the page told through page::showMuted whether the run starts muted), else
// kStatusBadInput and the page told through page::refused.
int checkAddress(const char* query);

} // namespace pwisp
