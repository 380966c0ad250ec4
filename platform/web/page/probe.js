// What the tests and the measurements read of the running page, and nothing the page itself
// uses: window.pwispStatus (where the page stands, and counts and times of what it did) and
// window.pwispProbe (the audio, the program's clock, the picture). Loaded before the page's own
// script, so that it sees everything from the start; the page runs the same without it.
import { audioContext, soundState, speakerNode } from './audio.js';
import { game } from './bridge.js';
import { currentFit, pictureNow } from './picture.js';
import { session } from './session.js';
import { watch } from './watch.js';

const status = {
  get state() { return session.state; },
  get exitStatus() { return session.exitStatus; },
  get message() { return session.message; },
  get refused() { return session.refused; },
  get sound() { return soundState(); }, // waiting (for the first key or tap), playing, or none: why
  get fit() { return currentFit(); }, // the picture's place in device pixels
  touchKeys: [], // each touch key pressed and the keystroke it gave the game
  taps: 0, // taps on the picture that passed a page
  seeds: [],
  inputWaits: 0, // times the game went to sleep until a key
  waitingForKey: false,
  firstPicture_ms: null, // since navigation started
  startOffered_ms: null, // likewise, when the page offers a start first
  startTook_ms: null, // { resume, program }: how long the start kept the page's thread
  resumeTook_ms: null, // how long the last call to resume the audio context kept it
  presents: 0,
  presentTimes_ms: [], // of the presents before the first key wait: the title animation's pace
  lastKey_ms: null, // performance.now() when the last key event reached the page
};
window.pwispStatus = status;

Object.assign(watch, {
  presented() {
    status.presents += 1;
    if (status.inputWaits === 0 && status.presentTimes_ms.length < 200) {
      status.presentTimes_ms.push(performance.now());
    }
    if (status.firstPicture_ms === null) {
      status.firstPicture_ms = performance.now();
    }
  },
  slept(forKey) {
    if (forKey) {
      status.inputWaits += 1;
      status.waitingForKey = true;
    }
  },
  woke() {
    status.waitingForKey = false;
  },
  seeded(value) {
    status.seeds.push(value);
  },
  touchKey(key, stroke) {
    status.touchKeys.push({ key, stroke });
  },
  tapped() {
    status.taps += 1;
  },
  keyReached() {
    status.lastKey_ms = performance.now();
  },
  resumed(took_ms) {
    status.resumeTook_ms = took_ms;
  },
  startOffered() {
    status.startOffered_ms = performance.now();
  },
  started(took_ms) {
    status.startTook_ms = { resume: status.resumeTook_ms, program: took_ms };
  },
});

// For the browser test: the audio context and the speaker's node (to listen to it), and the
// program's clock.
window.pwispProbe = {
  audioState: () => (audioContext() ? audioContext().state : 'none'),
  audio: () => (speakerNode() ? { context: audioContext(), node: speakerNode() } : null),
  clock: () => (game.running() ? game.clock() : null),
  // The quiet period after which the page suspends its audio context.
  quietBeforeSuspend_ms: () => game.quietBeforeSuspend_ms(),
  // The picture at its own size, as the program last presented it.
  picture: () => {
    const image = pictureNow();
    const data = image.data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width: image.width, height: image.height, rgba: btoa(text) };
  },
};
