// The site's build installs only the packages that the page ships: those of package.json's
// dependencies, none of its devDependencies (the test tools).
//
//   node packages.mjs --modules NODE_MODULES --package PACKAGE_JSON
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { parseArgs } from 'node:util';

const { values: arg } = parseArgs({ options: { modules: { type: 'string' }, package: { type: 'string' } } });

test('the site\'s build installs the page\'s packages and no others', () => {
  const installed = [];
  for (const name of fs.readdirSync(arg.modules)) {
    if (name.startsWith('.')) continue;
    if (name.startsWith('@')) {
      for (const sub of fs.readdirSync(path.join(arg.modules, name))) installed.push(`${name}/${sub}`);
    } else {
      installed.push(name);
    }
  }
  const wanted = Object.keys(JSON.parse(fs.readFileSync(arg.package, 'utf8')).dependencies);
  assert.deepEqual(installed.sort(), wanted.sort());
});
