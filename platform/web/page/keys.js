// Keys: the front end listens on the window itself; here a key or click only resumes a context
// the browser held back. The page's buttons take the focus only from Tab (which the game leaves
// to the browser on the board), never from a click. While a notice is up the program is not
// running: Enter or Space presses its button. On a touch screen the game's keys are buttons, and
// a tap on the picture passes a page of text.
import { resumeAudio } from './audio.js';
import { game } from './bridge.js';
import { noticeShown, takeNotice } from './notices.js';
import { canvas, toggleFullscreen } from './picture.js';
import { toggleMuted } from './session.js';
import { watch } from './watch.js';

// The touch key a pointer press gave, until that press's click (none when the press moved off
// the key: the next key or press forgets it).
let pressed = null;

// A button of the page with the focus (reached with Tab) takes Enter and Space itself: they press
// it, and the game does not see them.
function onButton(event) {
  return (event.key === 'Enter' || event.key === ' ') && !event.altKey && !event.ctrlKey && !event.metaKey &&
    event.target instanceof HTMLButtonElement && event.target.closest('#controls') !== null;
}

window.addEventListener('keydown', (event) => {
  if (noticeShown() && (event.key === 'Enter' || event.key === ' ') && !event.repeat) {
    event.preventDefault();
    event.stopImmediatePropagation();
    takeNotice();
    return;
  }
  watch.keyReached();
  resumeAudio();
  pressed = null;
  if (onButton(event)) {
    event.stopImmediatePropagation();
  }
}, true);
window.addEventListener('pointerdown', resumeAudio, true);
// A click or a tap leaves the focus where it was (with the game), so that Enter stays the game's.
for (const button of document.querySelectorAll('#bar button, #touch-keys button')) {
  button.addEventListener('mousedown', (event) => event.preventDefault());
}

// A touch key gives its key at once, on the touch (pointerdown), and on an activation without
// one (Enter or Space on it, a screen reader's "activate"), once per press either way: the click
// that follows a press that already gave the key gives nothing.
function giveKey(button) {
  document.body.classList.add('touch');
  if (game.running()) {
    watch.touchKey(button.dataset.key, game.key(button.dataset.key));
  }
}
for (const button of document.querySelectorAll('#touch-keys button')) {
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    pressed = button;
    giveKey(button);
  });
  button.addEventListener('click', () => {
    if (pressed === button) {
      pressed = null;
      return;
    }
    giveKey(button);
  });
}
// Where the game waits for any key on a page of text, a tap on the picture passes the page.
canvas.addEventListener('pointerdown', () => {
  if (game.running() && game.tap()) {
    watch.tapped();
  }
});
window.addEventListener('touchstart', () => document.body.classList.add('touch'), { once: true, passive: true });
document.getElementById('mute').addEventListener('click', toggleMuted);
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
// The read-out button is F2, as a touch key is its key.
document.getElementById('read-board').addEventListener('click', () => {
  if (game.running()) {
    game.key('F2');
  }
});

// The digit keys named as the game's colour key names them ("1 grey", "4 cyan ring"), for a
// screen reader; the program says so with each new board, in the display mode in force.
export function nameDigitKeys(words) {
  words.forEach((name, i) => {
    const key = document.querySelector(`#touch-keys button[data-key="${i + 1}"]`);
    if (key) {
      key.setAttribute('aria-label', name);
    }
  });
}
