// The terminal's font sized so that all its columns fit the width of its box, at most the
// size it was designed for: on a phone an 80-column dialogue is then read whole, without
// scrolling sideways. Done again whenever the box changes width.
export function fitColumns(term, box, largest) {
  let width = -1;
  const fit = () => {
    const style = getComputedStyle(box);
    const room = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    if (room <= 0 || room === width) return;
    width = room;
    const grid = () => term.element.querySelector('.xterm-screen').getBoundingClientRect().width;
    let size = largest;
    term.options.fontSize = size;
    // The cells' width is rounded to whole device pixels: measure, then shrink until it fits.
    for (let k = 0; k < 40 && grid() > room && size > 4; k++) {
      size = Math.max(4, Math.min(size - 0.25, Math.floor((size * room / grid()) * 4) / 4));
      term.options.fontSize = size;
    }
  };
  new ResizeObserver(fit).observe(box);
  fit();
}
