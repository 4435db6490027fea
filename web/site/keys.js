// Ways of typing besides the widget's own handling of the keyboard.

// Text inserted without a key press (an emoji picker, dictation, an on-screen keyboard) comes
// as an input event of the terminal's text area. The widget takes it itself, except in its
// screen-reader mode, which the page keeps on: then it is taken here, as the widget would,
// when no key that the widget has handled went with it.
export function listenForInsertedText(term, feed) {
  const area = term.textarea;
  let down = false;    // a key is held
  let pressed = false; // the widget has taken the key pressed
  area.addEventListener('keydown', () => { down = true; pressed = false; });
  area.addEventListener('keypress', () => { pressed = true; });
  area.addEventListener('keyup', () => { down = false; pressed = false; });
  area.addEventListener('input', (event) => {
    if (!term.options.screenReaderMode) return;
    if (event.inputType !== 'insertText' || !event.data || event.isComposing || down || pressed) return;
    feed(event.data);
    area.value = '';
  });
}

// The keys a touch screen has no way to type: each button of `bar` sends its data-key
// ("enter", "ctrl-d", "ctrl-c") as the key would, and leaves the focus in the terminal, so that
// its on-screen keyboard stays up.
const sent = { enter: '\r', 'ctrl-d': '\x04', 'ctrl-c': '\x03' };
export function onScreenKeys(bar, term, feed) {
  for (const button of bar.querySelectorAll('button[data-key]')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      feed(sent[button.dataset.key]);
      term.focus();
    });
  }
}

// A paste is taken here rather than by the widget, which would first rewrite the whole of it
// (its line ends) in one go: the line discipline takes a long paste a slice at a time, and
// treats a line ended by CR LF, CR or LF alike.
export function takePastes(term, feed) {
  term.element.addEventListener('paste', (event) => {
    event.preventDefault();
    event.stopPropagation();
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    term.textarea.value = '';
    if (text === '') return;
    term.scrollToBottom();
    feed(text);
  }, true);
}

// The browser's keys for the clipboard, as in any text box: Ctrl+V (Cmd+V, Ctrl+Shift+V)
// pastes, by the browser's own paste (taken by takePastes); Ctrl+C (Cmd+C, Ctrl+Shift+C)
// copies the terminal's selection when there is one, by the browser's own copy (which the
// widget fills with the selection), and leaves the program running. Without a selection
// Ctrl+C interrupts, as a terminal's does; Cmd+C and Ctrl+Shift+C then do nothing.
//
// And Tab, which in the terminal types a tab, leaves it forward after Esc (as code editors let
// a key move the focus on), and always when no program runs (running() false); Shift+Tab
// leaves it backward, as the browser does.
export function terminalKeys(term, running) {
  let escaped = false; // the key before was Esc
  term.attachCustomKeyEventHandler((event) => {
    if (event.type !== 'keydown') return true;
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      const leave = event.shiftKey || escaped || !running();
      escaped = false;
      return !leave; // false: the browser moves the focus
    }
    if (!['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) escaped = event.key === 'Escape';
    if (event.altKey || !(event.ctrlKey || event.metaKey)) return true;
    const key = event.key.toLowerCase();
    if (key === 'v') return false;
    if (key === 'c' && (term.hasSelection() || event.shiftKey || event.metaKey)) return false;
    return true;
  });
}
