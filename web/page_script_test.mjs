// The page's script as made from its modules (page_script.mjs): the page's
// own modules make one script that compiles; a small set of modules, made
// into one script, does what the same modules do loaded as modules; and
// what the one script could not do as modules do is refused, naming the
// module.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import vm from 'node:vm';
import { pageScript } from './page_script.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// A folder of modules, from their names and texts; the first is the entry.
function modules(files) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'page-script-'));
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
    fs.writeFileSync(path.join(folder, name), text);
  }
  return path.join(folder, Object.keys(files)[0]);
}

test("the page's own modules make one script that compiles", () => {
  const script = pageScript(path.join(here, 'page', 'main.mjs'));
  assert.doesNotThrow(() => new vm.Script(script));
  // Every module of the folder is in it, each once (the tests and their
  // fixture are not the page's).
  const parts = script.match(/^\/\/ ---- module .*$/gm).map(line => line.slice('// ---- module '.length));
  const folder = fs.readdirSync(path.join(here, 'page'))
    .filter(file => file.endsWith('.mjs') && !file.endsWith('_test.mjs') && file !== 'screen_fixture.mjs');
  assert.deepEqual([...parts].sort(), folder.sort());
});

test('made into one script, modules do what they do as modules', async () => {
  const entry = modules({
    'main.mjs': [
      "import { first, Named } from './parts/names.mjs';",
      "import {",
      "  add,",
      "  counter,",
      "} from './count.mjs';",
      'add();',
      'globalThis.result = { first, total: counter.n, named: new Named().name, kind: typeof add };',
    ].join('\n'),
    'count.mjs': [
      '// Evaluated once, however many import it.',
      'export const counter = { n: 0 };',
      'let step = 1;',
      'export function add() { counter.n += step; return counter.n; }',
    ].join('\n'),
    'parts/names.mjs': [
      "import { add as bump } from '../count.mjs';",
      'export class Named { constructor() { this.name = "named"; } }',
      'export const first = bump();',
    ].join('\n'),
  });

  const context = vm.createContext({});
  vm.runInContext(pageScript(entry), context);
  await import(pathToFileURL(entry));
  // (The script ran in a realm of its own: its objects are copied here.)
  const made = { ...context.result };
  assert.deepEqual(made, { first: 1, total: 2, named: 'named', kind: 'function' });
  assert.deepEqual(globalThis.result, made);
});

test('what one script could not do as modules do is refused', () => {
  const refused = [
    [{ 'main.mjs': 'export let count = 0;' }, /main\.mjs: holds "export let count = 0;"/],
    [{ 'main.mjs': 'export default 1;' }, /main\.mjs: holds "export default 1;"/],
    [{ 'main.mjs': 'const a = 1;\nexport { a };' }, /main\.mjs: holds "export \{ a \};"/],
    [{ 'main.mjs': "import * as all from './a.mjs';", 'a.mjs': '' }, /main\.mjs: holds "import \* as all/],
    [{ 'main.mjs': "import x from './a.mjs';", 'a.mjs': '' }, /main\.mjs: holds "import x from/],
    [{ 'main.mjs': "const a = import('./a.mjs');", 'a.mjs': '' }, /main\.mjs: holds "import\('\.\/a\.mjs'\);"/],
    [{ 'main.mjs': 'const here = import.meta.url;' }, /main\.mjs: holds "import\.meta\.url;"/],
    [{ 'main.mjs': "import { a } from 'a';" }, /main\.mjs: imports 'a', not a path/],
    [{ 'main.mjs': "import { a } from './a.mjs';" }, /main\.mjs: imports .*a\.mjs, which is not there/],
    [{ 'main.mjs': "import { b } from './a.mjs';", 'a.mjs': 'export const a = 1;' },
     /main\.mjs: imports b, which a\.mjs does not export/],
    [{
      'main.mjs': "import { a } from './a.mjs';",
      'a.mjs': "import { b } from './b.mjs';\nexport const a = b;",
      'b.mjs': "import { a } from './a.mjs';\nexport const b = 1;",
    }, /b\.mjs: imports in a cycle: a\.mjs -> b\.mjs -> a\.mjs/],
    [{ 'main.mjs': "import { a } from './a.mjs';\nconst module_main = a;", 'a.mjs': 'export const a = 1;' },
     /main\.mjs: uses the name module_main/],
  ];
  for (const [files, message] of refused) {
    assert.throws(() => pageScript(modules(files)), message, JSON.stringify(files));
  }
});
