// The program's variables at file scope, as the build laid them out:
//
//   node data-layout.mjs --dwarfdump LLVM_DWARFDUMP --wasm NAME.debug.wasm --source MAIN_CPP
//       [--view DATA_VIEW_JSON] --out NAME.data.json
//
// NAME.debug.wasm is the program linked with its debug information, from the same objects as
// the NAME.wasm that the site ships without it, so that its addresses are the shipped ones.
// Each variable declared at file scope in MAIN_CPP that lives in memory is written out with
// its name, its line, its type's name and its layout, which the page's worker uses to read the
// running program's values from its memory:
//
//   {"variables": [{"name": "top", "line": 6, "type": "Integer", "address": 8248,
//                   "layout": {"scalar": "int16"}}, ...]}
//
// DATA_VIEW_JSON, where the program has one (its data-view.json), says how the page draws its
// data: a list of drawings, each naming its variables, which must be among those found:
//   {"draw": "stack", "array": A, "top": T}           A as a column, T its top's index
//   {"draw": "text", "array": A, "index": I}           A's characters, I marking one of them
//   {"draw": "ring", "array": A, "front": F, "rear": R} A as a ring, F and R marking slots
// It comes out as "view" beside "variables".
//
// A layout is {"scalar": S}, S one of int8, uint8, int16, uint16, int32, uint32, float32,
// float64, char, or {"array": N, "of": LAYOUT}. A class of one data member (Integer, Real,
// Array, Text) has the layout of that member. A variable of another type, or one that the
// compiler keeps in no memory (a constant), is left out.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

const { values: arg } = parseArgs({
  options: Object.fromEntries(['dwarfdump', 'wasm', 'source', 'view', 'out'].map((k) => [k, { type: 'string' }])),
});
for (const k of ['dwarfdump', 'wasm', 'source', 'out']) {
  if (!arg[k]) throw new Error(`data-layout: --${k} is missing`);
}

// The debugging entries of llvm-dwarfdump's text: "0xOFFSET:<indent>DW_TAG_..." and its
// attributes, one per line, "DW_AT_...\t(VALUE)"; an entry's depth is its indent.
function entries(text) {
  const all = new Map();
  const stack = [];
  let current = null;
  for (const line of text.split('\n')) {
    let m;
    if ((m = /^0x([0-9a-f]+):( +)(DW_TAG_\w+|NULL)/.exec(line))) {
      const depth = m[2].length;
      while (stack.length && stack.at(-1).depth >= depth) stack.pop();
      if (m[3] === 'NULL') {
        current = null;
        continue;
      }
      current = { offset: parseInt(m[1], 16), tag: m[3], depth, attrs: {}, children: [], parent: stack.at(-1) ?? null };
      if (current.parent) current.parent.children.push(current);
      all.set(current.offset, current);
      stack.push(current);
    } else if (current && (m = /^\s+(DW_AT_\w+)\s+\((.*)\)\s*$/.exec(line))) {
      current.attrs[m[1]] = m[2];
    }
  }
  return all;
}

const quoted = (v) => (v && /^"(.*)"$/.exec(v)?.[1]) ?? null;
const reference = (v) => (v ? parseInt(/^0x([0-9a-f]+)/.exec(v)?.[1] ?? 'NaN', 16) : NaN);
const number = (v) => (v === undefined ? NaN : Number(/^(0x[0-9a-f]+|\d+)/.exec(v)?.[1] ?? NaN));

function scalarOf(entry) {
  const size = number(entry.attrs.DW_AT_byte_size);
  const encoding = entry.attrs.DW_AT_encoding;
  if (/signed_char|unsigned_char/.test(encoding) && size === 1) return 'char';
  if (/DW_ATE_float/.test(encoding)) return { 4: 'float32', 8: 'float64' }[size] ?? null;
  if (/DW_ATE_signed/.test(encoding)) return { 1: 'int8', 2: 'int16', 4: 'int32' }[size] ?? null;
  if (/DW_ATE_unsigned|DW_ATE_boolean/.test(encoding)) return { 1: 'uint8', 2: 'uint16', 4: 'uint32' }[size] ?? null;
  return null;
}

function layoutOf(all, offset, seen = 0) {
  const entry = all.get(offset);
  if (!entry || seen > 32) return null;
  switch (entry.tag) {
  case 'DW_TAG_const_type':
  case 'DW_TAG_volatile_type':
  case 'DW_TAG_typedef':
    return layoutOf(all, reference(entry.attrs.DW_AT_type), seen + 1);
  case 'DW_TAG_base_type': {
    const scalar = scalarOf(entry);
    return scalar ? { scalar } : null;
  }
  case 'DW_TAG_class_type':
  case 'DW_TAG_structure_type': {
    const members = entry.children.filter((c) => c.tag === 'DW_TAG_member' && !c.attrs.DW_AT_external &&
      !c.attrs.DW_AT_declaration);
    if (members.length !== 1 || number(members[0].attrs.DW_AT_data_member_location ?? '0') !== 0) return null;
    return layoutOf(all, reference(members[0].attrs.DW_AT_type), seen + 1);
  }
  case 'DW_TAG_array_type': {
    const element = layoutOf(all, reference(entry.attrs.DW_AT_type), seen + 1);
    const ranges = entry.children.filter((c) => c.tag === 'DW_TAG_subrange_type');
    if (!element || ranges.length === 0) return null;
    let layout = element;
    for (const range of ranges.reverse()) {
      const count = range.attrs.DW_AT_count !== undefined
        ? number(range.attrs.DW_AT_count) : number(range.attrs.DW_AT_upper_bound) + 1;
      if (!(count > 0)) return null;
      layout = { array: count, of: layout };
    }
    return layout;
  }
  default:
    return null;
  }
}

// "console::Array<console::Integer, 20>" as the program writes it: "Array<Integer, 20>".
const typeName = (v) => (/^0x[0-9a-f]+ "(.*)"$/.exec(v ?? '')?.[1] ?? '?').replace(/\bconsole::/g, '').replace(/^const /, '');

const text = execFileSync(arg.dwarfdump, ['--debug-info', arg.wasm], { encoding: 'utf8', maxBuffer: 1 << 28 });
const all = entries(text);
const source = path.resolve(arg.source);
const unit = [...all.values()].find((e) => e.tag === 'DW_TAG_compile_unit' &&
  path.resolve(quoted(e.attrs.DW_AT_comp_dir) ?? '/', quoted(e.attrs.DW_AT_name) ?? '') === source);
if (!unit) throw new Error(`${arg.wasm}: no debug information for ${source}`);

const variables = [];
for (const e of unit.children) {
  if (e.tag !== 'DW_TAG_variable') continue;
  const at = /^DW_OP_addr (0x[0-9a-f]+)$/.exec(e.attrs.DW_AT_location ?? '');
  // The declaration of a variable defined elsewhere names its definition.
  const definition = e.attrs.DW_AT_specification ? all.get(reference(e.attrs.DW_AT_specification)) : e;
  const file = quoted(definition.attrs.DW_AT_decl_file);
  if (!at || !file || path.resolve(file) !== source) continue;
  const layout = layoutOf(all, reference(definition.attrs.DW_AT_type));
  if (!layout) continue;
  variables.push({
    name: quoted(definition.attrs.DW_AT_name),
    line: number(definition.attrs.DW_AT_decl_line),
    type: typeName(definition.attrs.DW_AT_type),
    address: Number(at[1]),
    layout,
  });
}
variables.sort((a, b) => a.line - b.line);

const result = { variables };
if (arg.view) {
  const roles = { stack: ['array', 'top'], text: ['array', 'index'], ring: ['array', 'front', 'rear'] };
  const view = JSON.parse(fs.readFileSync(arg.view, 'utf8'));
  for (const d of view) {
    if (!roles[d.draw]) throw new Error(`${arg.view}: no drawing "${d.draw}"`);
    for (const role of roles[d.draw]) {
      const v = variables.find((x) => x.name === d[role]);
      const wanted = role === 'array' ? 'array' : 'scalar';
      if (!v || !(wanted in v.layout)) {
        throw new Error(`${arg.view}: the ${role} of a ${d.draw}, "${d[role]}", is no ${wanted} at file scope of ${source}`);
      }
    }
  }
  result.view = view;
}
fs.writeFileSync(arg.out, JSON.stringify(result) + '\n');
