// A turn of the event loop for a sleep of no length: a message to itself, which no timer's
// clamping holds back (a timer set from a timer's task waits 4 ms at least after a few, a
// hidden tab's a second).
const turns = new MessageChannel();
const turnsWaiting = [];
turns.port1.onmessage = () => turnsWaiting.shift()();

export function nextTurn(then) {
  turnsWaiting.push(then);
  turns.port2.postMessage(0);
}
