// Finds texture images on disk as the desktop's search does (the executable's folder, then the
// model's folder and each folder above it; components matched exactly, else ignoring the case of
// A to Z, the first in byte order), and sizes them from their headers: the answers that node
// gives the wasm module, so that its report can be compared with vyr-info's.

import fs from 'node:fs';
import path from 'node:path';

function components(name) {
  if (name.startsWith('/') || name.startsWith('\\') || /^[A-Za-z]:/.test(name)) return null;
  const out = [];
  for (const c of name.split(/[\\/]/)) {
    if (c === '' || c === '.') continue;
    if (c === '..') {
      if (out.length === 0) return null;
      out.pop();
    } else {
      out.push(c);
    }
  }
  return out.length ? out : null;
}

const foldAscii = (s) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());

function entry(folder, name, mustBeFolder) {
  let names;
  try {
    names = fs.readdirSync(folder);
  } catch {
    return null;
  }
  let found = names.includes(name) ? name : null;
  if (found === null) {
    const matches = names.filter((n) => foldAscii(n) === foldAscii(name)).sort((a, b) =>
      Buffer.compare(Buffer.from(a), Buffer.from(b)));
    found = matches.length ? matches[0] : null;
  }
  if (found === null) return null;
  if (mustBeFolder && !fs.statSync(path.join(folder, found)).isDirectory()) return null;
  return found;
}

function resolveBelow(folder, name) {
  const parts = components(name);
  if (!parts) return null;
  let at = folder;
  for (let i = 0; i < parts.length; ++i) {
    const e = entry(at, parts[i], i + 1 < parts.length);
    if (e === null) return null;
    at += '/' + e;
  }
  return at;
}

export function searchFolders(exeFolder, modelPath) {
  const folders = [exeFolder];
  let f = path.dirname(path.resolve(modelPath));
  for (; f !== path.parse(f).root; f = path.dirname(f)) if (!folders.includes(f)) folders.push(f);
  return folders;
}

// Width and height from the first bytes of a PNG, JPEG, BMP, GIF or TGA file; null when the
// header is not one of them or is cut short.
export function imageSize(b) {
  const u16le = (o) => b[o] | (b[o + 1] << 8);
  const i32le = (o) => b.readInt32LE(o);
  if (b.length >= 24 && b.readUInt32BE(0) === 0x89504e47) return [b.readUInt32BE(16), b.readUInt32BE(20)];
  if (b.length >= 10 && b.toString('latin1', 0, 3) === 'GIF') return [u16le(6), u16le(8)];
  if (b.length >= 26 && b[0] === 0x42 && b[1] === 0x4d) return [i32le(18), Math.abs(i32le(22))];
  if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) {
    for (let o = 2; o + 9 < b.length;) {
      if (b[o] !== 0xff) return null;
      const m = b[o + 1];
      if (m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc)
        return [b.readUInt16BE(o + 7), b.readUInt16BE(o + 5)];
      o += 2 + b.readUInt16BE(o + 2);
    }
    return null;
  }
  if (b.length >= 18 && [1, 2, 3, 9, 10, 11].includes(b[2])) return [u16le(12), u16le(14)];
  return null;
}

// The findTexture of loadModel for a model at modelPath read by an executable in exeFolder.
export function fileTextureFinder(exeFolder, modelPath) {
  const folders = searchFolders(exeFolder, modelPath);
  return async (name) => {
    for (const folder of folders) {
      const at = resolveBelow(folder, name);
      if (at === null) continue;
      let st;
      try {
        st = fs.statSync(at);
      } catch {
        return {found: false};
      }
      if (!st.isFile()) return {found: false};
      const size = imageSize(fs.readFileSync(at));
      if (!size || size[0] <= 0 || size[1] <= 0) return {found: false};
      return {found: true, width: size[0], height: size[1], foundAt: at};
    }
    return {found: false};
  };
}
