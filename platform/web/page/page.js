// The page around the game: loads the module, shows the picture the web front end presents,
// runs the program and offers a new start when it ends, and plays the speaker through an audio
// worklet. Its calls to and from the program are the bridge block below.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const muteButton = document.getElementById('mute');
  const stage = document.getElementById('stage');

  // What a test (or a curious player) can read of the running page.
  const status = {
    state: 'loading', // offered (the start offer is up), running, ended, failed
    exitStatus: null,
    message: '',
    refused: '',
    seeds: [],
    inputWaits: 0, // times the game went to sleep until a key
    waitingForKey: false,
    firstPicture_ms: null, // since navigation started
    startOffered_ms: null, // likewise, when the page offers a start first
    startTook_ms: null, // { resume, program }: how long the start's gesture kept the page's thread
    presents: 0,
    presentTimes_ms: [], // of the presents before the first key wait: the title animation's pace
    lastKey_ms: null, // performance.now() when the last key event reached the page
  };
  window.pwispStatus = status;

  // Lines of the game's account kept in each live region (older ones have been said).
  const kSpokenLinesKept = 40;
  let module = null;
  let wantMuted = false;

  // ---- The bridge: this page's side of platform/web/page_bridge.{h,cpp}, the only calls
  // between the page and the program's C++.
  //
  // C++ -> page: the program reaches these as Module.pwispPage; each is named in
  // page_bridge.h by the page:: function whose EM_JS body calls it.
  const page = {
    services: 0,
    wakeSleeper: null,

    present(heap, address, width, height, firstRow, rowCount) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        fitScreen();
      }
      const bytes = new Uint8ClampedArray(heap.buffer, address + firstRow * width * 4, rowCount * width * 4);
      context.putImageData(new ImageData(bytes, width, rowCount), 0, firstRow);
      status.presents += 1;
      if (status.inputWaits === 0 && status.presentTimes_ms.length < 200) {
        status.presentTimes_ms.push(performance.now());
      }
      if (status.firstPicture_ms === null) {
        status.firstPicture_ms = performance.now();
      }
    },

    sleep(timeout_ms, forKey) {
      return new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          clearTimeout(timer);
          page.wakeSleeper = null;
          status.waitingForKey = false;
          resolve();
        };
        page.wakeSleeper = done;
        if (timeout_ms >= 0) {
          timer = setTimeout(done, timeout_ms);
        }
        if (forKey) {
          status.inputWaits += 1;
          status.waitingForKey = true;
        }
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
      status.seeds.push(value);
    },

    showMuted(muted) {
      wantMuted = muted;
      muteButton.textContent = muted ? 'Sound off' : 'Sound on';
      muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
    },

    // A sentence of the game's account, or the board read out: a new line in a live region, so
    // a screen reader says it even when it repeats the last one.
    narrate(words, assertive) {
      const region = document.getElementById(assertive ? 'alerts' : 'account');
      const line = document.createElement('p');
      line.textContent = words;
      region.append(line);
      while (region.childElementCount > kSpokenLinesKept) {
        region.firstElementChild.remove();
      }
    },

    toggleFullscreen,

    refused(parameters) {
      status.refused = parameters;
      console.warn('pwisp: not understood in the address: ' + parameters);
    },

    ended(exitStatus, message) {
      status.exitStatus = exitStatus;
      status.message = message;
      status.state = message ? 'failed' : 'ended';
      noticeText.textContent = message ? message + '\nThe program stopped.' : 'The program has ended.';
      notice.hidden = false;
      page.narrate(noticeText.textContent.replace('\n', ' '), true);
    },
  };

  // Page -> C++: every export the page calls, one method each (the exports are described in
  // page_bridge.cpp). The services' address is the one page.attach left in page.services.
  const game = {
    running: () => Boolean(module && page.services),
    // pwisp_run: one run of the program; resolves to its exit status when it ends.
    run: (query) => module.ccall('pwisp_run', 'number', ['string'], [query], { async: true }),
    // pwisp_key: a touch key by its browser key name.
    key: (name) => module.ccall('pwisp_key', null, ['number', 'string'], [page.services, name]),
    // pwisp_set_muted: the sound button.
    setMuted: (muted) => module._pwisp_set_muted(page.services, muted ? 1 : 0),
    // pwisp_clock: the program's time of day in seconds, read without touching its clock.
    clock: () => module._pwisp_clock(page.services),
  };

  // ---- The picture: its own size in the canvas, shown at 4:3 as large as the stage allows.

  function fitScreen() {
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const shown = Math.max(1, Math.floor(Math.min(width, height * 4 / 3)));
    canvas.style.width = shown + 'px';
    canvas.style.height = Math.floor(shown * 3 / 4) + 'px';
    // Blown up, each pixel stays a crisp block; shrunk (a phone), nearest-neighbour would drop
    // whole rows and columns, lines of the board among them, so the browser smooths instead.
    canvas.style.imageRendering = shown < canvas.width ? 'auto' : '';
  }
  window.addEventListener('resize', fitScreen);
  document.addEventListener('fullscreenchange', fitScreen);
  fitScreen();

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // ---- The speaker: the game's tones are made in the audio worklet (speaker-worklet.js), by
  // its own small module (speaker.wasm); the front end posts it each change to the player with
  // the sample it was made on (page.speakerOps). The context, the worklet's script and its
  // module are all set up at load, off the page's thread as far as the browser allows (the
  // script and the module are fetched and compiled in the background); a gesture only resumes
  // the context.

  // A running audio context costs a few per cent of a core even playing silence, so the page
  // suspends it once the worklet has been quiet a while and resumes it with the next change.
  const kQuietBeforeSuspend_ms = 1500;
  const audio = {
    context: null,
    node: null,
    waiting: [], // changes posted before the worklet was there
    sent: 0, // batches of changes posted
    quietAfter: -1, // the count of batches the worklet had when it last went quiet
    quietTimer: 0,
    suspendedByPage: false,
  };

  function compileSpeaker() {
    const bytes = () => fetch('speaker.wasm').then((response) => response.arrayBuffer()).then(WebAssembly.compile);
    // Streaming wants the server to say application/wasm; without it, compiled from the bytes.
    return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch('speaker.wasm')).catch(bytes) : bytes();
  }

  function setUpAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass || !window.AudioWorkletNode) {
      return;
    }
    try {
      // Made at load: it stays suspended until a gesture where the browser wants one.
      audio.context = new AudioContextClass({ sampleRate: 48000, latencyHint: 'interactive' });
    } catch (error) {
      console.warn('pwisp: no sound:', error);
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
    }).catch((error) => console.warn('pwisp: no sound:', error));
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
    }, kQuietBeforeSuspend_ms);
  }

  function postSpeakerOps(ops) {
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
  // suspended for quiet too: a key may bring a beep, and a browser takes up to a tenth of a
  // second to resume, so the sound is running again by the time the player hands a column in.
  function resumeAudio() {
    if (!audio.context) {
      return;
    }
    if (audio.suspendedByPage) {
      audio.suspendedByPage = false;
      audio.context.resume().catch(() => {});
      suspendWhenQuiet();
    } else if (audio.context.state !== 'running') {
      audio.context.resume().catch(() => {});
    }
  }

  setUpAudio();

  // ---- The start: where the browser lets the page sound at once, the program runs as soon as
  // it is loaded; elsewhere the page first offers a start (a click, a tap or a key the game
  // does not see), so that the introduction's tune is heard from its first note.
  const startOffer = document.getElementById('start');

  function soundAllowed() {
    if (!audio.context || audio.context.state === 'running') {
      return true;
    }
    try {
      return Boolean(navigator.getAutoplayPolicy) && navigator.getAutoplayPolicy('audiocontext') === 'allowed';
    } catch {
      return false;
    }
  }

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
    const before_ms = performance.now();
    resumeAudio();
    const resumed_ms = performance.now();
    run();
    status.startTook_ms = { resume: resumed_ms - before_ms, program: performance.now() - resumed_ms };
  }

  // Started muted (the address's mute, as web_options.cpp reads it), the program has no sound to
  // wait for.
  function startsMuted() {
    const parameters = new URLSearchParams(location.search);
    return parameters.has('mute') && ['', '1', 'on'].includes(parameters.get('mute'));
  }

  function offerStart() {
    if (soundAllowed() || startsMuted()) {
      run();
      return;
    }
    status.state = 'offered';
    status.startOffered_ms = performance.now();
    startOffer.hidden = false;
    window.addEventListener('keydown', takeStart, true);
    window.addEventListener('pointerdown', takeStart, true);
    // A browser that lets the context run after all needs no gesture.
    audio.context.addEventListener('statechange', () => {
      if (audio.context.state === 'running') {
        takeStart(null);
      }
    });
  }

  // ---- Keys: the front end listens on the window itself; here a key or click only resumes a
  // context the browser held back, and the buttons never take the focus (or Enter would press
  // them).

  window.addEventListener('keydown', (event) => {
    status.lastKey_ms = performance.now();
    resumeAudio();
  }, true);
  window.addEventListener('pointerdown', resumeAudio, true);
  for (const button of document.querySelectorAll('button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }
  for (const button of document.querySelectorAll('#touch-keys button')) {
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      document.body.classList.add('touch');
      if (game.running()) {
        game.key(button.dataset.key);
      }
    });
  }
  window.addEventListener('touchstart', () => document.body.classList.add('touch'), { once: true, passive: true });
  muteButton.addEventListener('click', () => {
    if (game.running()) {
      game.setMuted(!wantMuted);
    } else {
      page.showMuted(!wantMuted);
    }
  });
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  // The read-out button is F2, as a touch key is its key.
  document.getElementById('read-board').addEventListener('click', () => {
    if (game.running()) {
      game.key('F2');
    }
  });
  document.getElementById('again').addEventListener('click', () => run());

  function addressQuery() {
    const parameters = new URLSearchParams(location.search);
    if (wantMuted) {
      parameters.set('mute', '1');
    }
    return parameters.toString();
  }

  function run() {
    notice.hidden = true;
    status.state = 'running';
    status.exitStatus = null;
    status.message = '';
    game.run(addressQuery()).catch((error) => {
      status.state = 'failed';
      status.message = String(error);
      noticeText.textContent = 'The program stopped: ' + error;
      notice.hidden = false;
    });
  }

  // For the browser test: the audio context and the speaker's node (to listen to it), and the
  // program's clock.
  window.pwispProbe = {
    audioState: () => (audio.context ? audio.context.state : 'none'),
    audio: () => (audio.node ? { context: audio.context, node: audio.node } : null),
    clock: () => (game.running() ? game.clock() : null),
  };

  window.focus();
  createPwisp({ pwispPage: page }).then((instance) => {
    module = instance;
    offerStart();
  }).catch((error) => {
    status.state = 'failed';
    status.message = String(error);
    noticeText.textContent = 'The game could not start: ' + error;
    notice.hidden = false;
  });
})();
