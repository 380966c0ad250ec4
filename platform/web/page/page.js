// The page around the game: loads the module, shows the picture the web front end presents,
// runs the program and offers a new start when it ends, and plays the speaker through an audio
// worklet. Its calls to and from the program are the bridge block below. Whatever fails (a file
// that did not load, a module that does not compile, a failure while the program runs, even one
// while the failure is shown) ends in a message on the page and a way to start again.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  // Both canvases are kept in plain memory (willReadFrequently): the picture changes a strip at a
  // time and is read back by the tests, and a canvas the browser keeps on a graphics device
  // costs it a copy there and back for each change (in WebKit without a graphics card a whole
  // picture's putImageData took 80-100 ms, and the title animation 70 % of a core against 40).
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const againButton = document.getElementById('again');
  const muteButton = document.getElementById('mute');
  const hint = document.getElementById('hint');
  const stage = document.getElementById('stage');
  // The picture at its own size, as the program presents it; the canvas shows it blown up.
  const picture = document.createElement('canvas');
  picture.width = canvas.width;
  picture.height = canvas.height;
  const pictureContext = picture.getContext('2d', { alpha: false, willReadFrequently: true });

  // What a test (or a curious player) can read of the running page.
  const status = {
    state: 'loading', // offered (the start offer is up), running, ended, failed, refused (the
    // address), broken (only a reload goes on)
    exitStatus: null,
    message: '',
    refused: '',
    sound: 'waiting', // for the first key or tap; then playing, or why there is none
    fit: null, // the picture's place in device pixels: { x, y, width, height, wholeX, wholeY }
    touchKeys: [], // each touch key pressed and the keystroke it gave the game
    taps: 0, // taps on the picture that passed a page
    seeds: [],
    inputWaits: 0, // times the game went to sleep until a key
    waitingForKey: false,
    firstPicture_ms: null, // since navigation started
    startOffered_ms: null, // likewise, when the page offers a start first
    startTook_ms: null, // { resume, program }: how long the start kept the page's thread
    resumeTook_ms: null, // how long the last call to resume the audio context kept it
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
      const bytes = new Uint8ClampedArray(heap.buffer, address + firstRow * width * 4, rowCount * width * 4);
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
        pictureContext.putImageData(new ImageData(bytes, width, rowCount), 0, firstRow);
        fitScreen();
      } else {
        pictureContext.putImageData(new ImageData(bytes, width, rowCount), 0, firstRow);
        showRows(firstRow, rowCount);
      }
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
        let over = false;
        const done = () => {
          if (over) {
            return;
          }
          over = true;
          clearTimeout(timer);
          page.wakeSleeper = null;
          status.waitingForKey = false;
          resolve();
        };
        page.wakeSleeper = done;
        if (timeout_ms === 0) {
          nextTurn(done);
        } else if (timeout_ms > 0) {
          timer = setTimeout(done, timeout_ms);
        }
        if (forKey) {
          status.inputWaits += 1;
          status.waitingForKey = true;
          if (status.inputWaits === 1) {
            linkManifest();
          }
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
      // A toggle with a fixed name: its state is aria-pressed (and the look of a pressed key).
      wantMuted = muted;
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

    refused(problems) {
      status.state = 'refused';
      status.exitStatus = 2;
      status.refused = problems;
      status.message = problems;
      showNotice('The game did not start: the address asks for what it does not take.\n' + problems,
        'Start without them', () => {
          location.search = wantMuted ? '?mute=1' : '';
        });
    },

    ended(exitStatus, message) {
      status.exitStatus = exitStatus;
      status.message = message;
      status.state = message ? 'failed' : 'ended';
      showNotice(message ? message + '\nThe program stopped.' : 'The program has ended.', 'New start', run);
    },
  };

  // A turn of the event loop for a sleep of no length: a message to itself, which no timer's
  // clamping holds back (a timer set from a timer's task waits 4 ms at least after a few, a
  // hidden tab's a second).
  const turns = new MessageChannel();
  const turnsWaiting = [];
  turns.port1.onmessage = () => turnsWaiting.shift()();
  function nextTurn(then) {
    turnsWaiting.push(then);
    turns.port2.postMessage(0);
  }

  // Page -> C++: every export the page calls, one method each (the exports are described in
  // page_bridge.cpp). The services' address is the one page.attach left in page.services.
  const game = {
    running: () => Boolean(module && page.services),
    // pwisp_run: one run of the program; resolves to its exit status when it ends.
    run: (query) => module.ccall('pwisp_run', 'number', ['string'], [query], { async: true }),
    // pwisp_check_address: 0 when the address's parameters can be taken, else 2 (page.refused
    // has said why). Before a run only: a ccall while the run sleeps would take its promise.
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
  };

  // ---- The picture, scaled as the window's "sharp" scaling does: blown up by the largest whole
  // multiples that fit the stage's device pixels (the canvas holds that, drawn block by block),
  // then fitted to its 4:3 rectangle by the browser's smooth scaling; every picture pixel comes
  // out the same size to within a device pixel. When the multiples fill the rectangle exactly
  // the canvas is shown pixel for pixel. The rule itself is the window's (game.fit).

  function showRows(firstRow, rowCount) {
    const fit = status.fit;
    if (!fit) {
      return;
    }
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, firstRow, picture.width, rowCount,
      0, firstRow * fit.wholeY, picture.width * fit.wholeX, rowCount * fit.wholeY);
  }

  function fitScreen() {
    if (!module) {
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    // The device pixels wholly inside the stage: a fraction would be cut off.
    const fit = game.fit(Math.floor(box.width * ratio), Math.floor(box.height * ratio), picture.width, picture.height);
    if (fit.width === 0) {
      return;
    }
    status.fit = fit;
    const width = picture.width * fit.wholeX;
    const height = picture.height * fit.wholeY;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    // Placed on the stage's device pixels by a transform, whose numbers are not rounded to the
    // layout's fractions of a pixel as a left or a width would be (an edge 0.02 px off lights a
    // column of the bar beside it).
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.transformOrigin = '0 0';
    canvas.style.transform = `translate(${fit.x / ratio}px, ${fit.y / ratio}px) ` +
      `scale(${fit.width / ratio / width}, ${fit.height / ratio / height})`;
    canvas.style.imageRendering = width === fit.width && height === fit.height ? 'pixelated' : 'auto';
    showRows(0, picture.height);
  }
  window.addEventListener('resize', fitScreen);
  document.addEventListener('fullscreenchange', fitScreen);
  if (window.ResizeObserver) {
    new ResizeObserver(() => fitScreen()).observe(stage);
  }
  // A new pixel ratio (the page zoomed, the window moved to another screen) need not resize it.
  // The query is kept: a list nobody holds may be collected with its listener.
  let ratioQuery = null;
  (function watchRatio() {
    if (window.matchMedia) {
      ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
      ratioQuery.addEventListener('change', () => {
        fitScreen();
        watchRatio();
      }, { once: true });
    }
  })();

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
      status.sound = 'playing';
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
  // suspended for quiet too: a key may bring a beep, and a browser takes a while to resume (here
  // 4-5 ms in Chromium, 17-23 in WebKit, about 30 in Firefox and once 2 s), so the sound is
  // running again by the time the player hands a column in. The quiet period starts again at
  // each key: a player typing pegs keeps the context running for the beep that may follow.
  function resumeAudio() {
    if (!audio.context) {
      return;
    }
    if (audio.suspendedByPage || audio.context.state !== 'running') {
      audio.suspendedByPage = false;
      const before_ms = performance.now();
      audio.context.resume().catch(() => {});
      status.resumeTook_ms = performance.now() - before_ms;
    }
    suspendWhenQuiet();
  }

  // Without sound the game plays on; the bar says why, and the sound button goes.
  function noSound(why) {
    status.sound = 'none: ' + why;
    try {
      hint.textContent = 'No sound: ' + why + '.';
      hint.hidden = false;
      hint.classList.add('trouble');
      muteButton.disabled = true;
    } catch (error) {
      console.warn('pwisp: no sound: ' + why, error);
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
    // The gesture's own task resumes the audio (the page's key and pointer listeners, which come
    // before this one, have done so), and the program starts in the next: in WebKit a resume
    // holds the page's thread 16-29 ms by itself, which the program's first stretch would add to.
    nextTurn(() => {
      const before_ms = performance.now();
      run();
      status.startTook_ms = { resume: status.resumeTook_ms, program: performance.now() - before_ms };
    });
  }

  // Started muted (the address's mute, as web_options.cpp reads it), the program has no sound to
  // wait for.
  function startsMuted() {
    const parameters = new URLSearchParams(location.search);
    return parameters.has('mute') && ['', '1', 'on'].includes(parameters.get('mute'));
  }

  function offerStart() {
    // A refused address is said at once, not after a start taken for nothing.
    if (game.checkAddress(addressQuery()) !== 0) {
      return;
    }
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
    const context = audio.context;
    context.addEventListener('statechange', () => {
      if (context.state === 'running') {
        takeStart(null);
      }
    });
  }

  // ---- Keys: the front end listens on the window itself; here a key or click only resumes a
  // context the browser held back, and the bar's buttons never take the focus (or Enter would
  // press them). While a notice is up the program is not running: Enter or Space presses its
  // button.

  window.addEventListener('keydown', (event) => {
    if (noticeUp && (event.key === 'Enter' || event.key === ' ') && !event.repeat) {
      event.preventDefault();
      event.stopImmediatePropagation();
      noticeAction();
      return;
    }
    status.lastKey_ms = performance.now();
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
        status.touchKeys.push({ key: button.dataset.key, stroke: game.key(button.dataset.key) });
      }
    });
  }
  // Where the game waits for any key on a page of text, a tap on the picture passes the page.
  canvas.addEventListener('pointerdown', () => {
    if (game.running() && game.tap()) {
      status.taps += 1;
    }
  });
  window.addEventListener('touchstart', () => document.body.classList.add('touch'), { once: true, passive: true });
  muteButton.addEventListener('click', () => {
    if (game.running()) {
      game.setMuted(!wantMuted);
    } else {
      page.showMuted(!wantMuted);
    }
  });
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  againButton.addEventListener('click', () => noticeAction());

  // ---- Notices: the program's end, a refused address, a failure. Each says what happened and
  // offers the one way on: a new start, or a reload when the module cannot run again.

  let noticeAction = () => {};
  let noticeUp = false;

  function showNotice(text, buttonText, action) {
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
      page.narrate(text.replace(/\n/g, ' '), true);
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

  // Anything that breaks the module or the page while it runs: a new start cannot trust the
  // module's state any more, so the way on is a reload.
  function broken(what, error) {
    if (status.state === 'broken') {
      return;
    }
    const message = (error && error.message) || String(error);
    console.error('pwisp:', what, error);
    status.state = 'broken';
    status.message = what + ': ' + message;
    showNotice(what + ':\n' + message, 'Reload', () => location.reload());
  }
  // Errors without an exception (a ResizeObserver that ran out of rounds) are the browser's notes.
  window.addEventListener('error', (event) => {
    if (event.error) {
      broken('The page failed', event.error);
    }
  });
  window.addEventListener('unhandledrejection', (event) => broken('The page failed', event.reason));
  // The read-out button is F2, as a touch key is its key.
  document.getElementById('read-board').addEventListener('click', () => {
    if (game.running()) {
      game.key('F2');
    }
  });

  function addressQuery() {
    const parameters = new URLSearchParams(location.search);
    if (wantMuted) {
      parameters.set('mute', '1');
    }
    return parameters.toString();
  }

  function run() {
    if (status.state === 'running') {
      return;
    }
    notice.hidden = true;
    status.state = 'running';
    status.exitStatus = null;
    status.message = '';
    status.refused = '';
    let started;
    try {
      started = game.run(addressQuery());
    } catch (error) {
      broken('The program failed', error);
      return;
    }
    started.catch((error) => broken('The program failed', error));
  }

  // For the browser test: the audio context and the speaker's node (to listen to it), and the
  // program's clock.
  window.pwispProbe = {
    audioState: () => (audio.context ? audio.context.state : 'none'),
    audio: () => (audio.node ? { context: audio.context, node: audio.node } : null),
    clock: () => (game.running() ? game.clock() : null),
    // The picture at its own size, as the program last presented it.
    picture: () => {
      const data = pictureContext.getImageData(0, 0, picture.width, picture.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      }
      return { width: picture.width, height: picture.height, rgba: btoa(text) };
    },
  };

  // The app's manifest, linked once the program first waits for a key: read at the page's load,
  // the browser's look at it (the icons, whether the page can be installed) took a quarter more
  // CPU through the title animation.
  function linkManifest() {
    if (!document.querySelector('link[rel="manifest"]')) {
      const link = document.createElement('link');
      link.rel = 'manifest';
      link.href = 'manifest.webmanifest';
      document.head.appendChild(link);
    }
  }

  // A worker that keeps the page's files, so that it loads and plays offline after one visit.
  // Not there on a page served without https away from this computer: it plays, only online.
  if (navigator.serviceWorker) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn('pwisp: the page will not be kept for offline play:', error);
    });
  }

  // The start: the module's script must have loaded (createPwisp), then compile and start.
  function cannotStart(why) {
    status.state = 'broken';
    status.message = why;
    showNotice('The game could not start: ' + why, 'Reload', () => location.reload());
  }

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
    module = instance;
    fitScreen();
    offerStart();
  }, (error) => {
    cannotStart('its module (pwisp.wasm) did not load or compile: ' + ((error && error.message) || error));
  });
})();
