// Runs inside reefshot.js before the game starts. The saves' folder lives in IndexedDB: it is mounted and
// read back before main(), copied out after every save, and the page is told when that fails.
//
// A copy to IndexedDB takes a few turns of the event loop, which a closing page does not have. So when the
// page is hidden or goes away the game saves and the files also go into a journal in localStorage, which
// is written at once; the next start puts a journal it finds in place, and a copy to IndexedDB made after
// the journal was written removes it.
var kJournal = 'reefshot-journal';

// What the player must know goes over the game (its screen notice) once it runs, on the page before.
var pendingNotices = [];
function tell(text, kind) {
  if (Module.calledRun && Module._reefshot_notice) Module.ccall('reefshot_notice', null, ['string'], [text]);
  else if (kind === 'error') pendingNotices.push(text);
  else Module.reefshotNotice(text, kind);
}
Module.reefshotTell = tell;
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  pendingNotices.splice(0).forEach(function (text) { tell(text, 'error'); });
});
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/reefshot');
  FS.mount(IDBFS, {}, '/reefshot');
  addRunDependency('reefshot-saves');
  FS.syncfs(true, function (err) {
    if (err) {
      tell('This browser keeps no saves for this page (' + describe(err) + '): progress is lost when it closes.',
        'error');
    }
    if (applyJournal()) Module.reefshotSyncSaves();
    removeRunDependency('reefshot-saves');
  });
});

function describe(err) {
  return (err && (err.message || err.name || (err.errno !== undefined && 'error ' + err.errno))) || String(err);
}

function readJournal() {
  try {
    return JSON.parse(localStorage.getItem(kJournal) || 'null');
  } catch (e) {
    return null;
  }
}

function applyJournal() {
  var journal = readJournal();
  if (!journal || !journal.files) return false;
  Object.keys(journal.files).forEach(function (name) {
    if (!/^_[01]$/.test(name)) return;
    var text = atob(journal.files[name]);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    FS.writeFile('/reefshot/' + name, bytes);
  });
  saveSync.journalAfter = 0;  // the copy this start makes holds it
  return true;
}

Module.reefshotJournalSaves = function () {
  var files = {};
  ['_0', '_1'].forEach(function (name) {
    try {
      var bytes = FS.readFile('/reefshot/' + name), text = '';
      for (var i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      files[name] = btoa(text);
    } catch (e) { /* not saved yet */ }
  });
  try {
    localStorage.setItem(kJournal, JSON.stringify({ files: files }));
    saveSync.journalAfter = saveSync.started;
  } catch (e) { /* no localStorage: IndexedDB is all there is */ }
};

Module.reefshotDropJournal = function () {
  try { localStorage.removeItem(kJournal); } catch (e) { /* none */ }
  saveSync.journalAfter = -1;
};

// One copy to IndexedDB at a time; a save made meanwhile is copied right after it.
var saveSync = { running: false, again: false, done: 0, failed: 0, started: 0, journalAfter: -1 };
Module.reefshotSaveSync = saveSync;
Module.reefshotSyncSaves = function () {
  if (saveSync.running) {
    saveSync.again = true;
    return;
  }
  saveSync.running = true;
  saveSync.again = false;
  var serial = ++saveSync.started;
  FS.syncfs(false, function (err) {
    saveSync.running = false;
    if (err) {
      saveSync.failed++;
      tell('Your progress could not be stored in this browser (' + describe(err) + '); the next save tries again.',
        'error');
    } else {
      saveSync.done++;
      if (saveSync.journalAfter >= 0 && serial > saveSync.journalAfter) Module.reefshotDropJournal();
      saveSync.failed = 0;
    }
    if (saveSync.again) Module.reefshotSyncSaves();
  });
};

// The two save files as downloads, by the names they have on the desktop.
Module.reefshotExportSaves = function () {
  var exported = 0;
  ['_0', '_1'].forEach(function (name) {
    var data;
    try {
      data = FS.readFile('/reefshot/' + name);
    } catch (e) {
      return;
    }
    var url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    exported++;
  });
  tell(exported ? 'Saves exported: keep the files _0 and _1 together.' : 'Nothing saved yet.', 'info');
};

// Save files chosen by the player replace the current ones when the game reads them as saves; the page
// then starts again on them.
Module.reefshotImportSaves = function () {
  var input = document.createElement('input');
  input.type = 'file';
  input.multiple = true;
  input.addEventListener('change', function () {
    var files = Array.prototype.slice.call(input.files);
    Promise.all(files.map(function (f) {
      return f.arrayBuffer().then(function (bytes) { return { name: f.name, bytes: new Uint8Array(bytes) }; });
    })).then(Module.reefshotPlaceImport);
  });
  input.click();
};

// Files by name ('_0', '_1'; a browser may have added ' (1)' to a download): checked, then put in place.
Module.reefshotPlaceImport = function (files) {
  try { FS.mkdirTree('/tmp/import'); } catch (e) { /* there already */ }
  ['_0', '_1'].forEach(function (n) { try { FS.unlink('/tmp/import/' + n); } catch (e) { /* none */ } });
  files.forEach(function (f) {
    var m = /^(_[01])(\b|[ .(]|$)/.exec(f.name);
    if (m) FS.writeFile('/tmp/import/' + m[1], f.bytes);
  });
  var why = Module.ccall('reefshot_import_saves', 'string', [], []);
  if (why) {
    tell('Saves not imported: ' + why + '.', 'error');
    return Promise.resolve(false);
  }
  Module.reefshotDropJournal();  // older than what was imported
  return new Promise(function (resolve) {
    FS.syncfs(false, function (err) {
      if (err) {
        Module.reefshotNotice('The imported saves could not be stored (' + describe(err) + ').', 'error');
        resolve(false);
        return;
      }
      resolve(true);
      location.reload();
    });
  });
};
