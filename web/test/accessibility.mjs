// The page to an accessibility checker (axe-core, one of the test tools), in the states a
// learner sees.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { dialogueOf } from './dialogues.mjs';
import {
  arg,
  browser,
  origin,
  open,
  close,
  screen,
  until,
  waitForScreen,
  typeAfter,
  menu,
} from './harness.mjs';

// The accessibility checker (axe-core, one of the test tools) finds nothing wrong with the page in
// the states a learner sees: the welcome; a program on a desktop, its data drawn beside the
// terminal; a phone's Terminal, Source and Manual tabs; and the embed with its panel shown.
describe('the page to an accessibility checker', () => {
  const checker = fs.readFileSync(path.join(path.resolve(arg.modules), 'axe-core', 'axe.min.js'),
    'utf8');
  // The checker runs through the devtools protocol, which the page's policy does not restrict.
  async function faults(page) {
    await page.evaluate(checker);
    return page.evaluate(async () => (await window.axe.run(document)).violations.map((v) =>
      `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  }
  const present = (page, selector) => until(`${selector} on the page`, async () =>
    ({ ok: await page.$(selector) !== null, why: 'not yet' }));
  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true };

  test('the welcome, and ring-queue with its ring drawn, on a desktop', async () => {
    // A window low enough that the box under the terminal scrolls.
    const page = await open('', { width: 1280, height: 720 });
    await present(page, '[data-program]');
    assert.deepEqual(await faults(page), [], 'the welcome');
    await page.click('a[data-program="ring-queue"]');
    const menu = dialogueOf(arg.source, 'ring-queue').steps[0].output;
    await typeAfter(page, menu, '1\n');
    await typeAfter(page, `${menu}1\n\nEnter the Element\n`, 'a\n');
    await present(page, '#data .ring .live');
    assert.deepEqual(await faults(page), [], 'ring-queue');
    await close(page);
  });

  test('rpn-eval on a phone, its Terminal, Source and Manual tabs', async () => {
    const page = await open('#rpn-eval', phone);
    const prompt = 'Enter the postfix expression\n:';
    await waitForScreen(page, prompt, 'the first prompt');
    await page.keyboard.type('ab+\n');
    await waitForScreen(page, `${prompt}ab+\n3\nEnter the Value of a\n`, 'the first value asked');
    await page.keyboard.type('2\n');
    await present(page, '#data .stack .cell.live');
    assert.deepEqual(await faults(page), [], 'the terminal');
    for (const tab of ['source', 'manual']) {
      await page.tap(`#tab-${tab}`);
      await present(page, `#${tab}:not([hidden])`);
      assert.deepEqual(await faults(page), [], `the ${tab}`);
    }
    await close(page);
  });

  test('stepping: the bar, a step shown with its data and locals', async () => {
    const page = await open(`#rpn-eval?input=${encodeURIComponent('ab+\n2\n3\n')}&step=50`, { width: 1280, height: 720 });
    await until('step 50 with its locals', async () => ({
      ok: await page.$eval('#locals', (e) => !e.hidden && e.dataset.step === '50'), why: 'not yet',
    }));
    assert.deepEqual(await faults(page), [], 'a step shown');
    // Every control of the bar has a name, and each button its key.
    const unnamed = await page.$$eval('#steps button, #steps input', (all) => all
      .filter((e) => !(e.textContent.trim() || e.getAttribute('aria-label')) ||
        (e.tagName === 'BUTTON' && !e.getAttribute('aria-keyshortcuts')))
      .map((e) => e.id));
    assert.deepEqual(unnamed, []);
    assert.equal(await page.$eval('#step-said', (e) => e.getAttribute('aria-live')), 'polite');
    await close(page);
  });

  test('the embed, its terminal and then its source and data', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 600 });
    await page.goto(`${origin}/embed.html#ring-queue?input=1%0Aa%0A`);
    await until('the element inserted', async () => {
      const rows = await screen(page);
      return { ok: rows.includes('Enter Ur Choice'), why: rows.join('\n') }; // the second menu's
    });
    assert.deepEqual(await faults(page), [], 'the terminal');
    await page.click('#view');
    await present(page, '#panel:not([hidden])');
    assert.deepEqual(await faults(page), [], 'the source and data');
    await page.close();
  });
});
