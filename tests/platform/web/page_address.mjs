// The page's address checked as the command line checks its options: each bad value, unknown
// name or repeated value stops the program before it starts, with the line the machine writes
// for it; the notice's button starts the game without them. And the program's end: New start
// has the focus, and Enter or Space starts the program again. And the bar says only what holds
// in every browser: the sound button is a toggle with a fixed name.
//
// usage: node page_address.mjs --site build/web --work DIR
import { pageOptions, runPageTest, visibleNotice, waitForGame } from './page_support.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';

const kSettle_ms = 20000;

const kRefused = [
  ['display=foo', "display=foo: bad display 'foo', expected vga|ega|cga|text"],
  ['display=VGA', "display=VGA: bad display 'VGA', expected vga|ega|cga|text"],
  ['display=', "display=: bad display '', expected vga|ega|cga|text"],
  ['clock=25:99:99', "clock=25:99:99: bad time of day '25:99:99', expected HH:MM:SS.hh"],
  ['clock=abc', "clock=abc: bad time of day 'abc', expected HH:MM:SS.hh"],
  ['clock=10:00:00.5', "clock=10:00:00.5: bad time of day '10:00:00.5', expected HH:MM:SS.hh"],
  ['clock=-01:00:00.00', "clock=-01:00:00.00: bad time of day '-01:00:00.00', expected HH:MM:SS.hh"],
  ['%ZZ=1', "%ZZ=1: unknown parameter '%ZZ', expected display, tail, clock or mute"],
  // A byte no message can carry is shown escaped, not cut off at.
  ['display=ega%00', "display=ega\\x00: bad display 'ega\\x00', expected vga|ega|cga|text"],
  ['display=ega&display=cga', 'display=cga: display given twice, expected it once'],
];

// "Start without them" keeps every parameter that could be taken: the address it goes to, and
// whether the game starts muted there (without the start offer: it has no sound to wait for).
const kStartsWithout = [
  ['display=ega&display=cga', '?display=ega', false],
  ['display=VGA&mute=1', '?mute=1', true],
];

// The address's mute decides as the program reads it (the last of several wins): the sound
// button, and whether the page offers a start first (this Chromium holds sound back until a
// gesture, so only an unmuted start waits for one).
const kMuteRule = [['mute=1&mute=0', false], ['mute=0&mute=1', true], ['mute', true], ['mute=off', false]];

async function refusals(browser, url) {
  const failures = [];
  const page = await browser.newPage();
  for (const [query, line] of kRefused) {
    await page.goto(`${url}?${query}`);
    const notice = await page.waitForFunction(visibleNotice, { polling: 20, timeout: kSettle_ms })
      .then((handle) => handle.jsonValue()).catch(() => null);
    const status = await page.evaluate(() => ({ ...window.pwispStatus, presentTimes_ms: undefined }));
    if (!notice || !notice.text.includes(line) || status.state !== 'refused' || status.exitStatus !== 2 ||
        status.seeds.length !== 0 || status.presents !== 0) {
      failures.push(`?${query}: the page shows ${JSON.stringify(notice)} (${status.state}, ${status.exitStatus}, ` +
        `${status.seeds.length} seeds, ${status.presents} pictures), expected "${line}" and no start`);
    } else {
      console.log(`  ?${query}: "${line}", not started`);
    }
  }
  await page.close();
  return failures;
}

// The loudest sample the page's speaker gives in the first seconds of the introduction's tune,
// heard by a node of the test's own behind the speaker's, the audio resumed by a click as a
// player's first click would.
async function loudestInTune(page) {
  await page.waitForFunction(() => window.pwispProbe && window.pwispProbe.audio(), { polling: 20, timeout: kSettle_ms });
  await page.evaluate(async () => {
    const { context, node } = window.pwispProbe.audio();
    const source = `registerProcessor('loudest', class extends AudioWorkletProcessor {
      constructor() { super(); this.loudest = 0; this.port.onmessage = () => this.port.postMessage(this.loudest); }
      process(inputs) { for (const sample of inputs[0][0] || []) this.loudest = Math.max(this.loudest, Math.abs(sample));
        return true; } });`;
    await context.audioWorklet.addModule(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    const listener = new AudioWorkletNode(context, 'loudest', { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1] });
    node.connect(listener);
    listener.connect(context.destination);
    window.pwispLoudest = () => new Promise((done) => {
      listener.port.onmessage = (event) => done(event.data);
      listener.port.postMessage(0);
    });
  });
  const box = await (await page.$('#stage')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await new Promise((done) => setTimeout(done, 3000));
  return page.evaluate(() => window.pwispLoudest());
}

async function startsWithout(browser, url) {
  const failures = [];
  const page = await browser.newPage();
  for (const [query, search, muted] of kStartsWithout) {
    await page.goto(`${url}?${query}`);
    await page.waitForFunction(visibleNotice, { polling: 20, timeout: kSettle_ms });
    await page.keyboard.press('Enter');
    await page.waitForFunction((wanted) => location.search === wanted && window.pwispStatus &&
      window.pwispStatus.state !== 'loading', { polling: 20, timeout: kSettle_ms }, search).catch(() => {});
    const seen = await page.evaluate(() => ({ search: location.search, state: window.pwispStatus.state,
      pressed: document.getElementById('mute').getAttribute('aria-pressed') }));
    if (seen.search !== search || seen.pressed !== String(muted) || (muted && seen.state !== 'running') ||
        !await waitForGame(page, kSettle_ms)) {
      failures.push(`?${query}: "Start without them" went to ${JSON.stringify(seen)}, expected ${search} ` +
        (muted ? 'started muted' : 'with sound'));
    } else {
      console.log(`  ?${query}: "Start without them" plays at ${search}${muted ? ', muted' : ''}`);
    }
  }
  for (const [query, muted] of kMuteRule) {
    await page.goto(`${url}?${query}`);
    await page.waitForFunction(() => window.pwispStatus && ['offered', 'running'].includes(window.pwispStatus.state),
      { polling: 20, timeout: kSettle_ms });
    const seen = await page.evaluate(() => ({ state: window.pwispStatus.state,
      pressed: document.getElementById('mute').getAttribute('aria-pressed') }));
    seen.loudest = await loudestInTune(page);
    if (seen.pressed !== String(muted) || seen.state !== (muted ? 'running' : 'offered') ||
        (muted ? seen.loudest !== 0 : seen.loudest < 0.1)) {
      failures.push(`?${query}: ${JSON.stringify(seen)}, expected ${muted ? 'muted, no offer' : 'sound, an offer'}`);
    } else {
      console.log(`  ?${query}: ${muted ? 'muted, started at once, silent once the audio runs' :
        `with sound, a start offered, the tune heard (loudest ${seen.loudest.toFixed(2)})`}`);
    }
  }
  await page.close();
  return failures;
}

async function pressAndSettle(page, key) {
  const before = await page.evaluate(() => window.pwispStatus.inputWaits);
  await page.keyboard.press(key);
  await page.waitForFunction((waits) => (window.pwispStatus.inputWaits > waits && window.pwispStatus.waitingForKey) ||
    window.pwispStatus.state !== 'running', { polling: 10, timeout: kSettle_ms }, before);
}

// Through both pages to the board, Q, and N at the question: the program ends.
async function playToEnd(page) {
  for (const key of ['Enter', 'Enter', 'q', 'n']) {
    await pressAndSettle(page, key);
  }
  await page.waitForFunction(() => window.pwispStatus.state === 'ended', { polling: 20, timeout: kSettle_ms });
}

async function newStarts(browser, url) {
  const failures = [];
  const page = await browser.newPage();
  await page.goto(url);
  await waitForGame(page, kSettle_ms);
  for (const key of ['Enter', 'Space']) {
    await playToEnd(page);
    const notice = await page.evaluate(visibleNotice);
    if (!notice || notice.text !== 'The program has ended.' || notice.button !== 'New start' || !notice.focused) {
      failures.push(`the end shows ${JSON.stringify(notice)}, expected "The program has ended." with New start focused`);
      break;
    }
    const seeds = await page.evaluate(() => window.pwispStatus.seeds.length);
    await page.keyboard.press(key);
    const started = await page.waitForFunction((before) => window.pwispStatus.state === 'running' &&
      window.pwispStatus.seeds.length > before && window.pwispStatus.waitingForKey,
    { polling: 20, timeout: kSettle_ms }, seeds).then(() => true, () => false);
    if (!started || await page.evaluate(visibleNotice)) {
      failures.push(`${key} at the end did not start the program again`);
      break;
    }
    console.log(`  the end: New start has the focus; ${key} starts the program again`);
  }
  await page.close();
  return failures;
}

async function labels(browser, url) {
  const failures = [];
  const page = await browser.newPage();
  await page.goto(url);
  await waitForGame(page, kSettle_ms);
  const hint = await page.$eval('#hint', (element) => element.textContent);
  if (/F12/.test(hint)) {
    failures.push(`the hint names F12, which opens the developer tools in desktop browsers: "${hint}"`);
  }
  const mute = () => page.$eval('#mute', (element) => `${element.textContent}:${element.getAttribute('aria-pressed')}`);
  const seen = [await mute()];
  await page.click('#mute');
  seen.push(await mute());
  await page.keyboard.press('F12');
  seen.push(await mute());
  if (seen.join() !== 'Mute F12:false,Mute F12:true,Mute F12:false') {
    failures.push(`the sound button went ${seen.join(', ')}; expected a fixed "Mute F12" that toggles aria-pressed`);
  } else {
    console.log(`  labels: the hint "${hint}"; the button "Mute F12" toggles aria-pressed (${seen.join(', ')})`);
  }
  await page.close();
  return failures;
}

runPageTest('page address, end and labels', 'page address', async (browser) => {
  const opts = pageOptions(['site', 'work']);
  const served = await serveFolder(opts.site);
  const failures = [];
  failures.push(...await refusals(browser, served.url));
  failures.push(...await startsWithout(browser, served.url));
  failures.push(...await newStarts(browser, served.url));
  failures.push(...await labels(browser, served.url));
  return failures;
});
