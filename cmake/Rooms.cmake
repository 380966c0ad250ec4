# The rooms of the tree, bottom up: the one table of the layers. Each room is a folder with one
# CMakeLists.txt, its own include root and its libraries; BUILT_ON names the rooms whose libraries
# its libraries link directly. The root CMakeLists.txt adds the rooms in this order,
# tests/CMakeLists.txt the test folder of each, and the layout_layers test
# (tests/layout/check_layers.py) holds every include and every target_link_libraries of the tree
# against this table and writes it into README.md and docs/architecture.md.
#   pwisp_room(FOLDER [BUILT_ON ROOM...] [NATIVE | PAGE] ABOUT "what it holds")
# NATIVE rooms are built only natively, PAGE rooms only by emscripten for the page; the rest both.

set(PWISP_NATIVE_ROOMS "")
set(PWISP_PAGE_ROOMS "")
function(pwisp_room folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NATIVE;PAGE" "ABOUT" "BUILT_ON")
  if(NOT arg_PAGE)
    set(PWISP_NATIVE_ROOMS ${PWISP_NATIVE_ROOMS} ${folder} PARENT_SCOPE)
  endif()
  if(NOT arg_NATIVE)
    set(PWISP_PAGE_ROOMS ${PWISP_PAGE_ROOMS} ${folder} PARENT_SCOPE)
  endif()
endfunction()

pwisp_room(base
  ABOUT "roundHalfEven, the one real-to-integer rounding")
pwisp_room(render/model BUILT_ON base
  ABOUT "display profiles as data, frame buffer, world window, circle, box and span fill: no game in it")
pwisp_room(present/music
  ABOUT "music-string reader, music queue, player tick: no game in it")
pwisp_room(platform/services
  ABOUT "RunTimeServices, RunTimeError, the key codes the game reads, the end of a run")
pwisp_room(platform/machine BUILT_ON platform/services render/model present/music base
  ABOUT "Machine, text grid, fonts, keyboard buffer, random source, number format, and MachineServices built on them")
pwisp_room(platform/speaker BUILT_ON present/music
  ABOUT "SpeakerSynth: the player's tones as 48 kHz samples; PlayerClock; SpeakerReplica, the player and synth the page's worklet runs")
pwisp_room(platform/tracing BUILT_ON platform/services NATIVE
  ABOUT "TracingServices: a wrapper that writes one line per call")
pwisp_room(platform/script BUILT_ON platform/machine NATIVE
  ABOUT "script reader and key names, script runner, the snaps' PNGs")
pwisp_room(platform/fit
  ABOUT "the picture's rectangle and whole multiples on an output: one rule for the window and the page")
pwisp_room(platform/front_end BUILT_ON platform/machine platform/script platform/fit NATIVE
  ABOUT "FrontEndOptions: what the command line hands a front end")
pwisp_room(platform/headless BUILT_ON platform/front_end platform/speaker NATIVE
  ABOUT "virtual clock, scripted keys, the WAV output")
pwisp_room(platform/speech BUILT_ON platform/services NATIVE
  ABOUT "SpeechService: the game's account spoken by the desktop's speech service (speech-dispatcher)")
pwisp_room(platform/sdl BUILT_ON platform/front_end platform/speaker platform/speech NATIVE
  ABOUT "the window, scaling, keys, audio device: the only code with SDL")
pwisp_room(platform/web BUILT_ON platform/machine platform/speaker platform/services platform/fit
  ABOUT "canvas, keys, Web Audio, the page and its bridge, the audio worklet's speaker module: the only code with emscripten (its key and address translation built natively too, for their tests)")
pwisp_room(shared BUILT_ON platform/services base
  ABOUT "GameState, waitSeconds, randomChoice: what the three above share")
pwisp_room(render BUILT_ON shared
  ABOUT "the board: layout, legends, pegs, marker, clue markers, reveal")
pwisp_room(present BUILT_ON shared
  ABOUT "introduction pages and title animation, the tune generator")
pwisp_room(game BUILT_ON shared render present
  ABOUT "start-up and new game, column loop, evaluation, end and replay")
pwisp_room(app BUILT_ON game platform/headless platform/sdl platform/tracing NATIVE
  ABOUT "command line, choosing a front end, exit codes; the thin main")
pwisp_room(app/web BUILT_ON game platform/web PAGE
  ABOUT "the page's program: the game on the web front end")
