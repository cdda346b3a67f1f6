// Drives the web build in headless Chromium (scripts/test-web.sh runs it).
// Usage: node test-web-driver.cjs BASE_URL OUT_DIR TOUR_FRAMES
"use strict";
const fs = require("fs");
const path = require("path");
const { chromium } = require("playwright-core");

const [base, out, tourFrames] = process.argv.slice(2);
const report = [];
const say = (line) => { report.push(line); console.log(line); };

const flags = [
  "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--autoplay-policy=no-user-gesture-required",
];

function summary(times) {
  const s = [...times].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  const mean = s.reduce((a, b) => a + b, 0) / (s.length || 1);
  return { mean, p50: at(0.5), p95: at(0.95), p99: at(0.99), max: s[s.length - 1] };
}

async function waitFor(page, fn, arg, ms) {
  await page.waitForFunction(fn, arg, { timeout: ms, polling: 100 });
}

// Runs an input script in the page and returns its screenshot and figures.
async function scripted(page, input, frames, shot) {
  const url = `${base}/index.html?input=${input}&frames=${frames}` + (shot ? `&shot=${shot}` : "");
  await page.goto(url);
  await waitFor(page, (n) => window.gameStats && window.gameStats.frames >= n, frames - 1, 120000);
  let png = null;
  if (shot) {
    const file = `/shots/frame-${shot}.png`;
    await waitFor(page, (f) => window.Module && Module.FS && Module.FS.analyzePath(f).exists, file, 20000);
    const bytes = await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file);
    png = Buffer.from(bytes);
  }
  const stats = await page.evaluate(() => ({
    frameTimes: window.gameStats.frameTimes, frameStarts: window.gameStats.frameStarts,
    log: window.gameStats.log,
  }));
  return { png, stats };
}

function userSaves(page) {
  return page.evaluate(async () => {
    await new Promise((r) => setTimeout(r, 200));
    const files = [];
    const walk = (d) => {
      for (const n of Module.FS.readdir(d)) {
        if (n === "." || n === "..") continue;
        const p = d + "/" + n;
        if (Module.FS.isDir(Module.FS.stat(p).mode)) walk(p);
        else if (/\.sav$/i.test(p)) files.push([p, Module.FS.readFile(p).length]);
      }
    };
    try { walk("/userdata/Game"); } catch (e) {}
    return files;
  });
}

(async () => {
  const dataDir = fs.mkdtempSync(path.join(out, "chromium-"));
  const context = await chromium.launchPersistentContext(dataDir, {
    executablePath: "/usr/bin/chromium", headless: true, args: flags,
    viewport: { width: 1280, height: 1000 },
  });
  const page = context.pages()[0] || (await context.newPage());
  page.on("pageerror", (e) => say("page error: " + e.message));
  let ok = true;
  const check = (cond, line) => { say((cond ? "ok   " : "FAIL ") + line); ok = ok && cond; };

  // 1. The tour, frame for frame as the native headless run.
  const tour = await scripted(page, "tour.input", Number(tourFrames), Number(tourFrames));
  fs.writeFileSync(path.join(out, `web-tour-${tourFrames}.png`), tour.png);
  await page.screenshot({ path: path.join(out, "page-after-tour.png") });
  const work = summary(tour.stats.frameTimes.slice(10));
  const starts = tour.stats.frameStarts.slice(10);
  const gaps = starts.slice(1).map((t, i) => t - starts[i]);
  const g = summary(gaps);
  const fps = gaps.length ? 1000 / (gaps.reduce((a, b) => a + b, 0) / gaps.length) : 0;
  say(`frame time (update+draw) over ${work ? tour.stats.frameTimes.length : 0} frames of the tour: ` +
      `mean ${work.mean.toFixed(2)} ms, median ${work.p50.toFixed(2)} ms, 95% ${work.p95.toFixed(2)} ms, ` +
      `99% ${work.p99.toFixed(2)} ms, max ${work.max.toFixed(2)} ms`);
  say(`frame rate: ${fps.toFixed(1)} fps (frame interval median ${g.p50.toFixed(2)} ms, 95% ${g.p95.toFixed(2)} ms, ` +
      `max ${g.max.toFixed(2)} ms)`);
  check(work.p95 < 8, "update+draw under 8 ms (95th percentile)");
  check(fps >= 57, "steady 60 fps (at least 57 frames a second over the tour)");

  // 2. A save made in the page survives a reload; the title then shows it.
  await scripted(page, "save.input", 290, 0);
  const saved = await userSaves(page);
  check(saved.length > 0, "the page wrote a save: " + JSON.stringify(saved));
  const title = await scripted(page, "title.input", 40, 40);
  fs.writeFileSync(path.join(out, "web-title-40.png"), title.png);
  const kept = await userSaves(page);
  check(kept.length > 0 && JSON.stringify(kept) === JSON.stringify(saved),
        "the save is still there after a reload: " + JSON.stringify(kept));

  // 3. Load to title, warm cache: normal play, from navigation to the first frame
  // (less the time the page's message box waited for its OK).
  const times = [];
  for (let i = 0; i < 3; ++i) {
    await page.goto(`${base}/index.html`);
    const handle = setInterval(() => page.click("#dialog-ok", { timeout: 100 }).catch(() => {}), 50);
    await waitFor(page, () => window.gameStats && window.gameStats.frames >= 2, null, 30000);
    clearInterval(handle);
    const t = await page.evaluate(() => window.gameStats.firstFrameAt - (window.gameStats.dialogMs || 0));
    times.push(t);
  }
  const warm = Math.min(...times.slice(1));
  say(`load to title: first load ${times[0].toFixed(0)} ms, warm cache ${warm.toFixed(0)} ms`);
  check(warm < 3000, "the title shows within 3 s (warm cache)");

  // 4. Real-time play for five seconds: frame figures with the real clock.
  await page.waitForTimeout(5000);
  const live = await page.evaluate(() => ({ t: window.gameStats.frameTimes, s: window.gameStats.frameStarts }));
  const lw = summary(live.t.slice(30));
  const ls = live.s.slice(30);
  const lfps = ls.length > 1 ? (1000 * (ls.length - 1)) / (ls[ls.length - 1] - ls[0]) : 0;
  say(`real-time play: ${lfps.toFixed(1)} fps, update+draw mean ${lw.mean.toFixed(2)} ms, 95% ${lw.p95.toFixed(2)} ms`);
  await page.screenshot({ path: path.join(out, "page-title.png") });
  const log = await page.evaluate(() => window.gameStats.log);
  fs.writeFileSync(path.join(out, "page-log.txt"), log.join("\n") + "\n");

  await context.close();
  fs.rmSync(dataDir, { recursive: true, force: true });
  fs.appendFileSync(path.join(out, "report.txt"), report.join("\n") + "\n");
  process.exit(ok ? 0 : 1);
})().catch((e) => {
  console.error(e);
  fs.appendFileSync(path.join(out, "report.txt"), report.join("\n") + "\nFAIL " + e.message + "\n");
  process.exit(1);
});
