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
    state: 'loading', // running, ended, failed
    exitStatus: null,
    message: '',
    refused: '',
    seeds: [],
    inputWaits: 0, // times the game went to sleep until a key
    waitingForKey: false,
    firstPicture_ms: null, // since navigation started
    presents: 0,
    presentTimes_ms: [], // of the presents before the first key wait: the title animation's pace
  };
  window.pwispStatus = status;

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

    audioLive() {
      // Suspended by the page for quiet counts: the next samples resume it.
      return audio.ready && (audio.context.state === 'running' || audio.suspendedByPage);
    },

    audioSamples(samples) {
      if (audio.suspendedByPage) {
        audio.suspendedByPage = false;
        audio.context.resume().catch(() => {});
      }
      suspendWhenQuiet();
      const floats = new Float32Array(samples.length);
      for (let i = 0; i < samples.length; ++i) {
        floats[i] = samples[i] / 32768;
      }
      audio.node.port.postMessage({ samples: floats }, [floats.buffer]);
    },

    seed(value) {
      status.seeds.push(value);
    },

    showMuted(muted) {
      wantMuted = muted;
      muteButton.textContent = muted ? 'Sound off' : 'Sound on';
      muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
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
    // pwisp_pump_audio: 0 nothing to play, 1 samples handed over, 2 ahead, ask again shortly.
    pumpAudio: () => module._pwisp_pump_audio(page.services),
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

  // ---- The speaker: the front end renders 48000 Hz samples a little ahead and posts them to
  // the worklet, which plays them and asks for more when it runs low.

  // A running audio context costs a few per cent of a core even playing silence, so the page
  // suspends it once the speaker has been quiet a while and resumes it with the next samples.
  const kQuietBeforeSuspend_ms = 1500;
  const audio = { context: null, node: null, ready: false, retryTimer: 0, quietTimer: 0, suspendedByPage: false };

  function suspendWhenQuiet() {
    clearTimeout(audio.quietTimer);
    audio.quietTimer = setTimeout(() => {
      if (audio.context.state === 'running') {
        audio.suspendedByPage = true;
        audio.context.suspend().catch(() => {});
      }
    }, kQuietBeforeSuspend_ms);
  }

  function startAudio() {
    if (audio.context) {
      if (audio.context.state !== 'running' && !audio.suspendedByPage) {
        audio.context.resume().catch(() => {});
      }
      return;
    }
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) {
      return;
    }
    // Made inside the first key or click: browsers start no sound before one.
    audio.context = new AudioContextClass({ sampleRate: 48000, latencyHint: 'interactive' });
    audio.context.audioWorklet.addModule('speaker-worklet.js').then(() => {
      audio.node = new AudioWorkletNode(audio.context, 'speaker', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
      });
      audio.node.connect(audio.context.destination);
      audio.node.port.onmessage = (event) => {
        if (event.data.need) {
          pumpAudio();
        } else if (event.data.report && audio.onReport) {
          audio.onReport(event.data.report);
          audio.onReport = null;
        }
      };
      audio.ready = true;
      suspendWhenQuiet();
      pumpAudio();
    }).catch((error) => console.warn('pwisp: no sound:', error));
  }

  function pumpAudio() {
    clearTimeout(audio.retryTimer);
    if (!game.running()) {
      return;
    }
    // 2: the worklet is ahead of the time there is music for; try again in a moment.
    if (game.pumpAudio() === 2) {
      audio.retryTimer = setTimeout(pumpAudio, 10);
    }
  }

  // ---- Keys: the front end listens on the window itself; here only the first key or click
  // starts the sound, and the buttons never take the focus (or Enter would press them).

  window.addEventListener('keydown', startAudio, true);
  window.addEventListener('pointerdown', startAudio, true);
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

  // For the browser test: the worklet's account of what it played, and the program's clock.
  window.pwispProbe = {
    audioState: () => (audio.context ? audio.context.state : 'none'),
    audioReport: () => new Promise((resolve) => {
      if (!audio.ready) {
        resolve(null);
        return;
      }
      audio.onReport = resolve;
      audio.node.port.postMessage({ report: true });
    }),
    clock: () => (game.running() ? game.clock() : null),
  };

  window.focus();
  createPwisp({ pwispPage: page }).then((instance) => {
    module = instance;
    run();
  }).catch((error) => {
    status.state = 'failed';
    status.message = String(error);
    noticeText.textContent = 'The game could not start: ' + error;
    notice.hidden = false;
  });
})();
