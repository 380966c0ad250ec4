// The program's runs: one at a time, from the address's query, each ending in a notice with a
// new start (or, when the module cannot be trusted any more, a reload).
import { game } from './bridge.js';
import { hideNotice, showNotice } from './notices.js';

const muteButton = document.getElementById('mute');

// Where the page stands, as a player sees it.
export const session = {
  state: 'loading', // offered (the start offer is up), running, ended, failed, refused (the
  // address), broken (only a reload goes on)
  exitStatus: null,
  message: '', // the program's message when it ended, or what broke
  refused: '', // the address's parameters refused, one line each
  wantMuted: false, // the sound button's state
};

// The sound button: a toggle with a fixed name, its state aria-pressed (and the look of a
// pressed key). The program says where it stands; before a run the button keeps it.
export function showMuted(muted) {
  session.wantMuted = muted;
  buttonSet = true;
  muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
}

export function toggleMuted() {
  if (game.running()) {
    game.setMuted(!session.wantMuted);
  } else {
    showMuted(!session.wantMuted);
  }
}

// The address's query, with the sound button's state in it once the program has said it (a
// new start keeps the sound as the player left it).
let buttonSet = false;
export function addressQuery() {
  const parameters = new URLSearchParams(location.search);
  if (buttonSet) {
    parameters.set('mute', session.wantMuted ? '1' : '0');
  }
  return parameters.toString();
}

export function run() {
  if (session.state === 'running') {
    return;
  }
  hideNotice();
  session.state = 'running';
  session.exitStatus = null;
  session.message = '';
  session.refused = '';
  let started;
  try {
    started = game.run(addressQuery());
  } catch (error) {
    broken('The program failed', error);
    return;
  }
  started.catch((error) => broken('The program failed', error));
}

// The run does not start: the address asks for what the program does not take.
export function refused(problems, exitStatus, kept) {
  session.state = 'refused';
  session.exitStatus = exitStatus;
  session.refused = problems;
  session.message = problems;
  // The start without them keeps every parameter that could be taken.
  showNotice('The game did not start: the address asks for what it does not take.\n' + problems,
    'Start without them', () => {
      location.search = kept ? '?' + kept : '';
    });
}

export function ended(exitStatus, message) {
  session.exitStatus = exitStatus;
  session.message = message;
  session.state = message ? 'failed' : 'ended';
  showNotice(message ? message + '\nThe program stopped.' : 'The program has ended.', 'New start', run);
}

// Anything that breaks the module or the page while it runs: a new start cannot trust the
// module's state any more, so the way on is a reload.
export function broken(what, error) {
  if (session.state === 'broken') {
    return;
  }
  const message = (error && error.message) || String(error);
  console.error('pwisp:', what, error);
  session.state = 'broken';
  session.message = what + ': ' + message;
  showNotice(what + ':\n' + message, 'Reload', () => location.reload());
}

// The program cannot start at all (its script or its module did not load).
export function cannotStart(why) {
  session.state = 'broken';
  session.message = why;
  showNotice('The game could not start: ' + why, 'Reload', () => location.reload());
}
