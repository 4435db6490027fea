// The terminal's font sized so that its columns fit the width of its box, at most the size it
// was designed for (largest) and at least one that can be read on a phone (smallest): 80
// columns where they fit at a readable size, and on a narrower screen as many as fit at the
// smallest size, the lines then wrapped at that width as a terminal of that width wraps them
// (the program's output is the same bytes). No scrolling sideways either way. Done again
// whenever the box changes width.
export const COLUMNS = 80;

export function fitColumns(term, box, largest, smallest = 12) {
  let width = -1;
  const fit = () => {
    const style = getComputedStyle(box);
    const room = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    if (room <= 0 || room === width) return;
    width = room;
    const grid = () => term.element.querySelector('.xterm-screen').getBoundingClientRect().width;
    if (term.cols !== COLUMNS) term.resize(COLUMNS, term.rows);
    let size = largest;
    term.options.fontSize = size;
    // The cells' width is rounded to whole device pixels: measure, then shrink until it fits.
    for (let k = 0; k < 40 && grid() > room && size > smallest; k++) {
      size = Math.max(smallest, Math.min(size - 0.25, Math.floor((size * room / grid()) * 4) / 4));
      term.options.fontSize = size;
    }
    // Still too wide at the smallest readable size: fewer columns.
    if (grid() > room) {
      const cell = grid() / term.cols;
      term.resize(Math.max(20, Math.floor(room / cell)), term.rows);
    }
  };
  new ResizeObserver(fit).observe(box);
  fit();
}
