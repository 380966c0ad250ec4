// The speaker: the game's tones are made in the audio worklet (speaker-worklet.js), by its own
// small module (speaker.wasm); the front end posts it each change to the player with the sample
// it was made on (page.speakerOps). The context, the worklet's script and its module are all set
// up at load, off the page's thread as far as the browser allows (the script and the module are
// fetched and compiled in the background); a gesture only resumes the context. A running context
// costs a share of a core even playing silence, so the page suspends it once the worklet has been
// quiet a while (the program's quiet period) and resumes it with the next change.
import { game } from './bridge.js';
import { watch } from './watch.js';

const muteButton = document.getElementById('mute');
const hint = document.getElementById('hint');

const audio = {
  context: null,
  node: null,
  waiting: [], // changes posted before the worklet was there
  sent: 0, // batches of changes posted
  quietAfter: -1, // the count of batches the worklet had when it last went quiet
  quietTimer: 0,
  suspendedByPage: false,
  // For the first key or tap; then playing, or why there is none.
  sound: 'waiting',
};

// Where the sound stands: waiting, playing, or "none: " and why.
export function soundState() {
  return audio.sound;
}

// The context (null when there is none) and the speaker's node once the worklet runs.
export function audioContext() {
  return audio.context;
}
export function speakerNode() {
  return audio.node;
}

function compileSpeaker() {
  const bytes = () => fetch('speaker.wasm').then((response) => response.arrayBuffer()).then(WebAssembly.compile);
  // Streaming wants the server to say application/wasm; without it, compiled from the bytes.
  return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch('speaker.wasm')).catch(bytes) : bytes();
}

export function setUpAudio() {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass || !window.AudioWorkletNode) {
    noSound('this browser has no Web Audio worklets' +
      (window.isSecureContext ? '' : ' for a page that is not served over https or from this computer'));
    return;
  }
  try {
    // Made at load: it stays suspended until a gesture where the browser wants one.
    audio.context = new AudioContextClass({ sampleRate: 48000, latencyHint: 'interactive' });
  } catch (error) {
    noSound('the browser gave no audio output (' + error.message + ')');
    return;
  }
  Promise.all([audio.context.audioWorklet.addModule('speaker-worklet.js'), compileSpeaker()]).then(([, module]) => {
    audio.node = new AudioWorkletNode(audio.context, 'speaker', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [1],
      processorOptions: { module },
    });
    audio.node.connect(audio.context.destination);
    audio.node.port.onmessage = (event) => {
      if (event.data.quiet) {
        audio.quietAfter = event.data.received;
        suspendWhenQuiet();
      }
    };
    for (const ops of audio.waiting) {
      audio.node.port.postMessage({ ops, batch: ++audio.sent }, [ops.buffer]);
    }
    audio.waiting = [];
    audio.sound = 'playing';
  }).catch((error) => {
    // The program plays on without: what it hands the speaker goes nowhere.
    audio.waiting = [];
    audio.context.close().catch(() => {});
    audio.context = null;
    noSound('the speaker (speaker-worklet.js, speaker.wasm) did not load: ' + error.message);
  });
}

function quiet() {
  return audio.quietAfter === audio.sent && audio.waiting.length === 0;
}

function suspendWhenQuiet() {
  clearTimeout(audio.quietTimer);
  if (!quiet()) {
    return;
  }
  audio.quietTimer = setTimeout(() => {
    if (quiet() && audio.context.state === 'running') {
      audio.suspendedByPage = true;
      audio.context.suspend().catch(() => {});
    }
  }, game.quietBeforeSuspend_ms());
}

// A batch of changes to the player (a Float64Array of its own, four numbers a change).
export function postSpeakerOps(ops) {
  clearTimeout(audio.quietTimer);
  if (audio.suspendedByPage) {
    audio.suspendedByPage = false;
    audio.context.resume().catch(() => {});
  }
  if (audio.node) {
    audio.node.port.postMessage({ ops, batch: ++audio.sent }, [ops.buffer]);
  } else if (audio.context) {
    audio.waiting.push(ops);
  }
}

// Any key or click resumes a context the browser held back until a gesture, and one the page
// suspended for quiet too: a key may bring a beep, and a browser takes a while to resume (in
// some engines tens of milliseconds, and rarely seconds), so the sound is running again by the
// time the player hands a column in. The quiet period starts again at each key: a player typing
// pegs keeps the context running for the beep that may follow.
export function resumeAudio() {
  if (!audio.context) {
    return;
  }
  if (audio.suspendedByPage || audio.context.state !== 'running') {
    audio.suspendedByPage = false;
    const before_ms = performance.now();
    audio.context.resume().catch(() => {});
    watch.resumed(performance.now() - before_ms);
  }
  suspendWhenQuiet();
}

// Whether the browser lets the page sound now, without a gesture first.
export function soundAllowed() {
  if (!audio.context || audio.context.state === 'running') {
    return true;
  }
  try {
    return Boolean(navigator.getAutoplayPolicy) && navigator.getAutoplayPolicy('audiocontext') === 'allowed';
  } catch {
    return false;
  }
}

// Without sound the game plays on; the bar says why, and the sound button goes.
function noSound(why) {
  audio.sound = 'none: ' + why;
  try {
    hint.textContent = 'No sound: ' + why + '.';
    hint.hidden = false;
    hint.classList.add('trouble');
    muteButton.disabled = true;
  } catch (error) {
    console.warn('pwisp: no sound: ' + why, error);
  }
}
