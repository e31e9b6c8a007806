// Runs a program of the browser build under node, for the test command.
//   node under_node.mjs run PROGRAM.js [ARGS...]
//       runs it; its output and exit code are the test's
//   node under_node.mjs compare NATIVE PROGRAM.js [ARGS...]
//       runs the desktop executable and the WebAssembly build with the same arguments and fails
//       unless both print the same report and end with the same exit code
// A program that was not built is a skip (exit 77) with the reason, as is a missing emscripten.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';

const skip = 77;

// Node 18 and 20 turn on fetch, and emscripten 3.1.6's loader then takes the wrong path.
const nodeFlags = ['--no-experimental-fetch'];

function run(command, args) {
  return new Promise((done) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [],
      err = [];
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => err.push(d));
    child.on('error', (e) => done({ code: -1, stdout: '', stderr: `cannot start ${command}: ${e.message}\n` }));
    child.on('close', (code, signal) =>
      done({
        code: code ?? `signal ${signal}`,
        stdout: Buffer.concat(out).toString(),
        stderr: Buffer.concat(err).toString(),
      }),
    );
  });
}

function requireBuilt(program) {
  if (existsSync(program)) return;
  console.log(
    `web test skipped: ${program} is not built. The browser build needs emscripten ` +
      `(Debian: apt-get install emscripten); bash tools/web --build makes it.`,
  );
  process.exit(skip);
}

// The first lines where two reports part, with a little context.
function difference(what, native, wasm) {
  const a = native.split('\n'),
    b = wasm.split('\n');
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) ++i;
  const lines = [`${what} differs from line ${i + 1}:`];
  for (let k = Math.max(0, i - 2); k < Math.min(Math.max(a.length, b.length), i + 4); ++k) {
    if (a[k] === b[k]) lines.push(`    ${a[k] ?? ''}`);
    else {
      if (k < a.length) lines.push(`  native: ${a[k]}`);
      if (k < b.length) lines.push(`  wasm:   ${b[k]}`);
    }
  }
  return lines.join('\n');
}

const [mode, ...rest] = process.argv.slice(2);
if (mode === 'run' && rest.length >= 1) {
  const [program, ...args] = rest;
  requireBuilt(program);
  const child = spawn(process.execPath, [...nodeFlags, program, ...args], { stdio: 'inherit' });
  child.on('close', (code, signal) => {
    if (signal) console.log(`${program} ended by ${signal}`);
    process.exit(code ?? 1);
  });
} else if (mode === 'compare' && rest.length >= 2) {
  const [native, program, ...args] = rest;
  requireBuilt(program);
  const [a, b] = await Promise.all([run(native, args), run(process.execPath, [...nodeFlags, program, ...args])]);
  process.stdout.write(b.stdout);
  process.stderr.write(b.stderr);
  const faults = [];
  if (a.code !== b.code) faults.push(`exit code: native ${a.code}, wasm ${b.code}`);
  if (a.stdout !== b.stdout) faults.push(difference('the report', a.stdout, b.stdout));
  if (a.stderr !== b.stderr) faults.push(difference('the error output', a.stderr, b.stderr));
  if (faults.length) {
    console.log(`\nThe WebAssembly build does not match the desktop build:\n${faults.join('\n')}`);
    process.exit(1);
  }
  console.log(`\nsame report and exit code (${a.code}) as the desktop build`);
  process.exit(0);
} else {
  console.error('usage: node under_node.mjs run PROGRAM.js [ARGS...] | compare NATIVE PROGRAM.js [ARGS...]');
  process.exit(2);
}
