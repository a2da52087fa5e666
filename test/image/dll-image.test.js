'use strict';

// The cross-built DLL as a file, read with MinGW-w64's objdump on the build machine (run by
// the Linux node, not under Wine): what it exports and what it imports.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const root = path.join(__dirname, '..', '..');
const shipped = path.join(root, 'prebuilds', 'win32-x64', 'quillfen.node');
// The same image before it was stripped: it gives the addresses their names.
const withSymbols = path.join(root, 'build-windows', 'Release', 'quillfen.node');
const objdump = (...args) =>
  execFileSync('x86_64-w64-mingw32-objdump', args, { encoding: 'utf8', maxBuffer: Infinity });
const dump = (...flags) => objdump(...flags, shipped);

function sections() {
  // "  8 .CRT  00000068  0000000255ba9000  ..." then a line of flags.
  const lines = dump('-h').split('\n');
  const list = [];
  for (let i = 0; i < lines.length; i++) {
    const m = /^\s*(\d+)\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s/.exec(lines[i]);
    if (!m) continue;
    list[Number(m[1])] = {
      name: m[2], size: BigInt('0x' + m[3]), vma: BigInt('0x' + m[4]),
      flags: lines[i + 1].trim().split(/,\s*/),
    };
  }
  return list;
}

// name -> { section, address } for the COFF symbols (section numbers count from 1).
function symbols(secs) {
  const table = new Map();
  for (const line of objdump('-t', withSymbols).split('\n')) {
    const m = /^\[\s*\d+\]\(sec\s+(-?\d+)\).*\s0x([0-9a-f]+)\s+(\S+)$/.exec(line);
    if (!m || Number(m[1]) < 1) continue;
    const section = secs[Number(m[1]) - 1];
    table.set(m[3], { section: section.name, address: section.vma + BigInt('0x' + m[2]) });
  }
  return table;
}

function headers() {
  const text = dump('-p');
  const imageBase = BigInt('0x' + /^ImageBase\s+([0-9a-f]+)/m.exec(text)[1]);
  const exportBlock = (title) => {
    const start = text.indexOf(title);
    if (start < 0) return [];
    return text.slice(start).split('\n\n')[0].split('\n').slice(1);
  };
  const exportNames = exportBlock('[Ordinal/Name Pointer] Table')
    .map((l) => /^\s*\[\s*(\d+)\]\s+(\S+)$/.exec(l)).filter(Boolean).map((m) => m[2]);
  const exportAddresses = exportBlock('Export Address Table -- Ordinal Base')
    .map((l) => /\+base\[\s*(\d+)\]\s+([0-9a-f]+) Export RVA/.exec(l)).filter(Boolean)
    .map((m) => ({ ordinal: Number(m[1]), rva: BigInt('0x' + m[2]) }));
  const ordinalBase = Number(/^Ordinal Base\s+(\d+)/m.exec(text)?.[1]);
  const imports = [...text.matchAll(/DLL Name: (\S+)/g)].map((m) => m[1].toLowerCase());
  return { imageBase, exportNames, exportAddresses, ordinalBase, imports };
}

test('the one export is the static-constructor table entry of ModuleConstructor', () => {
  const secs = sections();
  const syms = symbols(secs);
  const { imageBase, exportNames, exportAddresses, ordinalBase } = headers();

  assert.deepEqual(exportNames, ['_register_addon_']);
  assert.equal(ordinalBase, 1);
  assert.equal(exportAddresses.length, 1);
  assert.equal(exportAddresses[0].ordinal, 1);

  const entry = syms.get('_register_addon_');
  assert.ok(entry, 'the entry is in the symbol table');
  assert.equal(exportAddresses[0].rva, entry.address - imageBase);

  // .CRT$XCA..XCZ are merged into .CRT in name order; __xc_a and __xc_z bound the
  // constructors that the C runtime runs while the DLL loads, .CRT$XCU among them.
  const crt = secs.find((s) => s.name === '.CRT');
  assert.equal(entry.section, '.CRT');
  assert.ok(!crt.flags.includes('CODE'), `.CRT is data: ${crt.flags}`);
  assert.ok(syms.get('__xc_a').address < entry.address, 'after __xc_a');
  assert.ok(entry.address < syms.get('__xc_z').address, 'before __xc_z');

  // The pointer stored there (an absolute address, at the preferred image base).
  const bytes = [];
  for (const line of dump('-s', '-j', '.CRT').split('\n')) {
    const m = /^\s*([0-9a-f]+) ((?:[0-9a-f]{2,8} ?){1,4})/.exec(line);
    if (m) bytes.push({ at: BigInt('0x' + m[1]), hex: m[2].replace(/\s/g, '') });
  }
  const hex = bytes.map((b) => b.hex).join('');
  const offset = Number(entry.address - bytes[0].at) * 2;
  const stored = Buffer.from(hex.slice(offset, offset + 16), 'hex').readBigUInt64LE();
  const ctor = [...syms].find(([name]) => /ModuleConstructor/.test(name));
  assert.ok(ctor, 'ModuleConstructor is in the symbol table');
  assert.equal(ctor[1].section, '.text');
  assert.equal(stored, ctor[1].address, 'the entry holds ModuleConstructor\'s address');
});

test('it imports Windows\' own DLLs only: no host by name, no runtime of the compiler', () => {
  assert.deepEqual(headers().imports.sort(),
    ['kernel32.dll', 'msvcrt.dll', 'ole32.dll', 'user32.dll']);
});

// This toolchain's lazy-binding thunk saves no xmm register, so on Windows the first getVolume()
// could be garbled. Wine's loader leaves those registers alone: only the image can show it.
test('Node-API is bound before the module registers, and nothing is bound lazily', () => {
  const syms = [...symbols(sections())];
  assert.deepEqual(syms.filter(([name]) => /tailMerge|delayLoadHelper/.test(name)), []);
  const address = (pattern) => syms.find(([name]) => pattern.test(name))?.[1].address;
  assert.ok(address(/^__xc_a$/) < address(/bindNodeApiEntry/), 'in the constructor table');
  assert.ok(address(/bindNodeApiEntry/) < address(/^_register_addon_$/), 'before the registration');
});

test('it is stripped', () => assert.match(dump('-t'), /no symbols/));
