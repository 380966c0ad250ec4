// The speaker's audio worklet: plays the game's tones where they are made. The page posts every
// change the game makes to its player, with the sample of the run time it was made on; the
// replica of player and tone generator (speaker.wasm, platform/web/speaker_module.cpp, compiled
// by the page and handed over in processorOptions) does each on its sample and makes the
// samples, so nothing here waits on the page's thread. While nothing sounds, nothing is made:
// the output stays the silence it is given. When a sound has died away it tells the page, with
// how many batches of changes it had, so that the page suspends the audio context only when no
// change has gone out since.
'use strict';

class Speaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { exports } = new WebAssembly.Instance(options.processorOptions.module, {});
    exports._initialize();
    this.speaker = exports;
    // The module's memory is fixed, so this view stays valid.
    this.samples = new Float32Array(exports.memory.buffer, exports.pwisp_speaker_samples(), 1024);
    // From page.speakerOps: { ops: Float64Array }, four numbers an operation (code, sample,
    // ticks, frequency), as pwisp_speaker_post takes them.
    this.received = 0; // batches of changes, counted as the page counts them
    this.port.onmessage = (event) => {
      this.received = event.data.batch;
      const ops = event.data.ops;
      for (let i = 0; i + 3 < ops.length; i += 4) {
        this.speaker.pwisp_speaker_post(ops[i], ops[i + 1], ops[i + 2], ops[i + 3]);
      }
    };
  }

  process(inputs, outputs) {
    if (!this.speaker.pwisp_speaker_busy()) {
      return true;
    }
    const out = outputs[0][0];
    const more = this.speaker.pwisp_speaker_render(out.length);
    out.set(this.samples.subarray(0, out.length));
    if (!more) {
      this.port.postMessage({ quiet: true, received: this.received });
    }
    return true;
  }
}

registerProcessor('speaker', Speaker);
