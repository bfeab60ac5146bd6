// The program itself, as emscripten builds it: its WebAssembly, decoded from
// the page's own copy and compiled once, and its instance, made at loading
// and made anew at Start again; and the one door into it for the page's
// keys and texts (callWithText).
//
// The instance is also the page's global `Module`, as emscripten names it,
// where whoever looks at the page from outside (a test) finds the program's
// own calls.
const program = { compiled: null, instance: null };

// The program's WebAssembly, decoded from the page's own copy of it and
// compiled once, at once: the program then starts while the page loads, and
// its first screen is in the page's first frame. Each instance of the
// program is made from that.
function programModule() {
  if (program.compiled === null) {
    const copy = document.getElementById('program-wasm');
    const text = copy.textContent.trim();
    copy.remove();
    let bytes;
    if (Uint8Array.fromBase64) {
      bytes = Uint8Array.fromBase64(text);
    } else {
      const binary = atob(text);
      bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    }
    program.compiled = new WebAssembly.Module(bytes);
  }
  return program.compiled;
}

// A new instance of the program; `failed` is called if it stops on a fault.
// The program's script, which defines createVireldonProgram, comes after
// the page's own in the page.
export function startProgram(failed) {
  program.instance = {
    print: () => {},
    printErr: () => {},
    onAbort: () => failed(),
    instantiateWasm(imports, receive) {
      try {
        const compiled = programModule();
        const instance = new WebAssembly.Instance(compiled, imports);
        receive(instance, compiled);
        return instance.exports;
      } catch (error) {
        failed();
        return {};
      }
    },
  };
  globalThis.Module = program.instance;
  createVireldonProgram(program.instance);
}

// Calls one of the program's vireldon_ functions with a text, as UTF-8 and
// its length, and returns what it returns. The program's exports are
// called directly: ccall, called while the program waits, would hand back
// a promise of the answer rather than the answer.
const utf8 = new TextEncoder();
export function callWithText(name, text, ...more) {
  const instance = program.instance;
  const bytes = utf8.encode(text);
  const at = instance._malloc(bytes.length + 1);
  try {
    instance.HEAPU8.set(bytes, at);
    return instance['_' + name](at, bytes.length, ...more);
  } finally {
    instance._free(at);
  }
}
