# The rooms of the tree, bottom up: each declared once, here (cmake/MakeRoom.cmake says how).
# The root CMakeLists.txt adds the rooms in this order, tests/CMakeLists.txt the test folder of
# each, and the layout_layers test holds every include of the tree against these lines and draws
# them in docs/architecture.md.

pwisp_room(base LIBRARY pwisp_base
  ABOUT "roundHalfEven, the one real-to-integer rounding")
pwisp_room(render/model LIBRARY pwisp_drawing_model BUILT_ON base
  ABOUT "display profiles as data, frame buffer, world window, circle, box and span fill: no game in it")
pwisp_room(present/music LIBRARY pwisp_music
  ABOUT "music-string reader, music queue, player tick: no game in it")
pwisp_room(platform/services LIBRARY pwisp_services
  ABOUT "RunTimeServices, RunTimeError, the key codes the game reads, the end of a run")
pwisp_room(platform/machine LIBRARY pwisp_machine
  BUILT_ON platform/services render/model present/music base
  ABOUT "Machine, text grid, fonts, keyboard buffer, random source, number format, and MachineServices built on them; the front ends' own keys")
pwisp_room(platform/speaker LIBRARY pwisp_speaker BUILT_ON present/music
  ABOUT "SpeakerSynth: the player's tones as 48 kHz samples; PlayerClock; SpeakerReplica, the player and synth the page's worklet runs")
pwisp_room(platform/tracing LIBRARY pwisp_tracing BUILT_ON platform/services NATIVE
  ABOUT "TracingServices: a wrapper that writes one line per call")
pwisp_room(platform/fit LIBRARY pwisp_fit
  ABOUT "the picture's rectangle and whole multiples on an output: one rule for the window and the page")
pwisp_room(platform/script LIBRARY pwisp_script BUILT_ON platform/machine platform/fit
  USES_PRIVATE PNG::PNG NATIVE
  ABOUT "script reader and key names, script runner, the snaps' PNGs, the checked output files; FrontEndOptions, the script and settings the command line hands a front end")
pwisp_room(platform/headless LIBRARY pwisp_headless BUILT_ON platform/script platform/speaker NATIVE
  ABOUT "virtual clock, scripted keys, the WAV output")
pwisp_room(platform/speech LIBRARY pwisp_speech BUILT_ON platform/services
  USES Threads::Threads USES_PRIVATE PkgConfig::SPEECHD NATIVE
  ABOUT "SpeechService: the game's account spoken by the desktop's speech service (speech-dispatcher)")
pwisp_room(platform/sdl LIBRARY pwisp_sdl BUILT_ON platform/script platform/fit platform/speaker platform/speech
  USES SDL2::SDL2 Threads::Threads NATIVE
  ABOUT "the window, scaling, keys, audio device: the only code with SDL")
pwisp_room(platform/web LIBRARY pwisp_web
  BUILT_ON platform/services platform/machine platform/fit platform/speaker
  ABOUT "canvas, keys, Web Audio, the page and its bridge, the audio worklet's speaker module: the only code with emscripten (its key and address translation built natively too, for their tests)")
pwisp_room(shared LIBRARY pwisp_shared BUILT_ON platform/services base
  ABOUT "GameState, waitSeconds, randomChoice, the screen words and screen text as it is said: what the three above share")
pwisp_room(render LIBRARY pwisp_render BUILT_ON shared
  ABOUT "the board: layout, legends, pegs, marker, clue markers, reveal")
pwisp_room(present LIBRARY pwisp_present BUILT_ON shared
  ABOUT "introduction pages and title animation, the tune generator")
pwisp_room(game LIBRARY pwisp_game BUILT_ON shared render present
  ABOUT "start-up and new game, column loop, evaluation, end and replay")
pwisp_room(app LIBRARY pwisp_app BUILT_ON game platform/headless platform/sdl platform/tracing
  USES CLI11::CLI11 NATIVE
  ABOUT "command line, choosing a front end, exit codes; the thin main")
pwisp_room(app/web PROGRAM pwisp_page BUILT_ON platform/web game PAGE
  ABOUT "the page's program: the game on the web front end")
