#!/usr/bin/env python3
"""The window's --speak on a real speech service, timed as a listener hears it.

A private speech-dispatcher (its own config, socket and runtime folder) whose one voice is a
script that takes as long as speech would (a time per character) and writes down when each
text it was given began, that it is still being said every tenth of a second, and, unless it
was cut short, when it ended. The game plays in a window
on the display the caller set up, with keys from the X server (xdotool). Cases:

  keeps-up  after each key the sentence it brings starts within half a second, and nothing the
            player had moved past is said after it; the sentences one key brings are said in
            turn; F2's read-out cuts in and a later key cuts it; an alert goes before the
            ordinary sentences queued ahead of it; the title comes before the rules page.
  ahead     keys typed during the title: the pages they move past are not read before the board
  hung      with the service stopped (SIGSTOP), Q and N, or closing the window, end the program
            at once.
  none      with no service at all, one warning and the game plays on.

  speech_cases.py PWISP CLOSE_WINDOW WORK_DIR [CASE...]   all four cases unless named;
                                                        exit status 0 passed, 1 failed, 77 skipped
The timings are printed (key to the start of its sentence), for the record.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

SECONDS_PER_CHARACTER = 0.03
ANSWER_WITHIN_S = 0.5
END_WITHIN_S = 1.5

failures = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


def skip(message):
    print("SKIP: " + message)
    sys.exit(77)


class Voice:
    """The service's log: (time, 'start' or 'end', text) in the order written."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                raw = log.read().splitlines()
        except FileNotFoundError:
            return []
        said = []
        for line in raw:
            parts = line.split(" ", 2)
            if len(parts) == 3:
                said.append((float(parts[0]), parts[1], parts[2]))
        return said

    def starts(self):
        return [(t, text) for t, kind, text in self.lines() if kind == "start"]

    def wait_for_start(self, prefix, after, within_s):
        """The first text starting with prefix (or one of a tuple) begun at or after `after`, waiting
        up to within_s."""
        deadline = time.time() + within_s
        while True:
            for t, text in self.starts():
                if t >= after and text.startswith(prefix):
                    return t, text
            if time.time() > deadline:
                return None
            time.sleep(0.02)


class Dispatcher:
    def __init__(self, work, module):
        self.work = work
        self.conf = os.path.join(work, "conf")
        os.makedirs(os.path.join(self.conf, "modules"), exist_ok=True)
        os.makedirs(os.path.join(work, "run"), exist_ok=True)
        self.socket = os.path.join(work, "run", "speechd.sock")
        self.log = os.path.join(work, "said.log")
        voice = os.path.join(work, "voice.sh")
        with open(voice, "w", encoding="utf-8") as script:
            # Speaking takes time, and says so every tenth of a second: a text cut short stops.
            script.write(
                "#!/bin/sh\n"
                f'log="{self.log}"\n'
                'printf "%s start %s\\n" "$(date +%s.%N)" "$1" >>"$log"\n'
                f'steps=$(awk -v n="${{#1}}" "BEGIN {{ printf \\"%d\\", n * {SECONDS_PER_CHARACTER} / 0.1 + 0.5 }}")\n'
                "step=0\n"
                'while [ "$step" -lt "$steps" ]; do\n'
                "    sleep 0.1\n"
                '    printf "%s talk %s\\n" "$(date +%s.%N)" "$1" >>"$log"\n'
                "    step=$((step + 1))\n"
                "done\n"
                'printf "%s end %s\\n" "$(date +%s.%N)" "$1" >>"$log"\n'
            )
        os.chmod(voice, 0o755)
        with open(os.path.join(self.conf, "speechd.conf"), "w", encoding="utf-8") as conf:
            conf.write(
                'AddModule "voice" "sd_generic" "voice.conf"\n'
                "DefaultModule voice\n"
                'LanguageDefaultModule "en" "voice"\n'
                'DefaultLanguage "en"\n'
                'AudioOutputMethod "alsa"\n'
                'AudioALSADevice "default"\n'
            )
        with open(os.path.join(self.conf, "modules", "voice.conf"), "w", encoding="utf-8") as conf:
            # One text one call: no cutting at commas and full stops.
            conf.write(
                f'GenericExecuteSynth "{voice} \\\'$DATA\\\'"\n'
                'GenericDelimiters ""\n'
                "GenericMaxChunkLength 100000\n"
                'GenericLanguage "en" "en" "utf-8"\n'
                'AddVoice "en" "MALE1" "voice"\n'
            )
        # The generic module opens a sound device before it runs its command: ALSA's null device
        # stands in for one.
        asound = os.path.join(work, "asound.conf")
        with open(asound, "w", encoding="utf-8") as conf:
            conf.write("pcm.!default { type null }\n")
        env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(work, "run"), ALSA_CONFIG_PATH=asound)
        self.process = subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-C", self.conf, "-S", self.socket,
             "-P", os.path.join(work, "speechd.pid")],
            env=env, stdout=open(os.path.join(work, "speechd.out"), "w"), stderr=subprocess.STDOUT)
        for _ in range(100):
            if os.path.exists(self.socket):
                break
            time.sleep(0.1)
        if not os.path.exists(self.socket):
            fail("the private speech-dispatcher did not start")
            sys.exit(1)
        self.voice = Voice(self.log)

    def stop(self):
        self.process.send_signal(signal.SIGCONT)
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Game:
    def __init__(self, pwisp, work, name, env):
        self.out = open(os.path.join(work, name + ".out"), "w")
        self.err_path = os.path.join(work, name + ".err")
        self.err = open(self.err_path, "w")
        asan = os.environ.get("ASAN_OPTIONS", "")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy",
                   ASAN_OPTIONS=(asan + ":" if asan else "") + "detect_leaks=0", **env)
        self.process = subprocess.Popen([pwisp, "--speak", "--scale", "1"], env=env, stdout=self.out,
                                        stderr=self.err)
        found = subprocess.run(["xdotool", "search", "--sync", "--pid", str(self.process.pid), "--name",
                                "Pigmento Wisp"], capture_output=True, text=True, timeout=30)
        self.window = found.stdout.split()[0] if found.stdout.split() else None
        if self.window:
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], capture_output=True)

    def key(self, *keys):
        """Sends keys one after the other; returns the time just before the last was sent."""
        sent = time.time()
        for key in keys:
            sent = time.time()
            subprocess.run(["xdotool", "key", key], check=True)
        return sent

    def ended_within(self, seconds):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def errors(self):
        self.err.flush()
        with open(self.err_path, encoding="utf-8", errors="replace") as err:
            return err.read()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def answered(voice, timings, what, sent, prefix, older=()):
    """The sentence a key brought starts within the bound, and nothing older (a text starting with
    one of `older`) is said after it: no start, no tenth of a second of it, no end."""
    started = voice.wait_for_start(prefix, sent, 5.0)
    if started is None:
        fail(f"{what}: '{prefix}' was not said")
        return None
    latency = started[0] - sent
    timings.append((what, latency))
    if latency > ANSWER_WITHIN_S:
        fail(f"{what}: '{prefix}' began {latency:.3f} s after the key")
    time.sleep(0.2)
    for t, kind, text in voice.lines():
        if t > started[0] and text != started[1] and text.startswith(older):
            fail(f"{what}: '{text}' ({kind}) came {t - started[0]:.3f} s after '{prefix}' began")
    return started


def keeps_up(pwisp, work):
    dispatcher = Dispatcher(os.path.join(work, "keeps-up"), "voice")
    voice = dispatcher.voice
    game = Game(pwisp, work, "keeps-up", {"SPEECHD_ADDRESS": "unix_socket:" + dispatcher.socket})
    timings = []
    try:
        first = voice.wait_for_start("", 0.0, 20.0)
        if first is None:
            fail("nothing was said")
            return
        starts = voice.starts()
        if starts[0][1] != "PIGMENTO WISP":
            fail(f"the title is not said first: '{starts[0][1]}'")
        second = voice.wait_for_start("Pigmento Wisp is a variation", 0.0, 5.0)
        if second is None:
            fail("the rules page's first line was not said")
        # The animation's 2.5 s over, the rules page still being read.
        time.sleep(max(0.0, first[0] + 3.0 - time.time()))
        rules = ("Pigmento Wisp", "It is", "In this", "The", "Duplicate", "Place", "Hit", "You will", "One type",
                 "Another", "Press Any Key")
        sent = game.key("space")
        notice = answered(voice, timings, "the key on the rules page", sent, "This program supports", older=rules)
        time.sleep(1.0)
        sent = game.key("space")
        answered(voice, timings, "the key on the notice page", sent, "PIGMENTO WISP.",
                 older=("This program", "If your", "Vavazo", "17 Lantern", "Press Any Key"))
        # The board's sentence and the first column's, which the same key brought, both in turn.
        column = voice.wait_for_start("Column 1, row 1: empty", sent, 15.0)
        if column is None:
            fail("the first column was not said after the board")
        # Single keys, then keys typed fast: each one's sentence at once, the old ones dropped.
        typed = [("1", "Row 1: 1 grey"), ("Up", "Row 2: empty"), ("2", "Row 2: 2 blue"), ("Up", "Row 3: empty"),
                 ("3", "Row 3: 3 green"), ("Up", "Row 4: empty"), ("4", "Row 4: 4 red")]
        for key, words in typed:
            sent = game.key(key)
            answered(voice, timings, f"key {key}", sent, words, older=("PIGMENTO", "Column 1, row 1"))
            time.sleep(0.15)
        sent = game.key("Return")
        handed = answered(voice, timings, "Enter", sent, "Column 1: ", older=("Row ",))
        if handed is not None and voice.wait_for_start("Column 2, row 4: empty", handed[0], 15.0) is None:
            fail("the next column was not said after the handed-in one")
        time.sleep(0.3)
        sent = game.key("F2")
        answered(voice, timings, "F2", sent, "Column 1, rows 1 to 4: 1 grey, 2 blue, 3 green, 4 red;",
                 older=("Column 1: ", "Column 2, row 4"))
        time.sleep(0.5)
        sent = game.key("5")
        answered(voice, timings, "a key during the read-out", sent, "Row 4: 5 black", older=("Column 1, rows",))
        # Columns until the end; the alert must not wait behind the sentences queued before it.
        ended = None
        for column in range(2, 11):
            keys = ["1", "Up", "1", "Up", "1", "Up", "1"]
            game.key(*keys)
            sent = game.key("Return")
            # The column that ends the game is followed at once by the end's alert, which cuts
            # its clues short: sometimes before the voice has begun them.
            clue = voice.wait_for_start((f"Column {column}: ", "YOU WIN!", "SORRY YOU LOSE!"), sent, 5.0)
            if clue is None:
                fail(f"column {column}'s clues were not said")
                return
            if clue[1] == "SORRY YOU LOSE!" and column != 10:
                fail(f"the game was lost at column {column}")
                return
            if column == 10 or clue[1] == "YOU WIN!" or "4 in colour and place" in clue[1]:
                ended = sent
                break
            time.sleep(0.2)
        alert = voice.wait_for_start(("YOU WIN!", "SORRY YOU LOSE!"), ended, 3.0)
        if alert is None:
            fail("the end's alert was not said")
        else:
            timings.append(("the end's alert after the last Enter", alert[0] - ended))
            answer = [t for t, text in voice.starts() if t >= ended and text.startswith("Answer, rows 1 to 4")]
            if answer and answer[0] < alert[0]:
                fail(f"the alert waited {alert[0] - answer[0]:.3f} s behind the answer queued before it")
            if alert[0] - ended > 1.0:
                fail(f"the alert began {alert[0] - ended:.3f} s after the last Enter")
            if voice.wait_for_start("Answer, rows 1 to 4", alert[0], 10.0) is None:
                fail("the answer queued before the alert was not said after it")
        if voice.wait_for_start("Play Again (Y)?", ended, 20.0) is None:
            fail("the replay question was not said")
        game.key("n")
        status = game.ended_within(5.0)
        if status != 0:
            fail(f"spoken game: exit status {status}")
        if game.errors():
            fail("spoken game wrote to standard error: " + game.errors())
        if any("F2" in text for _, text in voice.starts()):
            fail("F2 reached the game")
    finally:
        game.kill()
        dispatcher.stop()
        for what, latency in timings:
            print(f"timing: {what}: {latency * 1000:.0f} ms")


def typed_ahead(pwisp, work):
    dispatcher = Dispatcher(os.path.join(work, "ahead"), "voice")
    voice = dispatcher.voice
    game = Game(pwisp, work, "ahead", {"SPEECHD_ADDRESS": "unix_socket:" + dispatcher.socket})
    timings = []
    try:
        title = voice.wait_for_start("PIGMENTO WISP", 0.0, 20.0)
        if title is None:
            fail("typed ahead: the title was not said")
            return
        # Both keys while the title comes together, the rules page being read: the key cuts it short
        # at once, and the game takes both keys when the title is whole.
        rules = voice.wait_for_start("Pigmento Wisp is a variation", title[0], 5.0)
        if rules is None:
            fail("typed ahead: the rules page was not said")
            return
        sent = game.key("space", "space")
        time.sleep(1.0)
        talking = [t for t, kind, text in voice.lines() if t > sent + ANSWER_WITHIN_S and text == rules[1]]
        if talking:
            fail(f"typed ahead: the rules page was still said {talking[-1] - sent:.3f} s after a key")
        board = voice.wait_for_start("PIGMENTO WISP.", sent, 10.0)
        if board is None:
            fail("typed ahead: the board was not said")
            return
        notice = voice.wait_for_start("This program supports", sent, 0.0)
        if notice is not None:
            timings.append(("the board after the notice page typed past", board[0] - notice[0]))
            if board[0] - notice[0] > ANSWER_WITHIN_S:
                fail(f"typed ahead: the board came {board[0] - notice[0]:.3f} s after the notice page began")
        time.sleep(0.5)
        for t, kind, text in voice.lines():
            if t > board[0] and text.startswith(("Pigmento Wisp", "This program", "If your", "Vavazo", "Press Any")):
                fail(f"typed ahead: '{text}' ({kind}) came {t - board[0]:.3f} s after the board")
    finally:
        game.kill()
        dispatcher.stop()
        for what, latency in timings:
            print(f"timing: {what}: {latency * 1000:.0f} ms")


def hung(pwisp, close_window, work):
    dispatcher = Dispatcher(os.path.join(work, "hung"), "voice")
    dispatcher.process.send_signal(signal.SIGSTOP)
    env = {"SPEECHD_ADDRESS": "unix_socket:" + dispatcher.socket}
    try:
        game = Game(pwisp, work, "hung-keys", env)
        time.sleep(3.0)
        game.key("space", "space", "q")
        time.sleep(0.5)
        sent = game.key("n")
        status = game.ended_within(5.0)
        took = time.time() - sent
        print(f"timing: N to the end with the service stopped: {took * 1000:.0f} ms")
        if status is None or took > END_WITHIN_S:
            fail(f"with the service stopped the game took {took:.2f} s to end after N (status {status})")
        game.kill()
        if close_window != "none":
            game = Game(pwisp, work, "hung-close", env)
            time.sleep(1.0)
            sent = time.time()
            subprocess.run([close_window, "Pigmento Wisp"], check=False)
            status = game.ended_within(5.0)
            took = time.time() - sent
            print(f"timing: a close to the end with the service stopped: {took * 1000:.0f} ms")
            if status is None or took > END_WITHIN_S:
                fail(f"with the service stopped the game took {took:.2f} s to end after a close (status {status})")
            game.kill()
    finally:
        dispatcher.stop()


def no_service(pwisp, work):
    # No service, and no autospawn (which a config of the user's own can forbid).
    config = os.path.join(work, "none", "speech-dispatcher")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as conf:
        conf.write("DisableAutoSpawn\n")
    game = Game(pwisp, work, "none",
                {"XDG_CONFIG_HOME": os.path.join(work, "none"),
                 "SPEECHD_ADDRESS": "unix_socket:" + os.path.join(work, "none", "nothing.sock")})
    try:
        time.sleep(1.0)
        game.key("space", "space", "q", "n")
        status = game.ended_within(10.0)
        if status != 0:
            fail(f"unspoken game: exit status {status}")
        warnings = game.errors().count("pwisp: --speak: no speech service")
        if warnings != 1:
            fail("expected one warning, got: " + game.errors())
    finally:
        game.kill()


def main():
    pwisp, close_window, work = sys.argv[1:4]
    cases = sys.argv[4:] or ["keeps-up", "ahead", "hung", "none"]
    for tool in ("xdotool", "speech-dispatcher", "awk"):
        if shutil.which(tool) is None:
            skip(tool + " is not installed")
    if not any(os.path.exists(os.path.join(d, "sd_generic")) for d in
               ("/usr/lib/speech-dispatcher-modules", "/usr/libexec/speech-dispatcher-modules")):
        skip("speech-dispatcher's generic output module is not installed")
    if "keeps-up" in cases:
        keeps_up(pwisp, work)
    if "ahead" in cases:
        typed_ahead(pwisp, work)
    if "hung" in cases:
        hung(pwisp, close_window, work)
    if "none" in cases:
        no_service(pwisp, work)
    if failures:
        print(f"{len(failures)} check(s) failed; logs in {work}")
        return 1
    print("passed; what the service was given and when is in " + work + "/*/said.log")
    return 0


if __name__ == "__main__":
    sys.exit(main())
