// The page's edges: pastes of any size with the page never held up, the workers whatever the
// pace of clicks, control characters shown and never obeyed, keys and text as a terminal takes
// them, and any fragment of the address with Back and Forward.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { dialogueOf } from './dialogues.mjs';
import {
  arg,
  programs,
  open,
  close,
  screen,
  shows,
  until,
  waitForScreen,
  statusOf,
  waitForStatus,
  ctrl,
  paste,
  copiedTranscript,
  worstLag,
  bestLag,
  pasteMade,
  typeAfter,
  menu,
  printedBy,
} from './harness.mjs';

// The page's JavaScript heap in use, in bytes, after a collection.
async function jsHeap(page) {
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  await session.detach();
  return usedSize;
}

describe('pastes of any size: taken whole, read line by line, the page never held up', () => {
  // ring-queue: each cycle inserts a letter (the first of a word) and deletes it, so the
  // letters deleted, in order, in what the program printed, show that every line was read as
  // typed. "4" ends the run. The transcript keeps the session's last lines alone, and says so,
  // in bounded memory, and is copied without holding the page up.
  const rows = [
    { title: '100,000 lines', cycles: 33333, word: 1 },
    { title: '8 MB of long lines', cycles: 4096, word: 2040 },
  ];
  for (const { title, cycles, word } of rows) {
    test(title, () => bestLag(async () => {
      const page = await open('#ring-queue');
      await waitForScreen(page, menu, 'the menu');
      await pasteMade(page, ({ cycles, word }) => {
        let text = '';
        for (let k = 0; k < cycles; k++) text += `1\n${String.fromCharCode(97 + (k % 26)).repeat(word)};\n2\n`;
        return `${text}4\n`;
      }, { cycles, word });
      await waitForStatus(page, 'exit status 0', 60000);
      await until('the screen to show the end', async () => {
        const rows = (await screen(page)).filter((r) => r !== '');
        return { ok: rows.at(-1) === 'BYE BYE', why: `the screen ends with ${rows.at(-1)}` };
      }, 30000);
      const copied = await copiedTranscript(page);
      const lag = await worstLag(page);
      assert.match(copied, /BYE BYE\n+\[exit status 0\]\n$/);
      assert.match(copied, /^\[The transcript keeps the session's last 10,000 lines: earlier ones are left out\.\]\n/);
      assert.ok(copied.length <= 1000200, `the transcript is bounded (${copied.length})`);
      assert.ok(copied.split('\n').length <= 10002, 'the transcript keeps 10,000 lines');
      const heap = await jsHeap(page);
      console.log(`# ${title}: the transcript ${copied.length} characters, the page's heap after it ` +
        `${(heap / 1048576).toFixed(0)} MB, the worst lag ${lag.worst ?? lag} ms`);
      assert.ok(heap < 200 * 1048576, `the page's heap after it: ${(heap / 1048576).toFixed(0)} MB`);
      const printed = await printedBy(page);
      const deleted = [...printed.matchAll(/The Deleted Element is (.)/g)].map((m) => m[1]).join('');
      const inserted = Array.from({ length: cycles }, (_, k) => String.fromCharCode(97 + (k % 26))).join('');
      if (deleted !== inserted) {
        let k = 0;
        while (deleted[k] === inserted[k]) k++;
        const at = printed.split('The Deleted Element is ', k + 1).join('The Deleted Element is ').length;
        assert.fail(`${deleted.length} of ${cycles} deleted, the ${k}th differs: ${JSON.stringify(printed.slice(at - 300, at + 300))}`);
      }
      await close(page);
      return lag;
    }));
  }

  test('a single line of 1 MB, and 20,000 menus back', () => bestLag(async () => {
    const page = await open('#ring-queue');
    await waitForScreen(page, menu, 'the menu');
    await pasteMade(page, () => `1\n${'x'.repeat(1 << 20)}\n${'3\n'.repeat(20000)}2\n4\n`);
    await waitForStatus(page, 'exit status 0', 60000);
    await until('the screen to show the end', async () => {
      const rows = (await screen(page)).filter((r) => r !== '');
      return { ok: rows.at(-1) === 'BYE BYE', why: `the screen ends with ${rows.at(-1)}` };
    }, 30000);
    const copied = await copiedTranscript(page);
    const lag = await worstLag(page);
    const printed = await printedBy(page);
    assert.equal(printed.split('\n|\tx\t|\n').length - 1, 20000, 'every 3 shows the queue');
    assert.match(printed, /The Deleted Element is x\n[^]*BYE BYE\n*$/);
    assert.match(copied, /BYE BYE\n+\[exit status 0\]\n$/);
    assert.ok(copied.length <= 1000200, `the transcript is bounded (${copied.length})`);
    await close(page);
    return lag;
  }));
});

describe('workers: one running and one spare, whatever the pace of clicks', () => {
  test('200 choices 20 ms apart, then the run stopped', async () => {
    const page = await open();
    for (let k = 0; k < 200; k++) {
      await page.click(`a[data-program="${programs[k % programs.length]}"]`);
      await new Promise((r) => setTimeout(r, 20));
    }
    // The last one waits for its input, so that its worker is still running.
    await page.click('a[data-program="fibonacci"]');
    await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'the last one\'s prompt');
    await until('the workers to settle', async () => {
      const n = page.workers().length;
      return { ok: n === 2, why: `${n} workers are alive` };
    });
    await ctrl(page, 'c');
    await waitForStatus(page, 'stopped by Ctrl-C');
    await until('the run\'s worker to end', async () => {
      const n = page.workers().length;
      return { ok: n === 1, why: `${n} workers are alive` };
    });
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(page.workers().length, 1, 'the spare alone');
    await close(page);
  });

  test('200 quick clicks on Run again', async () => {
    const page = await open('#signum');
    for (let k = 0; k < 200; k++) {
      await page.$eval('#again', (b) => { b.disabled = false; b.click(); });
      await new Promise((r) => setTimeout(r, 5));
    }
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
    await until('the workers to settle', async () => {
      const n = page.workers().length;
      return { ok: n === 2, why: `${n} workers are alive` };
    });
    await close(page);
  });
});

describe('control characters are shown, never obeyed; the program gets every byte', () => {
  const rows = [
    // [title, program, pasted, then typed, what the screen shows, what the program prints]
    ['C1 CSI: no screen wiped', 'substring', 'xy\u009b2J\u009bHzz\n', '1 9\n',
      // Nine bytes from the first: each C1 character is two.
      '\nEnter the characters in the string\n:xy\ufffd2J\ufffdHzz\n\nEnter values for m(char no.) & n(no.s of chars) to print\n1 9\nxy\ufffd2J\ufffdH',
      'xy\u009b2J\u009bH'],
    ['C1 OSC 8: no link', 'case-swap', '\u009d8;;http://evil.invalid/\u009cCLICK\u009d8;;\u009c\n', '',
      'enter the strings\ufffd8;;http://evil.invalid/\ufffdCLICK\ufffd8;;\ufffd\n\ufffd8;;HTTP://EVIL.INVALID/\ufffdclick\ufffd8;;\ufffd',
      '\u009d8;;HTTP://EVIL.INVALID/\u009cclick\u009d8;;\u009c'],
    ['C1 OSC query: nothing answered', 'case-swap', 'ab\u009d10;?\u009c\n', '',
      'enter the strings' + 'ab\ufffd10;?\ufffd\nAB\ufffd10;?\ufffd', 'AB\u009d10;?\u009c'],
    ['C0 and DEL in caret notation', 'case-swap', 'a\u0001b\u001b\u007f\n', '',
      'enter the strings' + 'a^Ab\nA^AB', 'A\u0001B'],
    // An escape sequence ends at the first character that cannot belong to it, and that
    // character and all after it are typed.
    ['a broken escape sequence takes nothing after it', 'case-swap', 'ab\u001b[été 2024 word\n', '',
      'enter the strings' + 'abété 2024 word\nABéTé', 'ABéTé'],
    ['F1 (ESC O P) and Up (ESC [ A) type nothing', 'case-swap', 'a\u001bOPb\u001b[Ac\n', '',
      'enter the strings' + 'abc\nABC', 'ABC'],
  ];
  for (const [title, name, pasted, typed, shown, got] of rows) {
    test(title, async () => {
      const page = await open(`#${name}`);
      await waitForScreen(page, dialogueOf(arg.source, name).steps[0].output, 'the prompt');
      await paste(page, pasted);
      if (typed) {
        await new Promise((r) => setTimeout(r, 100));
        await page.keyboard.type(typed);
      }
      await waitForStatus(page, 'exit status 0');
      await waitForScreen(page, shown, 'the screen');
      await new Promise((r) => setTimeout(r, 300));
      await waitForScreen(page, shown, 'the screen a little later');
      assert.equal(await page.$$eval('#terminal a, .xterm-link-layer *', (e) => e.length), 0, 'no link');
      const printed = await printedBy(page);
      assert.ok(printed.includes(got), `the program printed what it got: ${JSON.stringify(printed)}`);
      // The transcript is the text as the screen showed it: nothing in it acts when pasted.
      const copied = await copiedTranscript(page);
      assert.ok(copied.includes(shown.split('\n').at(-1)), `the transcript shows it: ${JSON.stringify(copied)}`);
      assert.doesNotMatch(copied, /[\x00-\x08\x0b-\x1f\x7f-\x9f]/, 'no control character in the transcript');
      assert.doesNotMatch(copied, /rgb:/, 'the widget answered nothing');
      await close(page);
    });
  }
});

describe('keys and text as a terminal takes them', () => {
  const rows = [
    // [title, the keys: a string is typed, {send} inserted without a key press, a name pressed,
    // {press, times} a name pressed so many times]
    ['text inserted without a key press', ['ab', { send: 'é' }, { send: '😀' }, 'Enter'],
      'enter the stringsabé😀\nABé😀'],
    ['a lone Esc is ignored, the key after it kept', ['Escape', 'computer', 'Enter'],
      'enter the stringscomputer\nCOMPUTER'],
    ['Backspace after Tab takes back the tab', ['ab', 'Tab', 'c', 'Backspace', 'Backspace', 'Z', 'Enter'],
      'enter the stringsabZ\nABz'],
    ['Backspace after an emoji takes back all of it', ['a', { send: '😀' }, 'Backspace', 'b', 'Enter'],
      'enter the stringsab\nAB'],
    // The prompt takes 17 columns: the line wraps after 63 characters.
    ['Backspace goes back over the end of a row where the line wrapped',
      ['b'.repeat(30) + 'c'.repeat(50) + 'd'.repeat(5), { press: 'Backspace', times: 25 }, 'Z', 'Enter'],
      `enter the strings${'b'.repeat(30)}${'c'.repeat(30)}Z\n${'B'.repeat(30)}${'C'.repeat(30)}z`],
    ['a line over three rows taken back whole, then typed again after the prompt',
      ['x'.repeat(170), { press: 'Backspace', times: 175 }, 'ok', 'Enter'],
      'enter the stringsok\nOK'],
  ];
  for (const [title, keys, shown] of rows) {
    test(title, async () => {
      const page = await open('#case-swap');
      await waitForScreen(page, 'enter the strings', 'the prompt');
      for (const key of keys) {
        if (key.press) for (let k = 0; k < key.times; k++) await page.keyboard.press(key.press);
        else if (typeof key === 'object') await page.keyboard.sendCharacter(key.send);
        else if (/^[A-Z][a-z]+$/.test(key)) await page.keyboard.press(key);
        else await page.keyboard.type(key);
      }
      await waitForStatus(page, 'exit status 0');
      await waitForScreen(page, shown, 'the screen');
      await close(page);
    });
  }

  test('a paste with CR LF line ends is the same paste with LF; Ctrl-D after a paste sends all of it', async () => {
    const screens = [];
    for (const text of ['ab+\n2\n3\n', 'ab+\r\n2\r\n3\r\n']) {
      const page = await open('#rpn-eval');
      await waitForScreen(page, 'Enter the postfix expression\n:', 'the prompt');
      await paste(page, text);
      await waitForStatus(page, 'exit status 0');
      await new Promise((r) => setTimeout(r, 200));
      screens.push((await screen(page)).join('\n').trimEnd());
      await close(page);
    }
    assert.equal(screens[1], screens[0]);
    assert.match(screens[0], /The Final Answer is 5$/);

    const page = await open('#complex-calc');
    await waitForScreen(page, 'Enter an Operator symbol ( + , - , * , / )\n:', 'the prompt');
    // Ctrl-D in the paste sends its last line as it stands, after the line before it; Ctrl-D
    // typed then ends the input, which ends the last number.
    await paste(page, '+\n1 2 3 4\x04');
    await new Promise((r) => setTimeout(r, 100));
    await ctrl(page, 'KeyD');
    await waitForStatus(page, 'exit status 0');
    assert.match(await printedBy(page), /The Sum is 4\.000000 \+ i6\.000000\n$/);
    await close(page);
  });

  test('a tab and its Backspace line up as the terminal draws them', async () => {
    const page = await open('#case-swap');
    await waitForScreen(page, 'enter the strings', 'the prompt');
    await page.keyboard.type('ab');
    await page.keyboard.press('Tab');
    await page.keyboard.type('c');
    await waitForScreen(page, 'enter the stringsab\tc', 'the tab');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await waitForScreen(page, 'enter the stringsab', 'the line without its tab');
    await close(page);
  });

  test('a cut-off UTF-8 character at the end shows as the replacement character', async () => {
    const page = await open('#substring');
    const [first, second] = dialogueOf(arg.source, 'substring').steps.map((s) => s.output);
    await typeAfter(page, first, 'café\n');
    await typeAfter(page, `${first}café\n${second}`, '3 2\n');
    await waitForStatus(page, 'exit status 0');
    // The program prints the f and the first byte of the é.
    await waitForScreen(page, `${first}café\n${second}3 2\nf\ufffd`, 'the f and the replacement character');
    await close(page);
  });
});

describe('links: any fragment, and Back and Forward through the programs chosen', () => {
  // [fragment, the name as the notice shows it]: as it stands where it cannot be decoded; its
  // invisible and control characters by their code, so that none can reorder or hide the words
  // around it; at most 80 characters. The name is text, isolated in a bdi of its own.
  const long = 'x'.repeat(200000);
  const rows = [
    ['%', '%'], ['%E0', '%E0'], ['nosuch', 'nosuch'], ['%3Cb%3Ex', '<b>x'],
    ['%E2%80%AE.moc.elpmaxe%20ta%20nigol', '[U+202E].moc.elpmaxe ta nigol'],
    ['fibo%E2%80%8Bnacci', 'fibo[U+200B]nacci'],
    ['a%07b%C2%9Bc', 'a[U+0007]b[U+009B]c'],
    [long, `${'x'.repeat(80)}…`],
  ];
  for (const [fragment, shown] of rows) {
    test(`#${fragment.slice(0, 40)}`, async () => {
      const page = await open(`#${fragment}`);
      assert.equal(await page.$eval('#title', (e) => e.textContent), 'No such program');
      assert.equal(await page.$eval('#notice', (e) => e.textContent),
        `There is no program named “${shown}”: choose one from the list.`);
      assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
      assert.deepEqual(await page.$$eval('#notice *', (e) => e.map((n) => n.localName)), ['bdi'], 'the name is text');
      assert.equal(await page.$eval('#notice bdi', (e) => e.textContent), shown);
      await close(page);
    });
  }

  test('an unknown name during a run ends it; Back and Forward', async () => {
    const page = await open('#fibonacci');
    const fib = dialogueOf(arg.source, 'fibonacci').steps[0].output;
    await waitForScreen(page, fib, 'fibonacci');
    await page.click('a[data-program="signum"]');
    await waitForScreen(page, 'Enter value of x\n:', 'signum');
    await page.evaluate(() => { location.hash = '#nosuch'; });
    await until('no program', async () => ({
      ok: (await page.$eval('#title', (e) => e.textContent)) === 'No such program', why: 'still a program',
    }));
    assert.equal(await statusOf(page), '');
    await until('the run\'s worker to end', async () => ({ ok: page.workers().length === 1, why: `${page.workers().length} workers` }));
    assert.equal(await page.$$eval('a[aria-current]', (e) => e.length), 0);
    for (const [go, name, prompt] of [['back', 'signum', 'Enter value of x\n:'], ['back', 'fibonacci', fib],
      ['forward', 'signum', 'Enter value of x\n:']]) {
      await (go === 'back' ? page.goBack() : page.goForward());
      await until(`${go} to ${name}`, async () => {
        const title = await page.$eval('#title', (e) => e.textContent);
        return { ok: title === name, why: `the title is ${title}` };
      });
      assert.equal(new URL(page.url()).hash, `#${name}`);
      await waitForScreen(page, prompt, `${name}'s prompt`);
    }
    await close(page);
  });
});
