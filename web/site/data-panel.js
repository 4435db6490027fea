// The program's data as its memory holds it at each wait and at the end: its variables at file
// scope in a table (name, type, value), and for the stack and queue programs a drawing of
// them, as programs/NAME/data-view.json says: a stack as a column with its top marked, a text
// with one index marked, a ring with its front and rear. The values are the worker's reading
// of the program's memory (see worker.js); nothing here computes them.

const svgNS = 'http://www.w3.org/2000/svg';

function el(tag, attrs = {}, ...children) {
  const e = tag.startsWith('svg:') ? document.createElementNS(svgNS, tag.slice(4)) : document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === 'class') e.setAttribute('class', v);
    else if (k === 'text') e.textContent = v;
    else e.setAttribute(k, v);
  }
  for (const c of children) if (c) e.append(c);
  return e;
}

// A Character as the page shows it: itself when printable, else its escape ('\0' for NUL).
export function character(code) {
  const c = code & 0xff;
  if (c === 0) return '\\0';
  if (c === 9) return '\\t';
  if (c === 10) return '\\n';
  if (c >= 32 && c < 127) return String.fromCharCode(c);
  return `\\x${c.toString(16).padStart(2, '0')}`;
}

// What a Scan says of the read that gave it.
const scanOutcomes = ['complete', 'end of input', 'not a number'];

function scalarText(layout, v) {
  if (layout.scalar === 'char') return `'${character(v)}'`;
  if (layout.scalar === 'scan') return scanOutcomes[v] ?? String(v);
  if (layout.scalar.startsWith('float')) return Number.isFinite(v) ? String(Math.fround(v)) : String(v);
  return String(v);
}

export function valueText(layout, v) {
  if (layout.scalar) return scalarText(layout, v);
  if (layout.of.scalar === 'char') return v.map((c) => character(c)).join(' ');
  return `${v.map((x) => valueText(layout.of, x)).join(', ')}`;
}

const arrayCell = (layout, v) => (layout.of.scalar === 'char' ? character(v) : valueText(layout.of, v));

// rpn-eval's and expr-convert's stacks: the cells from the bottom (index 0) up, those above the
// top kept but faded (the program never reads them again until it pushes there).
function drawStack(d, variables, values) {
  const array = variables.get(d.array);
  const top = values[d.top];
  const cells = values[d.array].map((v, k) => el('li', {
    class: `cell${k <= top ? ' live' : ''}${k === top ? ' top' : ''}`, 'data-index': k,
  }, el('span', { class: 'index', text: k }), el('span', { class: 'value', text: arrayCell(array.layout, v) }),
  k === top ? el('span', { class: 'mark', text: `\u2190 ${d.top}` }) : null));
  const caption = `${d.array}: ${top + 1} of ${cells.length} in use, ${d.top} = ${top}`;
  return el('figure', { class: 'draw stack', 'data-array': d.array },
    el('ol', { class: 'cells', 'aria-hidden': 'true' }, ...cells.reverse()),
    el('figcaption', { text: caption }));
}

// expr-convert's input and output: the characters in a row, the index marking one of them.
function drawText(d, variables, values) {
  const index = values[d.index];
  const cells = values[d.array].map((v, k) => el('li', {
    class: `cell${k === index ? ' at' : ''}${(v & 0xff) === 0 ? ' nul' : ''}`, 'data-index': k,
  }, el('span', { class: 'value', text: character(v) }), el('span', { class: 'index', text: k })));
  return el('figure', { class: 'draw text', 'data-array': d.array },
    el('ol', { class: 'cells', 'aria-hidden': 'true' }, ...cells),
    el('figcaption', { text: `${d.array}, ${d.index} = ${index}` }));
}

// ring-queue's ring: ten slots round a circle, the queue from front to rear filled, the slot
// at the rear the one the next insert takes (and, when the ring is full, the one kept free).
function drawRing(d, variables, values) {
  const slots = values[d.array];
  const n = slots.length;
  const f = values[d.front], r = values[d.rear];
  const count = (r - f + n) % n;
  const full = (r + 1) % n === f;
  const size = 260, c = size / 2, radius = 92, cell = 30;
  const svg = el('svg:svg', { viewBox: `0 0 ${size} ${size}`, role: 'img', 'aria-hidden': 'true' });
  for (let k = 0; k < n; k++) {
    const angle = (2 * Math.PI * k) / n - Math.PI / 2;
    const x = c + radius * Math.cos(angle), y = c + radius * Math.sin(angle);
    const inQueue = (k - f + n) % n < count;
    const kind = inQueue ? 'live' : k === r ? (full ? 'free kept' : 'free next') : 'free';
    const g = el('svg:g', { class: `slot ${kind}`, 'data-index': k });
    g.append(el('svg:rect', { x: x - cell / 2, y: y - cell / 2, width: cell, height: cell, rx: 5 }));
    // A slot outside the queue keeps its stale Character, faded: the program never reads it.
    g.append(el('svg:text', { x, y: y + 5, 'text-anchor': 'middle', class: 'value', text: (slots[k] & 0xff) ? character(slots[k]) : '' }));
    const lx = c + (radius - 30) * Math.cos(angle), ly = c + (radius - 30) * Math.sin(angle);
    g.append(el('svg:text', { x: lx, y: ly + 4, 'text-anchor': 'middle', class: 'index', text: k }));
    const marks = [k === f ? d.front : '', k === r ? d.rear : ''].filter(Boolean).join(' ');
    if (marks) {
      const mx = c + (radius + 30) * Math.cos(angle), my = c + (radius + 30) * Math.sin(angle);
      g.append(el('svg:text', { x: mx, y: my + 5, 'text-anchor': 'middle', class: 'mark', text: marks }));
    }
    svg.append(g);
  }
  svg.append(el('svg:text', { x: c, y: c + 5, 'text-anchor': 'middle', class: 'count',
    text: `${count} of ${n - 1}` }));
  const caption = `${d.array}: ${count} in the queue${full ? ' (full: the slot at ' + d.rear + ' stays free)' : ''}, ` +
    `${d.front} = ${f}, ${d.rear} = ${r}`;
  return el('figure', { class: 'draw ring', 'data-array': d.array }, svg, el('figcaption', { text: caption }));
}

const drawings = { stack: drawStack, text: drawText, ring: drawRing };

// The drawings are for the eye; their captions and the table say the same in words.
export class DataPanel {
  // section: the panel's region (its heading inside); it stays hidden for a program without
  // variables at file scope.
  constructor(section) {
    this.section = section;
    this.body = section.querySelector('.data-body');
    this.layout = null;
  }

  reset(layout) {
    this.layout = layout && layout.variables.length ? layout : null;
    this.body.replaceChildren();
    this.section.hidden = !this.layout;
  }

  // values: each variable's, by name; when, where they are not the live ones, what they are.
  show(values, when = null) {
    if (!this.layout || !values) return;
    const variables = new Map(this.layout.variables.map((v) => [v.name, v]));
    const pictures = (this.layout.view || []).map((d) => drawings[d.draw](d, variables, values));
    const rows = this.layout.variables.map((v) => el('tr', { 'data-name': v.name },
      el('th', { scope: 'row' }, el('code', { text: v.name })),
      el('td', { text: v.type }),
      el('td', { class: 'value', text: valueText(v.layout, values[v.name]) })));
    const table = el('table', { class: 'variables' },
      el('caption', { text: `Variables at file scope, as the program's memory holds them${when ? ` ${when}` : ''}` }),
      el('thead', {}, el('tr', {}, el('th', { scope: 'col', text: 'name' }),
        el('th', { scope: 'col', text: 'type' }), el('th', { scope: 'col', text: 'value' }))),
      el('tbody', {}, ...rows));
    this.body.replaceChildren(el('div', { class: 'pictures' }, ...pictures), table);
    // A stack's top (its bottom cell while it is empty) is where it changes: kept in view where
    // the panel scrolls in a box of its own (rpn-eval's 20 cells are taller than the box under
    // the terminal of a laptop's screen).
    for (const stack of this.body.querySelectorAll('.stack')) {
      const cell = stack.querySelector('.cell.top') ?? stack.querySelector('.cell[data-index="0"]');
      if (cell) keepInView(cell);
    }
  }
}

// Scrolls the nearest box that scrolls so that e is in its view, if it is not; never the page.
function keepInView(e) {
  let box = e.parentElement;
  while (box && !/auto|scroll/.test(getComputedStyle(box).overflowY)) box = box.parentElement;
  if (!box || box === document.scrollingElement || box.clientHeight === 0) return;
  const at = e.getBoundingClientRect();
  const view = box.getBoundingClientRect();
  const top = view.top + box.clientTop;
  if (at.top < top) box.scrollTop -= top - at.top;
  else if (at.bottom > top + box.clientHeight) box.scrollTop += at.bottom - (top + box.clientHeight);
}
