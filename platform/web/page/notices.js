// What the page says besides the picture: its notices (the program's end, a refused address, a
// failure), each saying what happened and offering the one way on, and the game's account in
// the live regions for a screen reader.

const notice = document.getElementById('notice');
const noticeText = document.getElementById('notice-text');
const againButton = document.getElementById('again');

// Lines of the game's account kept in each live region (older ones have been said).
const kSpokenLinesKept = 40;

let noticeAction = () => {};
let noticeUp = false;

// Whether a notice is up: the program is not running, and Enter or Space presses its button.
export function noticeShown() {
  return noticeUp;
}

// Presses the notice's button.
export function takeNotice() {
  noticeAction();
}

export function hideNotice() {
  notice.hidden = true;
}

// A sentence of the game's account, or the board read out: a new line in a live region, so a
// screen reader says it even when it repeats the last one.
export function narrate(words, assertive) {
  const region = document.getElementById(assertive ? 'alerts' : 'account');
  const line = document.createElement('p');
  line.textContent = words;
  region.append(line);
  while (region.childElementCount > kSpokenLinesKept) {
    region.firstElementChild.remove();
  }
}

export function showNotice(text, buttonText, action) {
  noticeUp = true;
  noticeAction = () => {
    noticeUp = false;
    noticeAction = () => {};
    action();
  };
  try {
    if (!notice.isConnected || !noticeText.isConnected || !againButton.isConnected) {
      throw new Error('the page\'s notice is gone');
    }
    noticeText.textContent = text;
    againButton.textContent = buttonText;
    notice.hidden = false;
    againButton.focus();
  } catch (error) {
    lastResort(text, error);
  }
  // Said in the alerts too, for a player who does not see it.
  try {
    narrate(text.replace(/\n/g, ' '), true);
  } catch (error) {
    console.warn('pwisp: the notice was not said:', error);
  }
}

// A failure while a failure is shown: a notice made from nothing but the document.
function lastResort(text, error) {
  try {
    const box = document.createElement('div');
    box.id = 'last-resort';
    box.setAttribute('role', 'alert');
    box.style.cssText = 'position:fixed;left:0;top:0;right:0;padding:1em;background:#0000aa;color:#fff;' +
      'font:16px sans-serif;white-space:pre-line;z-index:10';
    box.textContent = text + '\n(' + error + ')\n';
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Reload';
    button.addEventListener('click', () => location.reload());
    noticeUp = true;
    noticeAction = () => location.reload();
    box.appendChild(button);
    document.body.appendChild(box);
    button.focus();
  } catch (worse) {
    console.error('pwisp:', text, error, worse);
    document.title = 'Pigmento Wisp: ' + text;
  }
}

againButton.addEventListener('click', () => noticeAction());
