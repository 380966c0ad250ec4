// Plays a script against a running program. The front end calls step() at every script point
// (each clock reading, each key poll, each key wait); the runner carries out lines until one
// makes it wait: for the keys to be read, or for time to pass.
#pragma once

#include "keyboard_buffer.h"
#include "machine.h"
#include "run_end.h"
#include "script.h"

#include <cstddef>
#include <deque>
#include <optional>

namespace pwisp {

// A snap or text file that cannot be written; the run ends with status 2.
class ScriptOutputError : public BadInputError {
public:
    using BadInputError::BadInputError;
};

enum class ScriptPoint { clockReading, keyPoll, keyWait };

class ScriptRunner {
public:
    ScriptRunner(Script script, const Machine& machine, KeyboardBuffer& keyboard);

    // now_s is the time the run has lasted. Throws ProgramExit(0) on quit, and when the script
    // is over and the program asks for a key with the buffer empty.
    void step(ScriptPoint point, double now_s);
    // When a `wait` holds the script, the time it ends; a key wait with nothing buffered jumps
    // there.
    std::optional<double> waitingUntil_s() const;
    bool finished() const;

private:
    void feedPendingKeys();
    void carryOut(const ScriptCommand& command, double now_s);

    Script script_;
    const Machine& machine_;
    KeyboardBuffer& keyboard_;
    std::size_t next_ = 0;
    // Keys of key and press lines that did not fit into the keyboard buffer yet.
    std::deque<KeyStroke> pendingKeys_;
    bool waitingForKeysRead_ = false;
    std::optional<double> waitUntil_s_;
};

} // namespace pwisp
