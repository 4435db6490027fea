// simpson-area's table drawn: the points it printed and the curve y = 1/(1+x²) through the
// same range, in an SVG of the page (no library). The table is read from the program's output
// as printed, one "x<tabs>y" row per point after the "X ... Y" heading.
const SVG = 'http://www.w3.org/2000/svg';

export function tableOf(text) {
  const at = text.indexOf('X\t\t\t\tY\n');
  if (at < 0) return [];
  const points = [];
  const row = /^(-?\d+\.\d+)\t+(-?\d+\.\d+)$/;
  for (const line of text.slice(at).split('\n').slice(1)) {
    if (line === '') continue;
    const m = row.exec(line);
    if (!m) break;
    points.push([Number(m[1]), Number(m[2])]);
  }
  return points;
}

function element(name, attributes, parent) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  parent.appendChild(e);
  return e;
}

// Draws the points into svg (viewBox 480 by 300); false when there are none to draw.
export function drawTable(svg, points) {
  svg.replaceChildren();
  if (points.length === 0) return false;
  const xs = points.map((p) => p[0]);
  let lo = Math.min(...xs), hi = Math.max(...xs);
  if (lo === hi) { lo -= 1; hi += 1; }
  const top = Math.max(1, ...points.map((p) => p[1]));
  const left = 48, right = 464, upper = 16, lower = 264;
  const sx = (x) => left + (x - lo) / (hi - lo) * (right - left);
  const sy = (y) => lower - y / top * (lower - upper);

  const axes = element('g', { class: 'axes' }, svg);
  element('line', { x1: left, y1: lower, x2: right, y2: lower }, axes);
  element('line', { x1: left, y1: lower, x2: left, y2: upper }, axes);
  const label = (x, y, text, anchor) => {
    const t = element('text', { x, y, 'text-anchor': anchor }, axes);
    t.textContent = text;
  };
  label(left, lower + 18, String(lo), 'middle');
  label(right, lower + 18, String(hi), 'middle');
  label(left - 6, lower + 4, '0', 'end');
  label(left - 6, sy(top) + 4, String(top), 'end');
  label((left + right) / 2, lower + 32, 'x', 'middle');

  const steps = 120;
  const curve = [];
  for (let k = 0; k <= steps; k++) {
    const x = lo + (hi - lo) * k / steps;
    curve.push(`${sx(x).toFixed(2)},${sy(1 / (1 + x * x)).toFixed(2)}`);
  }
  element('polyline', { class: 'curve', points: curve.join(' ') }, svg);

  const dots = element('g', { class: 'points' }, svg);
  for (const [x, y] of points) {
    const dot = element('circle', { cx: sx(x).toFixed(2), cy: sy(y).toFixed(2), r: 4 }, dots);
    element('title', {}, dot).textContent = `x = ${x}, y = ${y}`;
  }
  return true;
}
