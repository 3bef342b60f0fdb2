// Plays the song's samples in the order the page hands them over (16-bit
// stereo, interleaved) and tells the page, every few render quanta, which
// sample frame it started at which time of the audio context's clock.
class SongQueue extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.played = 0;
    this.generation = 0;
    this.sinceReport = 0;
    this.starved = true;
    this.port.onmessage = (e) => {
      if (e.data.reset !== undefined) {
        this.chunks = [];
        this.offset = 0;
        this.played = 0;
        this.sinceReport = 0;
        this.starved = true;
        this.generation = e.data.reset;
      } else {
        this.chunks.push(e.data.samples);
      }
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1];
    const start = this.played;
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(left.length - i, chunk.length / 2 - this.offset);
      for (let k = 0; k < n; ++k) {
        left[i + k] = chunk[2 * (this.offset + k)] / 32768;
        right[i + k] = chunk[2 * (this.offset + k) + 1] / 32768;
      }
      i += n;
      this.offset += n;
      if (2 * this.offset >= chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, i);
    right.fill(0, i);
    this.played += i;
    // After a gap (the start, or a page too busy to keep up) the report
    // comes at once, so that the page's clock follows the sound again.
    if (i > 0 && (++this.sinceReport >= 8 || this.starved)) {
      this.sinceReport = 0;
      this.port.postMessage({ generation: this.generation, frame: start, time: currentTime });
    }
    this.starved = i < left.length;
    return true;
  }
}

registerProcessor('song-queue', SongQueue);
