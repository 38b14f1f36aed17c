// The load off the page's thread: the wasm module reads the model here, and the page answers the
// texture names it asks for (the images are the page's to find and decode). Messages in:
// {type: 'load', path, bytes, full} and {type: 'texture', id, answer}; out: {type: 'texture',
// id, name}, then {type: 'done', ...} or {type: 'failed', message}.

import {loadModel, meshArrays} from './model_loader.js';

/* global importScripts, VyrModule */
importScripts('vyr.js');
const modulePromise = VyrModule();

let nextId = 0;
const waiting = new Map();

function askPage(name) {
  const id = nextId++;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    postMessage({type: 'texture', id, name});
  });
}

async function load({path, bytes, full}) {
  const mod = await modulePromise;
  const result = await loadModel(mod, {path, bytes, findTexture: askPage, full});
  // The summary (no vertices) says what to draw; the report asked for goes back as it is.
  const summary = full ? mod.UTF8ToString(mod._vyr_report(0)) : result.report;
  const info = JSON.parse(summary);
  const meshes = [];
  const transfer = [];
  (info.models || []).forEach((model, m) =>
    model.meshes.forEach((mesh, i) => {
      const arrays = meshArrays(mod, m, i, mesh);
      meshes.push({model: m, mesh: i, ...arrays});
      for (const a of [arrays.positions, arrays.normals, arrays.texCoords]) if (a) transfer.push(a.buffer);
      for (const g of arrays.groups) transfer.push(g.indices.buffer);
    }));
  mod._vyr_close();
  postMessage({type: 'done', outcome: result.outcome, report: result.report, describe: result.describe,
    info, meshes, textures: result.textures, loadSeconds: result.loadSeconds}, transfer);
}

onmessage = (e) => {
  const msg = e.data;
  if (msg.type === 'texture') {
    const resolve = waiting.get(msg.id);
    waiting.delete(msg.id);
    if (resolve) resolve(msg.answer);
  } else if (msg.type === 'load') {
    load(msg).catch((err) => postMessage({type: 'failed', message: String(err && err.message || err)}));
  }
};
