// Where the page finds a texture name's image. For a model opened by URL: below the page's folder
// (the desktop's executable folder, where names are rooted), then below the model's folder and
// each folder above it on the same server; each name as written, then in lower case (the format
// stores names lower-cased, a server's files keep their own case). For files picked or dropped
// together: the file whose name is the texture name's last component, ignoring case.

// The name's components, or null for an absolute name or one that climbs out of its folder.
function components(name) {
  if (/^[\\/]/.test(name) || /^[A-Za-z]:/.test(name)) return null;
  const out = [];
  for (const c of name.split(/[\\/]/)) {
    if (c === '' || c === '.') continue;
    if (c === '..') {
      if (!out.length) return null;
      out.pop();
    } else {
      out.push(c);
    }
  }
  return out.length ? out : null;
}

function foldersUp(modelUrl) {
  const folders = [];
  let f = new URL('.', modelUrl);
  for (;;) {
    folders.push(f.href);
    if (f.pathname === '/') break;
    f = new URL('..', f);
  }
  return folders;
}

export function urlTextureFinder(modelUrl, pageFolder, decode) {
  const folders = [pageFolder.href, ...foldersUp(modelUrl)].filter((f, k, all) => all.indexOf(f) === k);
  const decoded = new Map(); // by URL: names that lead to one file share its image
  return async (name) => {
    const parts = components(name);
    if (!parts) return {found: false};
    const relative = parts.map(encodeURIComponent).join('/');
    const candidates = [relative];
    if (relative.toLowerCase() !== relative) candidates.push(relative.toLowerCase());
    for (const folder of folders)
      for (const c of candidates) {
        const url = new URL(c, folder).href;
        if (!decoded.has(url)) decoded.set(url, fetchImage(url, parts[parts.length - 1], decode));
        const got = await decoded.get(url);
        if (got) return {found: true, foundAt: url, ...got};
      }
    return {found: false};
  };
}

async function fetchImage(url, name, decode) {
  try {
    const response = await fetch(url);
    if (!response.ok) return null;
    return await decode(await response.blob(), name);
  } catch {
    return null;
  }
}

export function fileTextureFinder(files, decode) {
  const byName = new Map();
  for (const f of files) {
    const key = f.name.toLowerCase();
    if (!byName.has(key)) byName.set(key, f);
  }
  return async (name) => {
    const parts = components(name);
    if (!parts) return {found: false};
    const file = byName.get(parts[parts.length - 1].toLowerCase());
    if (!file) return {found: false};
    try {
      const got = await decode(file, file.name);
      return got ? {found: true, foundAt: file.webkitRelativePath || file.name, ...got} : {found: false};
    } catch {
      return {found: false};
    }
  };
}
