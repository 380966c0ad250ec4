// The page around the game: loads the module, shows the picture the web front end presents,
// runs the program and offers a new start when it ends, and plays the speaker through an audio
// worklet. Its calls to and from the program are bridge.js. Whatever fails (a file that did not
// load, a module that does not compile, a failure while the program runs, even one while the
// failure is shown) ends in a message on the page and a way to start again.
import { setUpAudio } from './audio.js';
import { connect, page } from './bridge.js';
import './keys.js';
import { keepForOffline } from './offline.js';
import { fitScreen } from './picture.js';
import { broken, cannotStart } from './session.js';
import { offerStart } from './start.js';

// Said on the page: the script ran (index.html says so when it did not).
document.documentElement.dataset.page = 'running';

// Errors without an exception (a ResizeObserver that ran out of rounds) are the browser's notes.
window.addEventListener('error', (event) => {
  if (event.error) {
    broken('The page failed', event.error);
  }
});
window.addEventListener('unhandledrejection', (event) => broken('The page failed', event.reason));

setUpAudio();
keepForOffline();

// The start: the module's script must have loaded (createPwisp), then compile and start.
function start() {
  window.focus();
  if (typeof createPwisp !== 'function') {
    cannotStart('its program (pwisp.js) did not load.');
    return;
  }
  let starting;
  try {
    starting = createPwisp({ pwispPage: page });
  } catch (error) {
    cannotStart('its program (pwisp.js) failed: ' + error.message);
    return;
  }
  starting.then((instance) => {
    connect(instance);
    fitScreen();
    offerStart();
  }, (error) => {
    // The toolchain's own words are for the console; the player is told what is missing.
    console.error('pwisp: the module (pwisp.wasm) did not load or compile:', error);
    cannotStart('its program file (pwisp.wasm) is missing or damaged where the page came from. ' +
      'Try once more with the button below; if the same comes back, the copy of the game there is not whole.');
  });
}

start();
