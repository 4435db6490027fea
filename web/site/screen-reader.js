// The terminal's screen-reader support, kept usable under a flood of output and true to the
// run on screen. The widget puts what a program prints into a live region, to be read out, up
// to twenty lines at a time; one line of a megabyte would be laid out whole there, holding the
// page up for a long while. Here the live region's text is cut short as soon as it grows beyond
// a few thousand characters, before the page lays it out, and once the output has paused, a
// region that was cut or overflowed says the screen's last lines, which are where a flood
// ended. A new run starts with an empty region, so that nothing of the last one is read again.
const READ_AT_MOST = 4000;
const LAST_LINES = 5;
const PAUSE_MS = 300;

let region = null;
let flooded = false; // the region was cut, or the widget gave up on it, since the last pause
let timer = null;
let term = null;

// The screen's last lines that have text, as the widget's buffer holds them.
function lastLines() {
  const b = term.buffer.active;
  const lines = [];
  for (let y = b.baseY + b.cursorY; y >= 0 && lines.length < LAST_LINES; y--) {
    const text = b.getLine(y)?.translateToString(true) ?? '';
    if (text.trim() !== '') lines.unshift(text);
  }
  return lines.join('\n');
}

export function keepLiveRegionShort(terminal) {
  term = terminal;
  region = term.element.querySelector('.live-region');
  if (!region) return;
  new MutationObserver(() => {
    const text = region.textContent;
    if (text.length > READ_AT_MOST + 1) {
      flooded = true;
      region.textContent = `${text.slice(0, READ_AT_MOST)}…`;
    } else if (text.split('\n').length > 20 || /too much output/i.test(text)) {
      flooded = true;
    }
    clearTimeout(timer);
    timer = setTimeout(() => {
      if (!flooded) return;
      flooded = false;
      region.textContent = lastLines();
    }, PAUSE_MS);
  }).observe(region, { childList: true, characterData: true, subtree: true });
}

// A new run: nothing of the last one is read out again.
export function clearLiveRegion() {
  if (!region) return;
  clearTimeout(timer);
  flooded = false;
  region.textContent = '';
}
