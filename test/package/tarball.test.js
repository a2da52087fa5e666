'use strict';

// The package as an application gets it: packed in a bare clone, installed in an empty folder.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { tempDir, succeed } = require('../common/run');
const { root, bareClone } = require('./helpers');

const windowsNode = path.join(root, 'scripts', 'windows', 'node.sh');

test('the packed tarball in an empty application', async (t) => {
  const clone = bareClone(t);
  const app = tempDir(t);
  const installed = path.join(app, 'node_modules', 'quillfen');
  const binary = path.join(installed, 'prebuilds', 'win32-x64', 'quillfen.node');
  const runInApp = (node, file, source) => {
    fs.writeFileSync(path.join(app, file), source);
    return succeed(t, node, [file], { cwd: app });
  };
  const loadError = (node) => runInApp(node, 'fails.js',
    'try { require("quillfen"); } catch (error) { console.log(String(error)); }');

  succeed(t, 'npm', ['pack', '--pack-destination', app], { cwd: clone });
  const [tarball] = fs.readdirSync(app);
  fs.writeFileSync(path.join(app, 'package.json'), '{}');
  succeed(t, 'npm', ['install', '--offline', `./${tarball}`], { cwd: app });

  await t.test('holds what a user needs and nothing else', () => {
    assert.deepEqual(succeed(t, 'tar', ['-tzf', tarball], { cwd: app }).trim().split('\n').sort(), [
      'LICENSE', 'README.md', 'examples/demo.js', 'examples/switch-device.js', 'index.d.ts',
      'index.js', 'package.json', 'prebuilds/win32-x64/quillfen.node',
    ].map((file) => `package/${file}`));
    const { packages } = require(path.join(app, 'package-lock.json'));
    assert.deepEqual(Object.keys(packages), ['', 'node_modules/quillfen']);
    assert.equal(packages['node_modules/quillfen'].hasInstallScript, undefined);
    assert.ok(!fs.readFileSync(binary).includes(clone), 'a path of the build is in the binary');
  });

  await t.test('on Linux, loading it says that it needs Windows on x64', () => {
    assert.match(loadError(process.execPath),
      new RegExp(`^Error: .*linux-${process.arch}.* needs Windows on x64`));
  });

  await t.test('its types serve require and import', () => {
    fs.cpSync(path.join(root, 'test', 'types'), path.join(app, 'types'), { recursive: true });
    succeed(t, path.join(clone, 'node_modules', '.bin', 'tsc'), ['-p', 'types'], { cwd: app });
  });

  await t.test('on Windows, the README\'s example and the demo run as they are', () => {
    const [, example] = /```js\n(.*?)```/s.exec(fs.readFileSync(`${installed}/README.md`, 'utf8'));
    assert.match(runInApp(windowsNode, 'readme.js', example), /^100\n.*'Speakers'.*stopped\n$/s);
    assert.match(succeed(t, windowsNode, [path.join(installed, 'examples', 'demo.js'), '0']),
      /^quillfen \d.*volume 100%.*stopped listening\n$/s);
  });

  await t.test('on Windows, the default import and named imports work', () => {
    assert.equal(runInApp(windowsNode, 'imports.mjs', `
      import quillfen, { getVolume, version } from 'quillfen';
      console.log(getVolume(), quillfen.getVolume === getVolume, version());`),
    `100 true ${require('../../package.json').version}\n`);
  });

  await t.test('on Windows, a binary that fails to load keeps its own error', () => {
    fs.writeFileSync(binary, 'damaged');
    assert.match(loadError(windowsNode), /^Error: .*quillfen\.node/s);
  });
});
