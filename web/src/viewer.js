// The page: opens a model (picker, drop, ?model=URL, window.vyrViewer.open), has the worker load
// it with the wasm module, and draws it with three.js as the desktop viewer draws it: its camera,
// turntable, light and background, opaque meshes first and blended ones after, in file order.

import * as THREE from 'three';
import {TGALoader} from 'three/examples/jsm/loaders/TGALoader.js';

import {makeMeshGeometry} from './mesh_geometry.js';
import {urlTextureFinder, fileTextureFinder} from './texture_lookup.js';

const Background = [40, 111, 162];
const CameraDistance = 49;
const FieldOfView = 45, NearPlane = 4, FarPlane = 40000;
const DegreesPerPixel = 0.5, ZoomFactor = 1.1, WheelStep = 120, MaxTilt = 90;
const FitMargin = 1.05, FarthestShare = 16;
const TurnStep = 1 / 60; // one degree a step: 60 degrees a second
const EdgeColour = [0.95, 0.85, 0.2];
const MaxLoadImageBytes = 512 * 1024 * 1024;

const canvas = document.getElementById('view');
const overlay = document.getElementById('overlay');
const infoPanel = document.getElementById('info');
const helpPanel = document.getElementById('help');
const errorLine = document.getElementById('error');
const progress = document.getElementById('progress');
const progressBar = document.getElementById('progress-bar');
const picker = document.getElementById('picker');

// Colours are the desktop's bytes as they are: no colour management.
THREE.ColorManagement.enabled = false;
// ?antialias=0 draws without multisampling, as the desktop's offscreen screenshots are drawn.
const params = new URLSearchParams(location.search);
const renderer = new THREE.WebGLRenderer({canvas, antialias: params.get('antialias') !== '0',
  preserveDrawingBuffer: true});
renderer.setClearColor(new THREE.Color(...Background.map((c) => c / 255)), 1);
renderer.outputColorSpace = THREE.LinearSRGBColorSpace;
renderer.sortObjects = false; // file order, as the desktop draws
const scene = new THREE.Scene();
const camera = new THREE.PerspectiveCamera(FieldOfView, 1, NearPlane, FarPlane);
const root = new THREE.Group(); // the camera's turn, tilt, distance and pan
root.matrixAutoUpdate = false;
scene.add(root);

const view = {angle: 0, tilt: 0, distance: CameraDistance, pan: [0, 0], paused: false, wireframe: false};
const home = {distance: CameraDistance, pan: [0, 0]};
let zoom = {nearest: NearPlane + 1, farthest: CameraDistance};
let current = null; // {name, info, radius, objects, textures}
let fixedAngle = null;
let turnAccumulator = 0;
let lastTime = performance.now();
let frames = 0, fps = 0, fpsSince = lastTime;
let worker = null;
let loading = false;

// For scripts and tests: open(url) resolves to the report; ready is true once the first picture
// after a load is drawn; setAngle(deg) stops the turntable there; report is the last report.
const api = {ready: false, open, setAngle, report: null, readyAt: null, timings: null};
window.vyrViewer = api;

// ---- Drawing -----------------------------------------------------------------------------------

const vertexShader = `
varying vec3 EyeNormalDirection;
varying float EyeNormalLength;
varying vec2 TexCoord;
void main() {
  vec3 EyeNormal = normalMatrix * normal;
  EyeNormalLength = length(EyeNormal);
  EyeNormalDirection = EyeNormalLength > 0.0 ? EyeNormal / EyeNormalLength : vec3(0.0);
  TexCoord = uv;
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}`;

// Light 0 and the material as fixed function starts them: a white light along the eye's Z, the
// scene's ambient 0.2 on the material's 0.2, diffuse 0.8; then modulated by the first layer.
const fragmentShader = `
uniform sampler2D Base;
uniform bool Unlit;
uniform vec3 Color;
varying vec3 EyeNormalDirection;
varying float EyeNormalLength;
varying vec2 TexCoord;
void main() {
  vec4 T = texture2D(Base, TexCoord);
  if (Unlit) { gl_FragColor = vec4(Color, 1.0) * T; return; }
  vec3 N = vec3(0.0);
  float L = length(EyeNormalDirection);
  if (L > 0.0) N = EyeNormalDirection * (EyeNormalLength / L);
  float Diffuse = max(dot(N, vec3(0.0, 0.0, 1.0)), 0.0);
  vec4 Lit = clamp(vec4(vec3(0.04 + 0.8 * Diffuse), 1.0), 0.0, 1.0);
  gl_FragColor = Lit * T;
}`;

const white = new THREE.DataTexture(new Uint8Array([255, 255, 255, 255]), 1, 1);
white.needsUpdate = true;

function textureOf(image) {
  if (!image) return white;
  const t = image.isDataTexture ? image : new THREE.Texture(image);
  t.wrapS = t.wrapT = THREE.RepeatWrapping;
  t.magFilter = THREE.LinearFilter;
  t.minFilter = THREE.LinearMipmapLinearFilter;
  t.generateMipmaps = true;
  t.colorSpace = THREE.NoColorSpace;
  t.needsUpdate = true;
  return t;
}

function materialFor(mesh, material, images) {
  const layers = material ? material.textures : [];
  let color = [1, 1, 1];
  let base = white;
  layers.forEach((layer, k) => {
    const image = layer.loaded ? images.get(layer.file_name) : null;
    if (!image) color = mesh.default_color;
    if (k === 0) base = textureOf(image);
  });
  const unlit = mesh.fixed_vertex_attribs[3] === 0;
  return new THREE.ShaderMaterial({
    vertexShader, fragmentShader,
    uniforms: {Base: {value: base}, Unlit: {value: unlit}, Color: {value: new THREE.Vector3(...color)}},
    side: THREE.DoubleSide,
    transparent: mesh.has_alpha,
    blending: mesh.has_alpha ? THREE.NormalBlending : THREE.NoBlending,
    depthWrite: true,
  });
}

// The desktop's scale: the largest extent of the first model over 25, as a Single.
function modelScale(info) {
  const m = info.models && info.models[0];
  if (!info.loaded || !m) return 1;
  const e = [0, 1, 2].map((k) => m.bounds_max[k] - m.bounds_min[k]);
  const s = Math.max(e[0], e[1], e[2]);
  return s > 0 ? Math.fround(s / 50 * 2) : 1;
}

function clearModel() {
  if (!current) return;
  for (const o of current.objects) {
    o.traverse((x) => {
      if (x.geometry) x.geometry.dispose();
      if (x.material) x.material.dispose();
    });
    root.remove(o);
  }
  for (const t of current.textures) t.dispose();
  current = null;
}

function buildModel(name, result, images) {
  clearModel();
  const info = result.info;
  const scale = modelScale(info);
  const objects = [];
  const textures = [];
  let order = 0;
  let radius2 = 0;
  const byModel = new Map();
  for (const m of result.meshes) {
    if (!byModel.has(m.model)) byModel.set(m.model, []);
    byModel.get(m.model).push(m);
  }
  // As on the desktop, only a loaded document is drawn.
  (info.loaded ? info.models : []).forEach((model, mi) => {
    const placed = new THREE.Group();
    placed.matrixAutoUpdate = false;
    const p = model.placement.slice();
    for (const k of [12, 13, 14]) p[k] = Math.fround(p[k] * Math.fround(1 / scale));
    placed.matrix.fromArray(p);
    for (const arrays of byModel.get(mi) || []) {
      const mesh = model.meshes[arrays.mesh];
      if (!mesh.groups.length || !arrays.vertexCount) continue;
      const material = materialFor(mesh, model.materials[mesh.material_ref], images);
      if (material.uniforms.Base.value !== white) textures.push(material.uniforms.Base.value);
      const geometry = makeMeshGeometry(arrays, scale);
      const positions = geometry.getAttribute('position').array;
      const v = new THREE.Vector3();
      for (let k = 0; k < positions.length; k += 3) {
        v.set(positions[k], positions[k + 1], positions[k + 2]).applyMatrix4(placed.matrix);
        const d2 = v.lengthSq();
        if (Number.isFinite(d2)) radius2 = Math.max(radius2, d2);
      }
      const object = new THREE.Mesh(geometry, material);
      object.frustumCulled = false;
      object.renderOrder = (mesh.has_alpha ? 1e6 : 0) + order++;
      placed.add(object);
    }
    root.add(placed);
    objects.push(placed);
  });
  current = {name, info, objects, textures, radius: Math.sqrt(radius2), stats: statsOf(info)};
  setWireframe(view.wireframe);
  setZoomRange(current.radius);
}

// How near and how far the wheel takes the camera, for a model of radius r.
function setZoomRange(r) {
  zoom = {nearest: Math.min(NearPlane + Math.max(r, 1), view.distance),
    farthest: Math.max(FarthestShare * r / Math.sin(FieldOfView / 2 * Math.PI / 180), view.distance)};
  zoom.farthest = Math.max(zoom.farthest, zoom.nearest);
}

function statsOf(info) {
  const s = {models: 0, meshes: 0, vertices: 0, triangles: 0, materials: 0, loaded: 0, missing: 0};
  for (const m of info.models || []) {
    ++s.models;
    s.materials += m.materials.length;
    for (const mat of m.materials) for (const t of mat.textures) if (t.loaded) ++s.loaded; else ++s.missing;
    for (const mesh of m.meshes) {
      ++s.meshes;
      s.vertices += mesh.vertex_count;
      for (const g of mesh.groups)
        s.triangles += g.primitive_type === 0 ? Math.floor(g.index_count / 3) : Math.max(0, g.index_count - 2);
    }
  }
  return s;
}

function resize() {
  const w = window.innerWidth, h = Math.max(1, window.innerHeight);
  renderer.setPixelRatio(window.devicePixelRatio || 1);
  renderer.setSize(w, h, false);
  overlay.width = Math.round(w * (window.devicePixelRatio || 1));
  overlay.height = Math.round(h * (window.devicePixelRatio || 1));
  camera.aspect = w / h;
  camera.updateProjectionMatrix();
}

function placeCamera() {
  const m = new THREE.Matrix4().makeTranslation(view.pan[0], view.pan[1], -view.distance);
  m.multiply(new THREE.Matrix4().makeRotationX(view.tilt * Math.PI / 180));
  m.multiply(new THREE.Matrix4().makeRotationY(view.angle * Math.PI / 180));
  root.matrix.copy(m);
  root.matrixWorldNeedsUpdate = true;
}

function drawOverlay() {
  const ctx = overlay.getContext('2d');
  const ratio = window.devicePixelRatio || 1;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, overlay.width, overlay.height);
  ctx.font = 'bold 11px sans-serif';
  ctx.fillStyle = '#fff';
  ctx.textBaseline = 'top';
  if (current && current.info.loaded) ctx.fillText('Model: ' + current.name, 3, 3);
  ctx.textAlign = 'right';
  ctx.fillText('FPS: ' + fps, window.innerWidth - 5, 3);
  ctx.textAlign = 'center';
  if (!current && !loading && helpPanel.hidden)
    ['No model is open.', 'O, or a click: choose a model file', 'or drop a model file (*.txt) with its images']
      .forEach((line, k) => ctx.fillText(line, window.innerWidth / 2, window.innerHeight / 2 - 21 + 14 * k));
  ctx.textAlign = 'left';
}

function frame(now) {
  const dt = (now - lastTime) / 1000;
  lastTime = now;
  ++frames;
  if (now - fpsSince >= 1000) {
    fps = Math.round(frames * 1000 / (now - fpsSince));
    frames = 0;
    fpsSince = now;
  }
  const turning = fixedAngle === null && !view.paused && !drag.left && current && current.info.loaded;
  if (turning) {
    turnAccumulator += dt;
    while (turnAccumulator >= TurnStep) {
      turnAccumulator -= TurnStep;
      view.angle = (view.angle + 1) % 360;
    }
  }
  placeCamera();
  renderer.render(scene, camera);
  drawOverlay();
  requestAnimationFrame(frame);
}

// ---- Loading -----------------------------------------------------------------------------------

function showError(text) {
  errorLine.textContent = text;
  errorLine.hidden = !text;
}

function showProgress(share) {
  progress.hidden = share === null;
  if (share !== null) progressBar.style.width = `${Math.round(Math.min(1, share) * 100)}%`;
}

async function fetchBytes(url) {
  let response;
  try {
    response = await fetch(url);
  } catch {
    return null;
  }
  if (!response.ok) return null;
  const total = Number(response.headers.get('content-length')) || 0;
  if (!response.body || !total) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const out = new Uint8Array(total);
  let at = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    if (at + value.length > out.length) return new Uint8Array(await new Blob([out.subarray(0, at), value]).arrayBuffer());
    out.set(value, at);
    at += value.length;
    showProgress(at / total);
  }
  return out.subarray(0, at);
}

function startWorker() {
  if (worker) worker.terminate();
  worker = new Worker('load_worker.js');
  return worker;
}

// Loads bytes as the file named path; findTexture answers the texture names. Resolves to the
// worker's result once the first picture of it is drawn.
function loadInWorker(path, bytes, findTexture, full) {
  return new Promise((resolve, reject) => {
    const w = startWorker();
    const images = new Map();
    // As on the desktop, the images of one load take at most 512 MiB decoded; the rest are not
    // loaded. An image that several names lead to counts once.
    let imageBytes = 0;
    const counted = new Set();
    w.onmessage = async (e) => {
      const msg = e.data;
      if (msg.type === 'texture') {
        let answer = {found: false};
        try {
          const a = await findTexture(msg.name);
          const bytes = a && a.found && !counted.has(a.image) ? 4 * a.width * a.height : 0;
          if (a && a.found && imageBytes + bytes <= MaxLoadImageBytes) {
            imageBytes += bytes;
            counted.add(a.image);
            images.set(msg.name, a.image);
            answer = {found: true, width: a.width, height: a.height, foundAt: a.foundAt};
          }
        } catch {
          // not found
        }
        w.postMessage({type: 'texture', id: msg.id, answer});
      } else if (msg.type === 'done') {
        resolve({result: msg, images});
      } else if (msg.type === 'failed') {
        reject(new Error(msg.message));
      }
    };
    w.onerror = (e) => reject(new Error(e.message));
    w.postMessage({type: 'load', path, bytes, full}, bytes ? [bytes.buffer] : []);
  });
}

async function openWith(name, path, bytes, findTexture, full) {
  api.ready = false;
  loading = true;
  showError('');
  showProgress(0.99);
  try {
    const loadStart = performance.now();
    const {result, images} = await loadInWorker(path, bytes, findTexture, full);
    const built = performance.now();
    view.distance = home.distance;
    view.pan = home.pan.slice();
    buildModel(name, result, images);
    if (result.outcome !== 'loaded') showError(result.describe);
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    api.report = result.report;
    api.readyAt = performance.now();
    api.timings = {worker: (built - loadStart) / 1000, load: result.loadSeconds,
      picture: (api.readyAt - built) / 1000};
    updateInfo();
    api.ready = true;
    return result.report;
  } finally {
    loading = false;
    showProgress(null);
  }
}

// Opens the model at url (relative to the page); resolves to its report, the JSON of vyr-info
// --json --full (without vertices and indices when full is false).
async function open(url, {full = true} = {}) {
  api.ready = false;
  showProgress(0);
  const fetchStart = performance.now();
  const bytes = await fetchBytes(url);
  const fetchSeconds = (performance.now() - fetchStart) / 1000;
  try {
    return await openWith(url, url, bytes, urlTextureFinder(new URL(url, location.href),
      new URL('.', location.href), decodeImage), full);
  } finally {
    if (api.timings) api.timings.fetch = fetchSeconds;
  }
}

function setAngle(deg) {
  fixedAngle = deg;
  view.angle = deg;
  placeCamera();
  renderer.render(scene, camera);
  drawOverlay();
}

async function openFiles(files) {
  const list = Array.from(files);
  const model = list.find((f) => /\.txt$/i.test(f.name)) || list[0];
  if (!model) return;
  const bytes = new Uint8Array(await model.arrayBuffer());
  return openWith(model.name, model.name, bytes, fileTextureFinder(list, decodeImage), false);
}

// An image's bytes decoded for drawing: TGA by three's loader, the rest by the browser.
async function decodeImage(blob, name) {
  if (/\.tga$/i.test(name)) {
    const data = new TGALoader().parse(await blob.arrayBuffer());
    const t = new THREE.DataTexture(data.data, data.width, data.height);
    t.flipY = data.flipY;
    return {image: t, width: data.width, height: data.height};
  }
  const bitmap = await createImageBitmap(blob, {imageOrientation: 'flipY'});
  return {image: bitmap, width: bitmap.width, height: bitmap.height};
}

function updateInfo() {
  if (!current) {
    infoPanel.textContent = '';
    return;
  }
  const s = current.stats;
  infoPanel.textContent = [`models     ${s.models}`, `meshes     ${s.meshes}`, `vertices   ${s.vertices}`,
    `triangles  ${s.triangles}`, `materials  ${s.materials}`,
    `texture layers  ${s.loaded} loaded, ${s.missing} missing`,
    `load time  ${api.timings ? (api.timings.load * 1000).toFixed(1) : '-'} ms`].join('\n');
}

// ---- Input -------------------------------------------------------------------------------------

const drag = {left: false, right: false, moved: false, x: 0, y: 0, startX: 0, startY: 0};

function orbit(dTilt, dTurn) {
  view.tilt = Math.min(MaxTilt, Math.max(-MaxTilt, view.tilt + dTilt));
  view.angle = ((view.angle + dTurn) % 360 + 360) % 360;
}

function panBy(dx, dy) {
  const unitsPerPixel = 2 * view.distance * Math.tan(FieldOfView / 2 * Math.PI / 180) / window.innerHeight;
  view.pan[0] += dx * unitsPerPixel;
  view.pan[1] -= dy * unitsPerPixel;
}

canvas.addEventListener('contextmenu', (e) => e.preventDefault());
canvas.addEventListener('pointerdown', (e) => {
  canvas.setPointerCapture(e.pointerId);
  drag.x = drag.startX = e.clientX;
  drag.y = drag.startY = e.clientY;
  drag.moved = false;
  if (e.button === 0) drag.left = true;
  else drag.right = true;
});
canvas.addEventListener('pointermove', (e) => {
  const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
  if (drag.left) {
    if (!drag.moved && Math.abs(e.clientX - drag.startX) + Math.abs(e.clientY - drag.startY) < 10) return;
    drag.moved = true;
    orbit(dy * DegreesPerPixel, dx * DegreesPerPixel);
  } else if (drag.right) {
    panBy(dx, dy);
  } else {
    return;
  }
  drag.x = e.clientX;
  drag.y = e.clientY;
});
canvas.addEventListener('pointerup', (e) => {
  const click = drag.left && !drag.moved && e.button === 0;
  drag.left = drag.right = false;
  if (click && e.pointerType === 'mouse') picker.click();
});
canvas.addEventListener('wheel', (e) => {
  e.preventDefault();
  const steps = -e.deltaY / WheelStep * (e.deltaMode === 1 ? 40 : 1);
  if (!steps) return;
  const d = view.distance / Math.pow(ZoomFactor, steps);
  view.distance = Math.min(Math.max(zoom.nearest, zoom.farthest), Math.max(zoom.nearest, d));
}, {passive: false});

// Two fingers pinch to zoom and move to pan; one finger turns (the pointer handlers above).
let pinch = null;
canvas.addEventListener('touchstart', (e) => {
  if (e.touches.length === 2) {
    drag.left = false;
    const [a, b] = e.touches;
    pinch = {d: Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY), x: (a.clientX + b.clientX) / 2,
      y: (a.clientY + b.clientY) / 2};
  }
}, {passive: true});
canvas.addEventListener('touchmove', (e) => {
  if (e.touches.length !== 2 || !pinch) return;
  const [a, b] = e.touches;
  const d = Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY);
  const x = (a.clientX + b.clientX) / 2, y = (a.clientY + b.clientY) / 2;
  if (d > 0 && pinch.d > 0)
    view.distance = Math.min(Math.max(zoom.nearest, zoom.farthest), Math.max(zoom.nearest, view.distance * pinch.d / d));
  panBy(x - pinch.x, y - pinch.y);
  pinch = {d, x, y};
}, {passive: true});
canvas.addEventListener('touchend', () => {
  pinch = null;
}, {passive: true});

// F: the model fills the view, at its turn and tilt; the zoom's range follows.
function fitView() {
  if (!current || !(current.radius > 0)) return;
  const half = FieldOfView / 2 * Math.PI / 180;
  const halfX = Math.atan(Math.tan(half) * Math.max(camera.aspect, 1e-6));
  const r = current.radius;
  view.distance = Math.max(FitMargin * r / Math.sin(Math.min(half, halfX)), r + NearPlane);
  view.pan = [0, 0];
  setZoomRange(r);
}

// The wireframe goes over the shaded model, as on the desktop: edges pulled a little towards the
// eye, in the desktop's edge colour.
const edgeMaterial = new THREE.MeshBasicMaterial({color: new THREE.Color(...EdgeColour), wireframe: true,
  polygonOffset: true, polygonOffsetFactor: -1, polygonOffsetUnits: -1});

function setWireframe(on) {
  view.wireframe = on;
  if (!current) return;
  for (const o of current.objects)
    for (const mesh of o.children.slice()) {
      if (mesh.userData.edges) {
        mesh.remove(mesh.userData.edges);
        mesh.userData.edges = null;
      }
      if (on) {
        const edges = new THREE.Mesh(mesh.geometry, edgeMaterial);
        edges.frustumCulled = false;
        edges.renderOrder = 2e6;
        mesh.add(edges);
        mesh.userData.edges = edges;
      }
    }
}

window.addEventListener('keydown', (e) => {
  if (e.repeat || e.ctrlKey || e.altKey || e.metaKey) return;
  switch (e.key.toLowerCase()) {
  case ' ': view.paused = !view.paused; break;
  case 'r': view.angle = 0; view.tilt = 0; view.distance = home.distance; view.pan = home.pan.slice(); break;
  case 'f': fitView(); break;
  case 'w': setWireframe(!view.wireframe); break;
  case 'i': infoPanel.hidden = !infoPanel.hidden; break;
  case 'h': helpPanel.hidden = !helpPanel.hidden; break;
  case 'o': picker.click(); break;
  default: return;
  }
  e.preventDefault();
});

picker.addEventListener('change', () => {
  if (picker.files.length) openFiles(picker.files).catch((err) => showError(String(err.message || err)));
  picker.value = '';
});

async function droppedFiles(items) {
  const files = [];
  const walk = async (entry) => {
    if (entry.isFile) {
      files.push(await new Promise((res, rej) => entry.file(res, rej)));
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((res, rej) => reader.readEntries(res, rej));
        if (!batch.length) break;
        for (const e of batch) await walk(e);
      }
    }
  };
  for (const item of items) {
    const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
    if (entry) await walk(entry);
    else if (item.getAsFile()) files.push(item.getAsFile());
  }
  return files;
}

window.addEventListener('dragover', (e) => e.preventDefault());
window.addEventListener('drop', async (e) => {
  e.preventDefault();
  const files = e.dataTransfer.items ? await droppedFiles(Array.from(e.dataTransfer.items)) : Array.from(e.dataTransfer.files);
  openFiles(files).catch((err) => showError(String(err.message || err)));
});
api.openFiles = openFiles;

window.addEventListener('resize', resize);
resize();
requestAnimationFrame(frame);

const start = params.get('model');
if (start) open(start, {full: false}).catch((err) => showError(String(err.message || err)));
