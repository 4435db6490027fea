// The workers that the runs take: one spare started ahead of time, its script loaded, so that a
// chosen program need not wait for one. However fast programs are chosen there is at most one
// spare, and it is started only once a choice has settled; a run ends its own worker.
const SETTLE_MS = 100;

export class Workers {
  constructor(script) {
    this.script = script;
    this.spare = null;
    this.timer = null;
    this.startSpare();
  }

  startSpare() {
    this.timer = null;
    if (this.spare) return;
    const worker = new Worker(this.script);
    // One that failed to load is dropped.
    worker.addEventListener('error', () => {
      if (this.spare === worker) {
        worker.terminate();
        this.spare = null;
      }
    });
    this.spare = worker;
  }

  // A worker for a run: the spare, or a new one; the next spare follows a little later.
  take() {
    const worker = this.spare || new Worker(this.script);
    this.spare = null;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.startSpare(), SETTLE_MS);
    return worker;
  }
}
