// The bridge: this page's side of platform/web/page_bridge.{h,cpp}, the only calls between the
// page and the program's C++. Both directions are here: `page`, which the program calls, and
// `game`, through which the rest of the page calls the program.
import { postSpeakerOps } from './audio.js';
import { nameDigitKeys } from './keys.js';
import { narrate } from './notices.js';
import { present, toggleFullscreen } from './picture.js';
import { ended, refused, showMuted } from './session.js';
import { nextTurn } from './turn.js';
import { watch } from './watch.js';

let module = null;

// The module once it has been compiled and instantiated (createPwisp's promise).
export function connect(instance) {
  module = instance;
}

// C++ -> page: the program reaches these as Module.pwispPage; each is named in page_bridge.h by
// the page:: function whose EM_JS body calls it.
export const page = {
  services: 0,
  wakeSleeper: null,

  present(heap, address, width, height, firstRow, rowCount) {
    present(new Uint8ClampedArray(heap.buffer, address + firstRow * width * 4, rowCount * width * 4),
      width, height, firstRow, rowCount);
    watch.presented();
  },

  sleep(timeout_ms, forKey) {
    return new Promise((resolve) => {
      let timer = 0;
      let over = false;
      const done = () => {
        if (over) {
          return;
        }
        over = true;
        clearTimeout(timer);
        page.wakeSleeper = null;
        watch.woke();
        resolve();
      };
      page.wakeSleeper = done;
      if (timeout_ms === 0) {
        nextTurn(done);
      } else if (timeout_ms > 0) {
        timer = setTimeout(done, timeout_ms);
      }
      watch.slept(forKey);
    });
  },

  wake() {
    // Called from inside the front end's key handler: the sleeper resumes once that returns.
    if (page.wakeSleeper) {
      page.wakeSleeper();
    }
  },

  speakerOps(ops) {
    // A copy off the heap, handed to the worklet's thread.
    postSpeakerOps(new Float64Array(ops));
  },

  seed(value) {
    watch.seeded(value);
  },

  showMuted,
  narrate,
  nameDigitKeys,
  toggleFullscreen,
  refused,
  ended,
};

// Page -> C++: every export the page calls, one method each (the exports are described in
// page_bridge.cpp). The services' address is the one page.attach left in page.services.
export const game = {
  // Whether the module is there (game.fit needs no more).
  loaded: () => Boolean(module),
  running: () => Boolean(module && page.services),
  // pwisp_run: one run of the program; resolves to its exit status when it ends.
  run: (query) => module.ccall('pwisp_run', 'number', ['string'], [query], { async: true }),
  // pwisp_check_address: 0 when the address's parameters can be taken, else the status of a run
  // refused (page.refused has said why). Before a run only: a ccall while the run sleeps would
  // take its promise.
  checkAddress: (query) => module.ccall('pwisp_check_address', 'number', ['string'], [query]),
  // pwisp_key: a touch key by its browser key name; the keystroke it gave (-1 none). Called
  // straight, not by ccall: a ccall made while the run sleeps would take over the promise the
  // run's own ccall waits on.
  key: (name) => {
    const bytes = new TextEncoder().encode(name + '\0');
    const at = module._malloc(bytes.length);
    module.HEAPU8.set(bytes, at);
    try {
      return module._pwisp_key(page.services, at);
    } finally {
      module._free(at);
    }
  },
  // pwisp_tap: a tap on the picture; whether it passed a page of text.
  tap: () => module._pwisp_tap(page.services) !== 0,
  // pwisp_fit: the picture's place on the stage in device pixels, by the window's rule.
  fit: (width_px, height_px, pictureWidth_px, pictureHeight_px) => {
    const at = module._pwisp_fit(width_px, height_px, pictureWidth_px, pictureHeight_px) >> 2;
    const [x, y, width, height, wholeX, wholeY] = module.HEAP32.subarray(at, at + 6);
    return { x, y, width, height, wholeX, wholeY };
  },
  // pwisp_set_muted: the sound button.
  setMuted: (muted) => module._pwisp_set_muted(page.services, muted ? 1 : 0),
  // pwisp_clock: the program's time of day in seconds, read without touching its clock.
  clock: () => module._pwisp_clock(page.services),
  // pwisp_quiet_before_suspend_ms: how long the speaker stays quiet, with no key either, before
  // the page suspends its audio context.
  quietBeforeSuspend_ms: () => module._pwisp_quiet_before_suspend_ms(),
};
