// One mesh's arrays from the module as a three.js geometry in drawing space: model space has Z
// up, drawing space Y up; positions are divided by the document's scale. Every group becomes
// triangles in one index list, in order; an index past the vertices draws the origin, as the
// desktop draws a vertex that the mesh lacks.

import * as THREE from 'three';

function triangles(primitiveType, indices, out) {
  const n = indices.length;
  if (primitiveType === 1) { // strip
    for (let k = 0; k + 2 < n; ++k)
      if (k % 2 === 0) out.push(indices[k], indices[k + 1], indices[k + 2]);
      else out.push(indices[k + 1], indices[k], indices[k + 2]);
  } else if (primitiveType === 2) { // fan
    for (let k = 1; k + 1 < n; ++k) out.push(indices[0], indices[k], indices[k + 1]);
  } else {
    for (let k = 0; k + 2 < n; k += 3) out.push(indices[k], indices[k + 1], indices[k + 2]);
  }
}

export function makeMeshGeometry(arrays, scale) {
  const n = arrays.vertexCount;
  const index = [];
  for (const g of arrays.groups) triangles(g.primitiveType, g.indices, index);
  let missing = false;
  for (let k = 0; k < index.length; ++k)
    if (index[k] >= n) {
      index[k] = n;
      missing = true;
    }
  const count = n + (missing ? 1 : 0);
  const p = new Float32Array(count * 3);
  const src = arrays.positions;
  for (let k = 0; k < n; ++k) {
    p[3 * k] = src[3 * k] / scale;
    p[3 * k + 1] = src[3 * k + 2] / scale;
    p[3 * k + 2] = -src[3 * k + 1] / scale;
  }
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(p, 3));
  if (arrays.normals) {
    const nn = new Float32Array(count * 3);
    const s = arrays.normals;
    for (let k = 0; k < n; ++k) {
      nn[3 * k] = s[3 * k];
      nn[3 * k + 1] = s[3 * k + 2];
      nn[3 * k + 2] = -s[3 * k + 1];
    }
    geometry.setAttribute('normal', new THREE.BufferAttribute(nn, 3));
  } else {
    geometry.setAttribute('normal', new THREE.BufferAttribute(new Float32Array(count * 3), 3));
  }
  const uv = new Float32Array(count * 2);
  uv.set(arrays.texCoords.subarray(0, n * 2));
  geometry.setAttribute('uv', new THREE.BufferAttribute(uv, 2));
  geometry.setIndex(new THREE.BufferAttribute(count > 65535 ? new Uint32Array(index) : new Uint16Array(index), 1));
  return geometry;
}
