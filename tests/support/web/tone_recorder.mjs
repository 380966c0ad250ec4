// A listener the page's measurements and the browser test put behind the page's speaker: an
// audio worklet node of their own, fed by the speaker's node, that keeps an account of the tones
// it hears (each run of sound between silences, with its frequency from the rising zero
// crossings, its loudest sample, and the time of day at which the page heard of its first
// sample): the sound as the page made it, before the browser's output and the sound server. The
// page itself analyses nothing; this node exists only in a test or a measurement.

const kRecorderSource = `
'use strict';
const kSilentLevel = 0.02;
const kShortestSilence = 48; // as the WAV probe counts silences: a square wave's edges are shorter
const kMostTones = 1024;

class ToneRecorder extends AudioWorkletProcessor {
  constructor() {
    super();
    this.account = { heard: 0, tones: [], rate_hz: sampleRate };
    this.tone = null;
    this.previous = 0;
    this.silentRun = kShortestSilence;
    this.port.onmessage = () => this.port.postMessage({ account: this.account });
  }

  note(sample, position) {
    const loud = Math.abs(sample) > kSilentLevel;
    if (loud) {
      this.silentRun = 0;
      if (!this.tone) {
        // And the audio clock's time of the sample (currentTime is the quantum's first sample's).
        this.tone = { start: position, end: position, crossings: 0, first: 0, last: 0, peak: 0,
          at_s: currentTime + (position - this.account.heard) / sampleRate,
          // And the time of day on this thread: this quantum is being rendered now, the
          // speaker's node having made it just before (Date is the only clock a worklet has).
          rendered_ms: Date.now() };
        // The page notes when this comes: the sample left the speaker's node in this same render
        // quantum, so that is when it left, and the message's way back at most.
        this.port.postMessage({ toneStarted: position });
      }
      this.tone.end = position;
      this.tone.peak = Math.max(this.tone.peak, Math.abs(sample));
    } else if (this.tone && ++this.silentRun >= kShortestSilence) {
      const tone = this.tone;
      this.tone = null;
      if (tone.crossings >= 2 && this.account.tones.length < kMostTones) {
        this.account.tones.push({
          start: tone.start,
          samples: tone.end - tone.start + 1,
          frequency_hz: (tone.crossings - 1) * sampleRate / (tone.last - tone.first),
          peak: tone.peak,
          at_s: tone.at_s,
          rendered_ms: tone.rendered_ms,
        });
      }
    }
    // Only the square wave's own edges: the ringing a band-limited edge leaves in the silence
    // after a tone crosses zero too, but far too weakly to be one.
    if (this.tone && this.previous < 0 && sample >= 0 && sample - this.previous > kSilentLevel) {
      const at = position - 1 + (-this.previous) / (sample - this.previous);
      if (this.tone.crossings === 0) {
        this.tone.first = at;
      }
      this.tone.last = at;
      this.tone.crossings += 1;
    }
    this.previous = sample;
  }

  process(inputs) {
    const input = inputs[0][0];
    if (input) {
      for (let n = 0; n < input.length; ++n) {
        this.note(input[n], this.account.heard + n);
      }
      this.account.heard += input.length;
    }
    return true;
  }
}
registerProcessor('tone-recorder', ToneRecorder);
`;

// Waits until the page has its speaker's node, then puts the recorder behind it (its output,
// silence, goes to the destination so that every engine keeps it running). driver: the browser
// tests' common driver (tests/support/web/driver.mjs).
export async function attachToneRecorder(driver, timeout_ms = 20000) {
  await driver.waitFor(() => Boolean(window.pwispProbe && window.pwispProbe.audio()), null,
    { timeout_ms, what: 'the speaker\'s node' });
  await driver.evaluate(async (source) => {
    const { context, node } = window.pwispProbe.audio();
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    await context.audioWorklet.addModule(url);
    const recorder = new AudioWorkletNode(context, 'tone-recorder', {
      numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1], channelCount: 1, channelCountMode: 'explicit',
    });
    window.pwispToneStarts = [];
    recorder.port.addEventListener('message', (event) => {
      if (event.data.toneStarted !== undefined) {
        window.pwispToneStarts.push({ start: event.data.toneStarted, at_ms: performance.timeOrigin + performance.now() });
      }
    });
    recorder.port.start();
    node.connect(recorder);
    recorder.connect(context.destination);
    window.pwispToneRecorder = recorder;
    return true;
  }, kRecorderSource);
}

// Resolves to { heard (samples), tones: [{ start, samples, frequency_hz, peak, at_ms }] }, or null
// without a recorder; at_ms is in the time of day's milliseconds (performance.timeOrigin based),
// at_s the audio context's clock.
export function toneReport(driver) {
  return driver.evaluate(() => new Promise((resolve) => {
    const recorder = window.pwispToneRecorder;
    if (!recorder) {
      resolve(null);
      return;
    }
    recorder.port.addEventListener('message', (event) => {
      if (event.data.account) {
        const starts = new Map(window.pwispToneStarts.map((noted) => [noted.start, noted.at_ms]));
        resolve({ ...event.data.account,
          tones: event.data.account.tones.map((tone) => ({ ...tone, at_ms: starts.get(tone.start) ?? NaN })) });
      }
    });
    recorder.port.postMessage('report');
  }));
}
