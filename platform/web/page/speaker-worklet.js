// The speaker's audio worklet: plays the samples the page posts, in order, and asks for more
// when fewer than kLowWater are left. It also keeps an account of the tones it played (each
// run of sound between silences, with its frequency from the rising zero crossings), which the
// page reads back for its test.
'use strict';

const kLowWater = 1920; // 40 ms at 48000 Hz
const kMostBuffered = 48000; // a second; more than that is dropped from the front
const kSilentLevel = 0.02;
const kShortestSilence = 48; // as the WAV probe counts silences: a square wave's edges are shorter
const kMostTones = 512;

class Speaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0; // into queue[0]
    this.buffered = 0;
    this.asked = false;
    this.account = { played: 0, loud: 0, underruns: 0, tones: [] };
    this.tone = null;
    this.previous = 0;
    this.silentRun = kShortestSilence;
    this.port.onmessage = (event) => {
      if (event.data.samples) {
        this.queue.push(event.data.samples);
        this.buffered += event.data.samples.length;
        this.asked = false;
        while (this.buffered > kMostBuffered && this.queue.length > 1) {
          this.buffered -= this.queue[0].length - this.offset;
          this.queue.shift();
          this.offset = 0;
        }
      } else if (event.data.report) {
        this.port.postMessage({ report: this.account });
      }
    };
  }

  // The account of one sample: tones begin at a loud sample and end after a run of silence.
  note(sample, position) {
    const loud = Math.abs(sample) > kSilentLevel;
    if (loud) {
      this.account.loud += 1;
      this.silentRun = 0;
      if (!this.tone) {
        this.tone = { start: position, end: position, crossings: 0, first: 0, last: 0 };
      }
      this.tone.end = position;
    } else if (this.tone && ++this.silentRun >= kShortestSilence) {
      const tone = this.tone;
      this.tone = null;
      if (tone.crossings >= 2 && this.account.tones.length < kMostTones) {
        this.account.tones.push({
          start: tone.start,
          samples: tone.end - tone.start + 1,
          frequency_hz: (tone.crossings - 1) * sampleRate / (tone.last - tone.first),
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

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.queue.length > 0) {
      const chunk = this.queue[0];
      const count = Math.min(out.length - i, chunk.length - this.offset);
      out.set(chunk.subarray(this.offset, this.offset + count), i);
      i += count;
      this.offset += count;
      this.buffered -= count;
      if (this.offset === chunk.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      if (this.buffered === 0 && this.asked) {
        this.account.underruns += i > 0 ? 1 : 0;
      }
    }
    for (let n = 0; n < out.length; ++n) {
      this.note(out[n], this.account.played + n);
    }
    this.account.played += out.length;
    if (this.buffered < kLowWater && !this.asked) {
      this.asked = true;
      this.port.postMessage({ need: true });
    }
    return true;
  }
}

registerProcessor('speaker', Speaker);
