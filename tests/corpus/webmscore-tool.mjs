// Runs the notation engine of the npm package webmscore on scores.
//
//   node webmscore-tool.mjs convert IN OUT   a score (.mscx, .mscz) as MusicXML to OUT (compressed
//                                            when OUT ends in .mxl)
//   node webmscore-tool.mjs check FILE       loads a MusicXML file (.musicxml, .mxl) and prints
//                                            {"parts": [names], "measures": n} as JSON
//
// One score a process: the engine does not load a second score after the first one
// is destroyed.
//
// The package's loader fetches its wasm file through the global fetch when one exists;
// under Node that means a request for a file path, so fetch is hidden before the import
// and the loader reads the file from disk instead.
import { readFileSync, writeFileSync } from 'node:fs';
import { extname } from 'node:path';

globalThis.fetch = undefined;
const WebMscore = (await import('webmscore')).default;
await WebMscore.ready;
await WebMscore.setLogLevel(0);

function formatOf(file) {
  const ext = extname(file).slice(1).toLowerCase();
  return ext === 'xml' ? 'musicxml' : ext;
}

async function load(file) {
  return WebMscore.load(formatOf(file), new Uint8Array(readFileSync(file)));
}

const [mode, ...args] = process.argv.slice(2);
try {
  if (mode === 'convert' && args.length === 2) {
    const score = await load(args[0]);
    writeFileSync(args[1], args[1].endsWith('.mxl') ? await score.saveMxl() : await score.saveXml());
    score.destroy(true);
  } else if (mode === 'check' && args.length === 1) {
    const score = await load(args[0]);
    const meta = await score.metadata();
    score.destroy(true);
    process.stdout.write(JSON.stringify({ parts: meta.parts.map((p) => p.name), measures: meta.measures }) + '\n');
  } else {
    process.stderr.write('usage: webmscore-tool.mjs convert IN OUT | check FILE\n');
    process.exit(2);
  }
  process.exit(0);
} catch (e) {
  process.stderr.write(`webmscore-tool: ${e && e.message ? e.message : e}\n`);
  process.exit(1);
}
