// What the page lets an onlooker see of itself as it goes: the moments a test or a measurement
// counts (a present, a key wait, a start's cost) and that the page itself has no use for. Each is
// a call that does nothing until an onlooker (probe.js, loaded beside the page for the tests and
// the measurements) puts its own in its place; the page never reads back what was seen.
export const watch = {
  presented() {}, // a present of the program's picture
  slept(forKey) {}, // the program gave the browser its turn; forKey: it waits for a key
  woke() {}, // that sleep ended
  seeded(value) {}, // a seed of the program's random source
  touchKey(key, stroke) {}, // a touch key pressed, and the keystroke it gave the game
  tapped() {}, // a tap on the picture passed a page of text
  keyReached() {}, // a key event reached the page
  resumed(took_ms) {}, // the audio context was asked to resume: how long the call held the thread
  startOffered() {}, // the page offers a start
  started(took_ms) {}, // the program was started from the offer: how long that held the thread
};
