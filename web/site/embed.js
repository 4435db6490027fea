// The page of one program alone (embed.html), in a frame of another page: the terminal fills
// the frame, as many rows as its height holds, and one button shows in its place the program's
// source with the line it waits at, its data, its manual (a tab beside the source) and
// simpson-area's plot, and back. Nothing here moves the page around it: no
// scrolling into view, no taking the focus until the reader comes to the frame.
export const embedded = document.documentElement.classList.contains('embed');

// The terminal's rows fitted to the height of its box, whenever the box changes size or the
// rows do (a font fitted to the width makes them shorter).
export function fitRows(term, box) {
  const fit = () => {
    const style = getComputedStyle(box);
    const room = box.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    const screen = term.element?.querySelector('.xterm-screen');
    if (room <= 0 || !screen) return;
    const row = screen.getBoundingClientRect().height / term.rows;
    const rows = Math.max(4, Math.floor(room / row));
    if (row > 0 && rows !== term.rows) term.resize(term.cols, rows);
  };
  const observer = new ResizeObserver(fit);
  observer.observe(box);
  const screen = term.element?.querySelector('.xterm-screen');
  if (screen) observer.observe(screen);
  fit();
}

// The button that shows the terminal or the panel beside it, one at a time.
export function viewToggle(button, term, terminal, panel) {
  const show = (which) => {
    const onPanel = which === 'panel';
    terminal.hidden = onPanel;
    panel.hidden = !onPanel;
    button.textContent = onPanel ? 'Terminal' : 'Source';
    button.setAttribute('aria-pressed', String(onPanel));
    if (!onPanel) term.focus();
  };
  button.addEventListener('click', () => show(panel.hidden ? 'panel' : 'terminal'));
  return {
    // A program chosen: its terminal shown.
    chosen(name) {
      button.disabled = false;
      terminal.hidden = false;
      panel.hidden = true;
      button.textContent = 'Source';
      button.setAttribute('aria-pressed', 'false');
      const course = document.getElementById('course');
      if (course) course.href = `index.html#${encodeURIComponent(name)}`;
    },
  };
}
