// A variable's value as the program's memory holds it: a number (a Character's code for a char)
// or a list of them, read by its layout (programs/NAME.data.json: {scalar} or {array, of}).
// One script for the worker (importScripts) and the page (imported for what it sets):
// globalThis.consoleValues.
'use strict';
(() => {
  const scalars = {
    int8: [1, (v, a) => v.getInt8(a)], uint8: [1, (v, a) => v.getUint8(a)], char: [1, (v, a) => v.getInt8(a)],
    int16: [2, (v, a) => v.getInt16(a, true)], uint16: [2, (v, a) => v.getUint16(a, true)],
    int32: [4, (v, a) => v.getInt32(a, true)], uint32: [4, (v, a) => v.getUint32(a, true)],
    float32: [4, (v, a) => v.getFloat32(a, true)], float64: [8, (v, a) => v.getFloat64(a, true)],
    extended80: [10, extended], scan: [1, (v, a) => v.getUint8(a)],
  };
  // An Extended, from its register format (a 64-bit significand, then the sign and the 15-bit
  // exponent), rounded to the nearest double.
  function extended(v, a) {
    const low = v.getUint32(a, true), high = v.getUint32(a + 4, true), top = v.getUint16(a + 8, true);
    const sign = top & 0x8000 ? -1 : 1, exponent = top & 0x7fff;
    if (exponent === 0x7fff) return (high & 0x7fffffff) || low ? NaN : sign * Infinity;
    // The significand in [0, 2) (one rounding, in the addition), then scaled by its power of two.
    const significand = high * 2 ** -31 + low * 2 ** -63;
    return sign * significand * 2 ** (Math.max(exponent, 1) - 16383);
  }
  function sizeOf(l) {
    return l.scalar ? scalars[l.scalar][0] : l.array * sizeOf(l.of);
  }
  function valueAt(view, address, l) {
    if (l.scalar) return scalars[l.scalar][1](view, address);
    const size = sizeOf(l.of);
    return Array.from({ length: l.array }, (_, k) => valueAt(view, address + k * size, l.of));
  }
  // The layout of size bytes of the scalar named (a local variable's, as a run's steps give it):
  // the scalar itself, or an array of them; null for one the page does not read.
  function layoutOf(scalar, size) {
    if (!scalars[scalar]) return null;
    const one = scalars[scalar][0];
    if (size === one) return { scalar };
    return size % one ? null : { array: size / one, of: { scalar } };
  }
  globalThis.consoleValues = { sizeOf, valueAt, layoutOf };
})();
