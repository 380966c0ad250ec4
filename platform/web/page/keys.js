// Keys: the front end listens on the window itself; here a key or click only resumes a context
// the browser held back, and the bar's buttons never take the focus (or Enter would press them).
// While a notice is up the program is not running: Enter or Space presses its button. On a
// touch screen the game's keys are buttons, and a tap on the picture passes a page of text.
import { resumeAudio } from './audio.js';
import { game } from './bridge.js';
import { noticeShown, takeNotice } from './notices.js';
import { canvas, toggleFullscreen } from './picture.js';
import { toggleMuted } from './session.js';
import { watch } from './watch.js';

window.addEventListener('keydown', (event) => {
  if (noticeShown() && (event.key === 'Enter' || event.key === ' ') && !event.repeat) {
    event.preventDefault();
    event.stopImmediatePropagation();
    takeNotice();
    return;
  }
  watch.keyReached();
  resumeAudio();
}, true);
window.addEventListener('pointerdown', resumeAudio, true);
for (const button of document.querySelectorAll('#bar button, #touch-keys button')) {
  button.addEventListener('mousedown', (event) => event.preventDefault());
}
for (const button of document.querySelectorAll('#touch-keys button')) {
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    document.body.classList.add('touch');
    if (game.running()) {
      watch.touchKey(button.dataset.key, game.key(button.dataset.key));
    }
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
