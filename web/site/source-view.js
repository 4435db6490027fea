// The program's source beside the terminal (source/NAME.html, highlighted at build time), and
// what ties the run to it: the read the program waits at, the print that wrote last, and the
// print that wrote a line of output the user has chosen. The lines come from the program
// itself (each read and print passes its line, see console/platform/web.js); nothing here
// looks for them in the text.

export class SourceView {
  // panel: the element that scrolls and holds the source; announce(text): says it politely.
  constructor(panel, announce) {
    this.panel = panel;
    this.announce = announce;
    this.name = null;
    this.loaded = Promise.resolve();
    this.marks = { waiting: null, printed: null, step: null, chosen: [] };
    this.cache = new Map();
    // A panel hidden when the line was marked (behind the Manual tab, or the embed's toggle)
    // could not scroll to it: it does when it is shown again.
    let shown = false;
    new ResizeObserver(() => {
      const now = this.panel.clientHeight > 0;
      if (now && !shown) {
        const n = this.marks.waiting ?? this.marks.chosen[0] ?? null;
        const li = n === null ? null : this.line(n);
        if (li) this.reveal(li);
      }
      shown = now;
    }).observe(this.panel);
  }

  load(name) {
    this.name = name;
    if (!this.cache.has(name)) {
      this.cache.set(name, fetch(`source/${name}.html`).then((r) => (r.ok ? r.text() : '')));
    }
    this.marks = { waiting: null, printed: null, step: null, chosen: [] };
    this.panel.dataset.waits = '0';
    this.loaded = this.cache.get(name).then((html) => {
      if (this.name === name) this.panel.innerHTML = html;
    });
    return this.loaded;
  }

  line(n) {
    return this.panel.querySelector(`li[data-line="${n}"]`);
  }

  text(n) {
    return this.line(n)?.textContent.trim() ?? '';
  }

  // Brings a line into the panel's view without scrolling the page.
  reveal(li) {
    if (this.panel.clientHeight === 0) return; // not shown: done when it is
    const top = li.offsetTop; // the panel is the lines' offset parent (style.css)
    if (top < this.panel.scrollTop || top + li.offsetHeight > this.panel.scrollTop + this.panel.clientHeight) {
      this.panel.scrollTop = Math.max(0, top - this.panel.clientHeight / 3);
    }
  }

  mark(kind, n) {
    const old = this.marks[kind];
    if (old === n) return null;
    if (old !== null) this.line(old)?.classList.remove(kind);
    this.marks[kind] = n;
    const li = n === null ? null : this.line(n);
    li?.classList.add(kind);
    return li;
  }

  // The program waits at the read of line n (null: it waits no more).
  // One more wait of the run: how many there were, for whoever must tell one wait from the next
  // at one line.
  count() {
    this.panel.dataset.waits = String(Number(this.panel.dataset.waits || 0) + 1);
  }

  // The program waits at the read of line n (null: it waits no more). It is said once the wait
  // has lasted a moment, so that a paste read line by line says nothing.
  async wait(n) {
    await this.loaded;
    const li = this.mark('waiting', n);
    clearTimeout(this.saying);
    // What was said of an earlier wait is said no more: it is not the state now.
    this.announce('');
    if (li) {
      this.reveal(li);
      this.saying = setTimeout(() => this.announce(`Waiting at line ${n}: ${this.text(n)}`), 400);
    }
  }

  // The statement of the step shown (steps.js), brought into view; null: none.
  async step(n) {
    await this.loaded;
    const li = this.mark('step', n);
    if (li) this.reveal(li);
  }

  async printed(n) {
    await this.loaded;
    this.mark('printed', n);
  }

  // The prints that wrote a chosen line of output.
  async choose(lines) {
    await this.loaded;
    for (const n of this.marks.chosen) this.line(n)?.classList.remove('chosen');
    this.marks.chosen = lines;
    for (const n of lines) this.line(n)?.classList.add('chosen');
    if (lines.length) {
      const li = this.line(lines[0]);
      if (li) this.reveal(li);
      this.announce(`Printed by line ${lines.join(' and ')}: ${lines.map((n) => this.text(n)).join(' ')}`);
    }
  }
}

// Which prints wrote each line of the screen: the lines as the terminal has them (the program's
// output and the typed echo, split at newlines), each with the lines of the prints whose text
// is on it. Only the last lines are kept, more than the terminal's scrollback holds.
export class OutputLines {
  constructor(keep = 10000) {
    this.keep = keep;
    this.reset();
  }

  reset() {
    this.first = 0; // the number of the oldest line kept
    this.lines = [[]];
  }

  // Text that a print of line `site` wrote (site null: typed text, or standard error).
  add(text, site) {
    const parts = text.split('\n');
    parts.forEach((part, k) => {
      if (k > 0) this.lines.push([]);
      const here = this.lines.at(-1);
      if (site !== null && part.replace(/\r/g, '') !== '' && !here.includes(site)) here.push(site);
    });
    this.trim();
  }

  // The same for bytes from..to of a program's output, undecoded: a newline is byte 10 in UTF-8.
  addBytes(bytes, from, to, site) {
    let here = this.lines.at(-1);
    let marked = site === null || here.includes(site);
    for (let k = from; k < to; k++) {
      const b = bytes[k];
      if (b === 10) {
        here = [];
        this.lines.push(here);
        marked = site === null;
      } else if (!marked && b !== 13) {
        here.push(site);
        marked = true;
      }
    }
    this.trim();
  }

  trim() {
    if (this.lines.length > 2 * this.keep) {
      const drop = this.lines.length - this.keep;
      this.lines.splice(0, drop);
      this.first += drop;
    }
  }

  // The prints of the k-th line, from the first of the run.
  sites(k) {
    return this.lines[k - this.first] ?? [];
  }

  get count() {
    return this.first + this.lines.length;
  }
}
