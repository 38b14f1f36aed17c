// Drives the wasm module through one load: the module reads the model's bytes as vyr-info reads
// the file at the path given, and every texture name it asks for is answered by findTexture
// (which finds and sizes the image) before the report is made.

// Text of the module's strings: names are bytes (the format's code page), kept one char a byte.
function bytesAt(mod, ptr) {
  const heap = mod.HEAPU8;
  let end = ptr;
  while (heap[end] !== 0) ++end;
  return heap.subarray(ptr, end);
}

export function latin1(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192)
    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return s;
}

// A string of one char a byte as a NUL-terminated byte string on the module's heap.
function withBytes(mod, text, use) {
  const ptr = mod._malloc(text.length + 1);
  for (let i = 0; i < text.length; ++i) mod.HEAPU8[ptr + i] = text.charCodeAt(i) & 0xff;
  mod.HEAPU8[ptr + text.length] = 0;
  try {
    return use(ptr);
  } finally {
    mod._free(ptr);
  }
}

export const Outcomes = ['loaded', 'not_opened', 'binary', 'stopped', 'error'];

// Loads bytes (a Uint8Array, or null for a file that could not be read) as the file at path.
// findTexture(name) resolves to {found, width, height, foundAt, image}; full adds every vertex,
// weight and index to the report. Gives {outcome, report (the JSON text), describe (vyr-info's
// line), textures: [{name, ...answer}], loadSeconds (the module's read of the file)}.
export async function loadModel(mod, {path, bytes, findTexture, full = false}) {
  let outcome;
  const started = performance.now();
  if (bytes === null) {
    // No such file in the module's file system: the load says so in the system's words.
    outcome = withBytes(mod, path, (p) => mod._vyr_load(p, 0, 0));
  } else {
    const at = mod._malloc(Math.max(1, bytes.length));
    if (at === 0) throw new Error('Out of memory');
    mod.HEAPU8.set(bytes, at);
    try {
      outcome = withBytes(mod, path, (p) => mod._vyr_load(p, at, bytes.length));
    } finally {
      mod._free(at);
    }
  }
  const loadSeconds = (performance.now() - started) / 1000;
  const textures = [];
  const count = mod._vyr_texture_name_count();
  for (let i = 0; i < count; ++i) textures.push({name: latin1(bytesAt(mod, mod._vyr_texture_name(i)))});
  for (let i = 0; i < count; ++i) {
    const a = (await findTexture(textures[i].name)) || {found: false};
    Object.assign(textures[i], a);
    withBytes(mod, a.found ? a.foundAt : '', (p) =>
      mod._vyr_texture_answer(i, a.found ? 1 : 0, a.width | 0, a.height | 0, p));
  }
  const report = new TextDecoder().decode(bytesAt(mod, mod._vyr_report(full ? 1 : 0)));
  const describe = latin1(bytesAt(mod, mod._vyr_describe()));
  return {outcome: Outcomes[outcome], report, describe, textures, loadSeconds};
}

// The arrays that drawing takes from mesh i of model m: positions (centred, model space), and
// normals and texture coordinates when the mesh has them, and each group's indices.
export function meshArrays(mod, m, i, mesh) {
  const n = mod._vyr_mesh_vertex_count(m, i);
  const slot = (s, c) => {
    const ptr = mod._vyr_mesh_slot(m, i, s, c);
    return new Float32Array(mod.HEAPF32.buffer, ptr, n * c).slice();
  };
  const attribs = mesh.fixed_vertex_attribs;
  const out = {vertexCount: n, positions: slot(1, 3), groups: []};
  if (attribs[3] !== 0) out.normals = slot(3, 3);
  out.texCoords = slot(2, 2);
  mesh.groups.forEach((g, k) => {
    const count = mod._vyr_group_index_count(m, i, k);
    const ptr = mod._vyr_group_indices(m, i, k);
    out.groups.push({
      primitiveType: g.primitive_type,
      indices: count ? new Uint16Array(mod.HEAPU16.buffer, ptr, count).slice() : new Uint16Array(0),
    });
  });
  return out;
}
