// Makes the page's own script from its modules (page/, from page/main.mjs):
// one classic script, for the page to hold inline, so that the page stays one
// file that opens offline and its content security policy names the script
// by its hash.
//
// Each module becomes a function of its own, run once, after the modules it
// imports; what it exports is handed to those that import it. The modules
// keep to what that makes exactly the same as the browser's own modules:
//
// - imports of named exports alone, `import { a, b as c } from './x.mjs';`,
//   from a path relative to the module, and no module imported, directly
//   or not, by one it imports (no cycle);
// - exports of declarations alone, `export function f`, `export const x`,
//   `export class C`: never `export let` or `var`, which an importer would
//   see change, nor `export default` or a list;
// - no dynamic `import()` and no `import.meta`.
//
// Anything else is refused, naming the module and what it holds. The
// modules' own tests load them as they are, as modules.
import fs from 'node:fs';
import path from 'node:path';

const kImport = /^import\s*\{([^}]*)\}\s*from\s*'([^']+)';[ \t]*$/gm;
const kExport = /^export (?:async )?(?:function\*? ?|const |class )([A-Za-z_$][\w$]*)/gm;
const kIdentifier = /^[A-Za-z_$][\w$]*$/;

function refuse(file, what) {
  throw new Error(`${file}: ${what}`);
}

// A module's imports ({ from, names: [[exported, local]] }), the names it
// exports, and its text with the import statements and the word `export`
// taken out.
function readModule(file) {
  const text = fs.readFileSync(file, 'utf8');
  const imports = [];
  let body = text.replace(kImport, (_, list, from) => {
    if (!from.startsWith('./') && !from.startsWith('../')) refuse(file, `imports '${from}', not a path`);
    const names = list.split(',').map(name => name.trim()).filter(name => name !== '').map(name => {
      const parts = name.split(/\s+as\s+/);
      if (parts.length > 2 || !parts.every(part => kIdentifier.test(part))) {
        refuse(file, `imports "${name}" from '${from}'`);
      }
      return [parts[0], parts[1] ?? parts[0]];
    });
    imports.push({ from: path.resolve(path.dirname(file), from), names });
    return '';
  });
  const exports = [];
  body = body.replace(kExport, (declaration, name) => {
    exports.push(name);
    return declaration.slice('export '.length);
  });
  const left = body.match(/^(?:import|export)\b.*$/m) ?? body.match(/\bimport\s*(?:\(|\.\s*meta\b).*$/m);
  if (left) refuse(file, `holds "${left[0].trim()}"`);
  return { imports, exports, body };
}

// The modules from `entry` on, each after those it imports.
function inOrder(entry) {
  const modules = new Map();  // file -> module, in order
  const open = [];            // the modules being read, each importing the next
  const visit = file => {
    if (modules.has(file)) return;
    if (open.includes(file)) {
      const cycle = [...open.slice(open.indexOf(file)), file].map(f => path.basename(f));
      refuse(open.at(-1), `imports in a cycle: ${cycle.join(' -> ')}`);
    }
    if (!fs.existsSync(file)) refuse(open.at(-1) ?? file, `imports ${file}, which is not there`);
    open.push(file);
    const module = readModule(file);
    for (const { from } of module.imports) visit(from);
    open.pop();
    modules.set(file, module);
  };
  visit(path.resolve(entry));
  return modules;
}

export function pageScript(entry) {
  const modules = inOrder(entry);
  const root = path.dirname(path.resolve(entry));
  const names = new Map();  // file -> the name its exports have in the script
  for (const file of modules.keys()) {
    const name = 'module_' + path.relative(root, file).replace(/\.mjs$/, '').replace(/\W/g, '_');
    if ([...names.values()].includes(name)) refuse(file, `has the name of another module, ${name}`);
    names.set(file, name);
  }
  const parts = [
    "'use strict';",
    `// The page's own script, made from its modules (${path.basename(root)}/, from ` +
      `${path.basename(entry)}),`,
    '// each in a function of its own, after those it imports.',
  ];
  for (const [file, { imports, exports, body }] of modules) {
    const name = names.get(file);
    for (const other of names.values()) {
      if (new RegExp(`\\b${other}\\b`).test(body)) refuse(file, `uses the name ${other}, which the script takes`);
    }
    const taken = imports.map(({ from, names: list }) => {
      const exported = modules.get(from).exports;
      for (const [wanted] of list) {
        if (!exported.includes(wanted)) refuse(file, `imports ${wanted}, which ${path.basename(from)} does not export`);
      }
      const fields = list.map(([wanted, local]) => (wanted === local ? wanted : `${wanted}: ${local}`));
      return `const { ${fields.join(', ')} } = ${names.get(from)};`;
    });
    const isEntry = file === path.resolve(entry);
    parts.push(
      `// ---- module ${path.relative(root, file)}`,
      `${isEntry ? '' : `const ${name} = `}(() => {`,
      ...taken,
      body.trim(),
      ...(isEntry ? [] : [`return { ${exports.join(', ')} };`]),
      '})();',
    );
  }
  return parts.join('\n') + '\n';
}
