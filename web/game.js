// The page's side of the player: loads the packed game with a progress bar,
// keeps saves in IndexedDB, scales the canvas, and answers the player's calls
// (message boxes, the text entry, frame figures). No framework.
//
// URL parameters: integer=1 scales by whole multiples only. For tests:
// input=FILE plays an input script as a headless run does (frames=N runs N
// frames, shot=N writes the frame N screenshot to /shots/frame-N.png).
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  const stats = (window.gameStats = {
    startedAt: performance.now(),
    firstFrameAt: null,
    frames: 0,
    frameTimes: [],
    frameStarts: [],
    dialogMs: 0,
    done: false,
    exitStatus: null,
    log: [],
  });

  // --- Scaling: the 640 x 480 picture fits the window keeping its shape,
  // nearest-neighbour, by whole multiples when asked (as the desktop does).
  function fit() {
    const stage = $("stage");
    const w = stage.clientWidth, h = stage.clientHeight;
    let scale = Math.min(w / 640, h / 480);
    if (params.get("integer") === "1") scale = Math.max(1, Math.floor(scale));
    // A style of the page's own: SDL sets the canvas's inline size, which this outranks.
    stage.style.setProperty("--game-w", Math.floor(640 * scale) + "px");
    stage.style.setProperty("--game-h", Math.floor(480 * scale) + "px");
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  fit();

  function fullscreen(on) {
    if (!on && document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (on && !document.fullscreenElement) $("stage").requestFullscreen().catch(() => {});
    canvas.focus();
  }
  $("fullscreen").addEventListener("click", () => fullscreen(!document.fullscreenElement));

  // --- Loading: every file of the folder's manifest, with one progress bar.
  async function fetchAll(entries) {
    const total = entries.reduce((n, e) => n + e.size, 0) || 1;
    let loaded = 0;
    const bar = $("progress");
    const one = async (e) => {
      const res = await fetch(e.url);
      if (!res.ok) throw new Error(e.url + ": " + res.status);
      const reader = res.body.getReader();
      const parts = [];
      let got = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        got += value.length;
        loaded += value.length;
        bar.value = Math.min(1, loaded / total);
      }
      const bytes = new Uint8Array(got);
      let at = 0;
      for (const p of parts) { bytes.set(p, at); at += p.length; }
      return { path: e.path, bytes };
    };
    return Promise.all(entries.map(one));
  }

  const dataReady = (async () => {
    const manifest = await (await fetch("files.json")).json();
    const entries = [];
    for (const f of manifest.game) entries.push({ url: "game/" + f.name, path: "/game/" + f.name, size: f.size });
    for (const f of manifest.fonts) entries.push({ url: "fonts/" + f.name, path: "/fonts/" + f.name, size: f.size });
    const input = params.get("input");
    if (input) entries.push({ url: input, path: "/input/script.input", size: 0 });
    return fetchAll(entries);
  })();

  // --- Saves: IndexedDB through IDBFS at /userdata; the player writes to
  // /userdata/Game/<game title>/ because the game folder is read-only.
  function syncfs(populate) {
    return new Promise((resolve) => Module.FS.syncfs(populate, (err) => resolve(!err)));
  }

  function userFiles() {
    const FS = Module.FS, out = [];
    const walk = (dir) => {
      let names = [];
      try { names = FS.readdir(dir); } catch (e) { return; }
      for (const n of names) {
        if (n === "." || n === "..") continue;
        const p = dir + "/" + n;
        const st = FS.stat(p);
        if (FS.isDir(st.mode)) walk(p);
        else out.push(p);
      }
    };
    walk("/userdata/Game");
    return out.sort();
  }

  function listSaves() {
    const select = $("saves");
    const keep = select.value;
    select.textContent = "";
    for (const p of userFiles().filter((p) => /\.sav$/i.test(p))) {
      const o = document.createElement("option");
      o.value = p;
      o.textContent = p.replace(/^\/userdata\/Game\//, "");
      select.appendChild(o);
    }
    if (keep) select.value = keep;
  }

  $("export").addEventListener("click", () => {
    listSaves();
    const p = $("saves").value;
    if (!p) return;
    const blob = new Blob([Module.FS.readFile(p)], { type: "application/octet-stream" });
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = p.split("/").pop();
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  });
  $("import").addEventListener("click", () => $("import-file").click());
  $("import-file").addEventListener("change", async (ev) => {
    const file = ev.target.files[0];
    ev.target.value = "";
    if (!file) return;
    // Only a plain file name is taken: the name never reaches outside the Save folder.
    const name = file.name.replace(/[^A-Za-z0-9_.-]/g, "_");
    const FS = Module.FS;
    let titles = [];
    try { titles = FS.readdir("/userdata/Game").filter((n) => n !== "." && n !== ".."); } catch (e) {}
    if (!titles.length || !/\.sav$/i.test(name)) {
      await Module.gameMessageBox("Import", "Start the game once, then import a .sav file.", false);
      return;
    }
    const dir = "/userdata/Game/" + titles[0] + "/Save";
    try { FS.mkdir(dir); } catch (e) {}
    FS.writeFile(dir + "/" + name, new Uint8Array(await file.arrayBuffer()));
    await syncfs(false);
    listSaves();
  });

  // --- What the player calls (src/kit/web/WebBackend.cpp).
  let typed = "", composing = "";
  const entry = $("entry");
  entry.addEventListener("compositionupdate", (e) => { composing = e.data || ""; });
  entry.addEventListener("compositionend", (e) => {
    typed += e.data || "";
    composing = "";
    entry.value = "";
  });
  entry.addEventListener("input", (e) => {
    if (e.isComposing) return;
    typed += entry.value;
    entry.value = "";
  });

  let dialogOpen = null;
  function messageBox(title, text, okCancel) {
    return new Promise((resolve) => {
      $("dialog-title").textContent = title;
      $("dialog-text").textContent = text;
      $("dialog-cancel").hidden = !okCancel;
      $("dialog").hidden = false;
      const opened = performance.now();
      const finish = (r) => {
        $("dialog").hidden = true;
        stats.dialogMs += performance.now() - opened;
        window.removeEventListener("keydown", onKey, true);
        dialogOpen = null;
        canvas.focus();
        resolve(r);
      };
      const onKey = (e) => {
        if (e.key === "Enter" || e.key === " ") finish(1);
        else if (e.key === "Escape") finish(okCancel ? 2 : 1);
        else return;
        e.preventDefault();
        e.stopImmediatePropagation();
      };
      window.addEventListener("keydown", onKey, true);
      $("dialog-ok").onclick = () => finish(1);
      $("dialog-cancel").onclick = () => finish(2);
      dialogOpen = finish;
      $("dialog-ok").focus();
    });
  }

  // The end of play, or a failure the player could not show itself, over the canvas.
  function ended(text) {
    $("loading-text").textContent = text + " Reload the page to play again.";
    $("progress").hidden = true;
    $("loading").hidden = false;
  }

  const scripted = !!params.get("input");
  const args = ["/game"];
  if (scripted) {
    const frames = params.get("frames");
    args.push("--headless", "--input", "/input/script.input");
    if (frames) args.push("--frames", frames);
    for (const s of params.getAll("shot")) args.push("--screenshot", s + ":/shots/frame-" + s + ".png");
  }

  window.Module = {
    canvas,
    arguments: args,
    print: (s) => { stats.log.push(s); console.log(s); },
    printErr: (s) => { stats.log.push(s); console.warn(s); },
    preRun: [
      () => {
        const FS = Module.FS;
        Module.ENV.XDG_DATA_HOME = "/userdata";
        Module.addRunDependency("game-data");
        FS.mkdir("/userdata");
        FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, "/userdata");
        for (const d of ["/game", "/fonts", "/input", "/shots"]) FS.mkdir(d);
        Promise.all([dataReady, syncfs(true)])
          .then(([files]) => {
            for (const f of files) {
              const parts = f.path.split("/");
              for (let i = 2; i < parts.length - 1; ++i) {
                try { FS.mkdir(parts.slice(0, i + 1).join("/")); } catch (e) {}
              }
              FS.writeFile(f.path, f.bytes);
            }
            // The game folder is read-only, as an installed game: what the player
            // writes goes to /userdata, kept in IndexedDB.
            FS.chmod("/game", 0o555);
            $("loading").hidden = true;
            canvas.focus();
            Module.removeRunDependency("game-data");
          })
          .catch((e) => {
            $("loading-text").textContent = "The game could not be loaded: " + e.message;
          });
      },
    ],
    onExit: (status) => {
      stats.done = true;
      stats.exitStatus = status;
      if (!scripted) ended(status === 0 ? "The game has ended." : "The game ended with an error (status " + status + ").");
    },
    onAbort: (what) => ended("The player stopped: " + what),
    gameMessageBox: messageBox,
    gameTextInput: (on) => {
      entry.hidden = !on;
      typed = composing = "";
      entry.value = "";
      if (on) entry.focus();
      else canvas.focus();
    },
    gameTakeTyped: () => { const t = typed; typed = ""; return t; },
    gameComposition: () => composing,
    gameFullscreen: fullscreen,
    gameTitle: (t) => { document.title = t || "Game"; },
    gameFrameTime: (ms) => {
      const now = performance.now();
      if (stats.firstFrameAt === null) stats.firstFrameAt = now;
      stats.frames++;
      stats.frameTimes.push(ms);
      stats.frameStarts.push(now);
      if (stats.frameTimes.length > 100000) { stats.frameTimes.shift(); stats.frameStarts.shift(); }
    },
    gameListSaves: listSaves,
  };
  // Sound may start only after the player's first gesture.
  const resume = () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume();
  };
  window.addEventListener("keydown", resume, true);
  window.addEventListener("pointerdown", resume, true);
  setInterval(listSaves, 5000);
})();
