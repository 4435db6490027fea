// Links that replay a dialogue. A link to a program may carry the text to type into it:
//
//   index.html#NAME?input=TEXT
//   index.html#NAME?input=TEXT&step=N
//
// TEXT is percent-encoded (as encodeURIComponent does; a '+' stands for itself): each line ends
// with %0A, as Enter ends it, and is typed when the program waits for input, after its prompt,
// so that the screen reads as a session typed at the keyboard. %04 is Ctrl-D (the end of the
// input, or a line sent without its newline); text after the last line is left typed on the
// line, not sent, for the learner to go on with. The text is typed through the page's own
// keyboard handling, under every rule that typing is under. A link carries at most
// LINK_INPUT_LIMIT characters of text: a longer one is refused, not cut. With &step=N (or
// ?step=N alone) the page steps through the run and shows its step N once the text is typed
// (steps.js).
export const LINK_INPUT_LIMIT = 4096;

const count = (n) => n.toLocaleString('en');

// The characters of a text as a reader counts them: an emoji is one, not the two code units
// that JavaScript's length counts.
export function characters(text) {
  let n = 0;
  for (let k = 0; k < text.length; k++) {
    const unit = text.charCodeAt(k);
    if (unit < 0xdc00 || unit > 0xdfff) n++; // the second half of a pair is no character
  }
  return n;
}

// {name, input, error, step} of a fragment (without its '#'): the program's name, the text to
// type or null, why the text cannot be typed, or null, and the step to show or null. A
// malformed escape in the name leaves it as it stands, for the page to say that no program has
// that name.
export function parseLink(fragment) {
  const at = fragment.indexOf('?');
  const raw = at < 0 ? fragment : fragment.slice(0, at);
  let name = raw;
  try {
    name = decodeURIComponent(raw);
  } catch {
    // not a valid escape: the name as it stands
  }
  if (at < 0) return { name, input: null, error: null, step: null };
  let query = fragment.slice(at + 1);
  // The step, last: the text to type has its own & percent-encoded.
  let step = null;
  const stepAt = /(?:^|&)step=([1-9][0-9]{0,8})$/.exec(query);
  if (stepAt) {
    step = Number(stepAt[1]);
    query = query.slice(0, stepAt.index);
    if (query === '') return { name, input: null, error: null, step };
  }
  if (!query.startsWith('input=')) {
    const error = 'This link\'s text to type is not in the form #NAME?input=TEXT. ' +
      'Nothing was typed.';
    return { name, input: null, error, step };
  }
  let input;
  try {
    input = decodeURIComponent(query.slice('input='.length));
  } catch {
    const error = 'This link\'s text to type is not well percent-encoded. Nothing was typed.';
    return { name, input: null, error, step };
  }
  const length = characters(input);
  if (length > LINK_INPUT_LIMIT) {
    return {
      name, input: null,
      error: `This link carries ${count(length)} characters to type; a link may carry ` +
        `at most ${count(LINK_INPUT_LIMIT)}. Nothing was typed.`,
      step,
    };
  }
  return { name, input, error: null, step };
}

// The link to page (a URL without its fragment) that replays what was typed (a Typed) into
// name, and shows step (null: none), or {error} when the text is longer than a link may carry.
export function linkTo(page, name, typed, step = null) {
  if (typed.characters > LINK_INPUT_LIMIT) {
    return {
      error: `The lines typed so far are ${count(typed.characters)} characters, more than a link ` +
        `may carry (${count(LINK_INPUT_LIMIT)}).`,
    };
  }
  const input = typed.text ? `?input=${encodeURIComponent(typed.text)}` : '';
  const at = step === null ? '' : `${input ? '&' : '?'}step=${step}`;
  return { link: `${page}#${encodeURIComponent(name)}${input}${at}` };
}

// What was sent to the program, as the text that types it again: lines as they were sent, a
// line sent without its newline followed by Ctrl-D, and Ctrl-D for the end of the input. Only
// what a link can carry is kept; beyond it, only how many characters there are.
export class Typed {
  constructor() {
    this.text = '';
    this.characters = 0;
    this.decoder = new TextDecoder();
  }

  add(text) {
    this.characters += characters(text);
    if (this.characters <= LINK_INPUT_LIMIT) this.text += text;
    else this.text = '';
  }

  sent(bytes) {
    const text = this.decoder.decode(bytes);
    this.add(text.endsWith('\n') ? text : `${text}\x04`);
  }

  ended() {
    this.add('\x04');
  }
}

// The typing of one link's text: its lines, one each time the program waits, by type(text).
// Given a list instead of a text, it types one piece of it each time: a run's input typed again
// as it was first typed, a pasted text at once.
export class Replay {
  constructor(input, type) {
    this.lines = Array.isArray(input) ? input.slice() : input.match(/[^\r\n\x04]*(?:\r\n|[\r\n\x04])|[^\r\n\x04]+$/g) || [];
    this.type = type;
  }

  get done() {
    return this.lines.length === 0;
  }

  // The program waits for input: the next line is typed; text without an end goes last.
  waiting() {
    if (!this.done) this.type(this.lines.shift());
  }
}
