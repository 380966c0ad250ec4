// The start: where the browser lets the page sound at once, the program runs as soon as it is
// loaded; elsewhere the page first offers a start (a click, a tap or a key the game does not
// see), so that the introduction's tune is heard from its first note.
import { audioContext, soundAllowed } from './audio.js';
import { game } from './bridge.js';
import { addressQuery, run, session } from './session.js';
import { nextTurn } from './turn.js';
import { watch } from './watch.js';

const startOffer = document.getElementById('start');

function takeStart(event) {
  if (startOffer.hidden) {
    return;
  }
  if (event && event.type === 'keydown') {
    // Shortcuts and modifiers alone stay the browser's.
    if (event.ctrlKey || event.altKey || event.metaKey || ['Control', 'Alt', 'Meta', 'Shift'].includes(event.key)) {
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
  }
  startOffer.hidden = true;
  window.removeEventListener('keydown', takeStart, true);
  window.removeEventListener('pointerdown', takeStart, true);
  // The gesture's own task resumes the audio (the page's key and pointer listeners, which come
  // before this one, have done so), and the program starts in the next: in WebKit a resume
  // holds the page's thread a while by itself, which the program's first stretch would add to.
  nextTurn(() => {
    const before_ms = performance.now();
    run();
    watch.started(performance.now() - before_ms);
  });
}

// Once the module is there: the program starts, or the page offers a start.
export function offerStart() {
  // A refused address is said at once, not after a start taken for nothing. Checking it also
  // sets the sound button as the run will start (page.showMuted): started muted, the program
  // has no sound to wait for.
  if (game.checkAddress(addressQuery()) !== 0) {
    return;
  }
  if (soundAllowed() || session.wantMuted) {
    run();
    return;
  }
  session.state = 'offered';
  watch.startOffered();
  startOffer.hidden = false;
  window.addEventListener('keydown', takeStart, true);
  window.addEventListener('pointerdown', takeStart, true);
  // A browser that lets the context run after all needs no gesture.
  const context = audioContext();
  context.addEventListener('statechange', () => {
    if (context.state === 'running') {
      takeStart(null);
    }
  });
}
