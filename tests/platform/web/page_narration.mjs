// The page's account for screen readers, checked in Chromium through its accessibility tree (the
// DevTools protocol's Accessibility domain): the canvas's label, the polite and the assertive
// live regions, a handed-in column's clues said in words, and the board read out after two
// columns, by the button and by F2, a refused column, and the end of the program.
//   node tests/platform/web/page_narration.mjs --site build/web
import { launchChromium } from '../../support/web/chromium.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';

const kSettle_ms = 20000;
const argv = process.argv.slice(2);
const site = argv[argv.indexOf('--site') + 1];
if (argv.indexOf('--site') < 0 || !site) {
  console.error('usage: page_narration.mjs --site FOLDER');
  process.exit(2);
}

// The key digits' colours as the account names them (640x480).
const kColors = ['grey', 'blue', 'green', 'red', 'black', 'yellow'];

// Clues counted the textbook way, on key digits: exact matches, then the colours shared less those.
function clueWords(pattern, guess) {
  let exact = 0;
  let shared = 0;
  for (let row = 0; row < 4; ++row) {
    exact += pattern[row] === guess[row] ? 1 : 0;
  }
  for (let digit = 1; digit <= 6; ++digit) {
    shared += Math.min(pattern.filter((d) => d === digit).length, guess.filter((d) => d === digit).length);
  }
  const parts = [];
  if (exact > 0) parts.push(`${exact} in colour and place`);
  if (shared - exact > 0) parts.push(`${shared - exact} in colour only`);
  return { words: parts.length ? parts.join(', ') : 'no pegs right', score: -100 + 25 * exact + 10 * (shared - exact) };
}

const pegs = (digits) => 'rows 1 to 4: ' + digits.map((d) => `${d} ${kColors[d - 1]}`).join(', ');

// The accessibility tree as Chromium gives it to a screen reader: { nodes, byId }.
async function axTree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  return { nodes, byId: new Map(nodes.map((node) => [node.nodeId, node])) };
}

// The text of a node's descendants that are text, in order.
function textsUnder(tree, node) {
  const texts = [];
  const walk = (n) => {
    if (n.role?.value === 'StaticText' && n.name?.value) {
      texts.push(n.name.value);
      return;
    }
    for (const id of n.childIds || []) {
      const child = tree.byId.get(id);
      if (child) walk(child);
    }
  };
  walk(node);
  return texts;
}

// A live region by its label: its politeness and its lines.
async function region(cdp, label) {
  const tree = await axTree(cdp);
  const node = tree.nodes.find((n) => n.role?.value === 'log' && n.name?.value === label);
  if (!node) {
    throw new Error(`no live region "${label}" in the accessibility tree`);
  }
  const live = (node.properties || []).find((p) => p.name === 'live')?.value?.value;
  return { live, lines: textsUnder(tree, node) };
}

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const served = await serveFolder(site);
const driver = await launchChromium();
try {
  await driver.open(`${served.url}?mute=1`);
  const cdp = await driver.page.createCDPSession();
  await cdp.send('Accessibility.enable');

  // Presses a key and waits until the game has taken it and sleeps for the next.
  const press = async (key) => {
    const before = await driver.evaluate(() => window.pwispStatus.inputWaits);
    await driver.press(key);
    await driver.waitFor((waits) => window.pwispStatus.inputWaits > waits && window.pwispStatus.waitingForKey,
      before, { timeout_ms: kSettle_ms, what: `the game to take ${key}` });
  };
  // Waits until the region's last line is one that fits, and gives it.
  const lastLine = async (label, fits, what) => {
    const until = Date.now() + kSettle_ms;
    for (;;) {
      const { lines } = await region(cdp, label);
      if (lines.length && fits(lines.at(-1))) return lines.at(-1);
      if (Date.now() > until) throw new Error(`waited for ${what}; "${label}" ends with "${lines.at(-1)}"`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  };

  await driver.waitFor(() => window.pwispStatus && window.pwispStatus.inputWaits >= 1, null,
    { timeout_ms: kSettle_ms, what: 'the first key wait' });
  const tree = await axTree(cdp);
  const screen = tree.nodes.find((n) => n.role?.value === 'image');
  check(screen?.name?.value?.startsWith("The game's screen"), `the canvas's label is "${screen?.name?.value}"`);
  check((await region(cdp, "The game's account")).live === 'polite', 'the account is not a polite live region');
  check((await region(cdp, "The game's alerts")).live === 'assertive', 'the alerts are not an assertive live region');
  // The title, then the rules page under it a sentence at a time, its prompt last.
  await lastLine("The game's account", (l) => l === 'Press Any Key to Continue', 'the rules page');
  const page = (await region(cdp, "The game's account")).lines;
  check(page[0] === 'PIGMENTO WISP' && page[1]?.startsWith('Pigmento Wisp is a variation') &&
    page[1].endsWith('for many years.'), `the rules page was said as "${page.slice(0, 2).join('" "')}"`);

  await press(' ');
  await press(' ');
  await lastLine("The game's account", (l) => l === 'Column 1, row 1: empty', 'the first column');

  // "?" shows the pattern, and the account says it: from it the clues to come are known.
  await press('?');
  const answer = await lastLine("The game's account", (l) => l.startsWith('Answer, rows 1 to 4: '), 'the answer');
  const pattern = answer.slice('Answer, rows 1 to 4: '.length).split(', ').map((peg) => Number(peg[0]));
  const first = pattern.join('') === '1234' ? [2, 3, 4, 5] : [1, 2, 3, 4];
  const second = pattern.join('') === '5555' ? [6, 6, 6, 6] : [5, 5, 5, 5];
  const firstClues = clueWords(pattern, first);
  const secondClues = clueWords(pattern, second);

  for (const key of [`${first[0]}`, 'ArrowUp', `${first[1]}`, 'ArrowUp', `${first[2]}`, 'ArrowUp', `${first[3]}`, 'Enter']) {
    await press(key);
  }
  const said = await lastLine("The game's account", (l) => l.startsWith('Column 2, row 4'), 'the second column');
  const { lines } = await region(cdp, "The game's account");
  const score1 = 1000 + firstClues.score;
  check(lines.at(-2) === `Column 1: ${firstClues.words}. Score = ${score1}`,
    `after column 1 the account says "${lines.at(-2)}", expected "Column 1: ${firstClues.words}. Score = ${score1}"`);
  check(said === 'Column 2, row 4: empty', `then "${said}"`);

  // The marker starts column 2 on row 4: rows 4, 1, 2 and 3.
  for (const key of [`${second[3]}`, 'ArrowUp', `${second[0]}`, 'ArrowUp', `${second[1]}`, 'ArrowUp', `${second[2]}`, 'Enter']) {
    await press(key);
  }
  const score2 = score1 + secondClues.score;
  const readOut = `Column 1, ${pegs(first)}; ${firstClues.words}. Column 2, ${pegs(second)}; ${secondClues.words}. ` +
    `Column 3, being filled, rows 1 to 4: empty, empty, empty, empty; marker on row 3. Score = ${score2}. ` +
    `Answer, ${pegs(pattern)}.`;
  await driver.click('#read-board');
  const byButton = await lastLine("The game's account", (l) => l.startsWith('Column 1, rows'), 'the read-out by the button');
  check(byButton === readOut, `the button read out "${byButton}", expected "${readOut}"`);
  const countBefore = (await region(cdp, "The game's account")).lines.length;
  await driver.press('F2');
  await driver.waitFor((n) => document.getElementById('account').childElementCount > n || n >= 40, countBefore,
    { timeout_ms: kSettle_ms, what: 'the read-out by F2' });
  const byKey = (await region(cdp, "The game's account")).lines.at(-1);
  check(byKey === readOut, `F2 read out "${byKey}"`);

  // A column handed in empty is refused, and said at once.
  await press('Enter');
  const refused = await lastLine("The game's alerts", (l) => l.includes('refused'), 'the refusal');
  check(refused === 'Column 3 refused: rows 1, 2, 3 and 4 are empty', `the alert says "${refused}"`);

  // Q asks at once; N ends the program, and the page's notice is said too.
  await press('q');
  await lastLine("The game's account", (l) => l === 'Play Again (Y)?', 'the replay question');
  await driver.press('n');
  await lastLine("The game's alerts", (l) => l === 'The program has ended.', 'the end of the program');
} catch (error) {
  failures.push(error.message);
} finally {
  await driver.close();
  served.server.close();
}

if (failures.length) {
  console.log('narration in chromium: FAILED\n  ' + failures.join('\n  '));
  process.exit(1);
}
console.log('narration in chromium: the canvas label, both live regions, the clues and the read-out passed');
