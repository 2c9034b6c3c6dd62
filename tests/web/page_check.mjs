// Plays the browser build in headless Chromium: loads the page from a loopback server at a phone shape,
// taps to start the sound, lets the pilot play 60 s of game time, reads the summary from the console,
// saves a screenshot that must not be the loading screen, then reloads and checks the profile was kept.
// Usage: node page_check.mjs BUILD_DIR [SHOT_DIR]        (scripts/web --test runs it)
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = process.argv[2];
const shotDir = process.argv[3] || path.join(buildDir, "..", "web-shots");
mkdirSync(shotDir, { recursive: true });
let passed = 0, failed = 0;
const check = (ok, what) => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  ok ? passed++ : failed++;
};

function findChromium() {
  if (process.env.ZV_CHROMIUM) return process.env.ZV_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim(); } catch {}
  }
  throw new Error("no chromium on PATH (apt-get install chromium), or set ZV_CHROMIUM");
}

// The static server on a free loopback port; resolves with its address.
function serve() {
  return new Promise((resolve, reject) => {
    const srv = spawn("python3", [path.join(here, "..", "..", "scripts", "web-serve.py"), buildDir, "0", "-q"]);
    srv.stdout.on("data", (d) => {
      const m = d.toString().match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ srv, url: m[0] });
    });
    srv.on("exit", (code) => reject(new Error(`server exited ${code}`)));
  });
}

// Waits for a console line matching re; resolves with the line.
function waitForLine(lines, re, ms) {
  return new Promise((resolve) => {
    const start = Date.now();
    const poll = () => {
      const hit = lines.find((l) => re.test(l));
      if (hit) return resolve(hit);
      if (Date.now() - start > ms) return resolve(null);
      setTimeout(poll, 200);
    };
    poll();
  });
}

async function visit(context, url, label) {
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push(`pageerror: ${e.message}`));
  const t0 = Date.now();
  await page.goto(url);
  const started = await waitForLine(lines, /^profile: coins=/, 60000);
  return { page, lines, started, firstFrameMs: Date.now() - t0, label };
}

const { srv, url } = await serve();
const userData = mkdtempSync(path.join(tmpdir(), "zv-chromium-"));
const args = ["--headless=new", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
let context;
try {
  context = await chromium.launchPersistentContext(userData, {
    executablePath: findChromium(), headless: true, args,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const seconds = Number(process.env.ZV_WEB_SECONDS || 60);
  const first = await visit(context, `${url}index.html?autoplay&seconds=${seconds}`, "phone");
  check(first.started !== null, `the page started the game (${first.started || "no profile line"})`);
  check(!first.lines.some((l) => l.startsWith("pageerror")), "no script error on the page");
  await first.page.touchscreen.tap(195, 600);  // the first tap starts the sound
  const summary = await waitForLine(first.lines, /^autoplay: runs=/, 240000);
  check(summary !== null, `the pilot played ${seconds} s: ${summary || "no summary line"}`);
  const frame = first.lines.find((l) => l.startsWith("frame_ms:"));
  if (frame) console.log(`page's own frame counter: ${frame}`);
  const shot = path.join(shotDir, "run-phone.png");
  await first.page.screenshot({ path: shot });
  const loadingShown = await first.page.evaluate(() => document.getElementById("loading").style.display !== "none");
  check(!loadingShown, `the screenshot shows the game, not the loading screen (${shot})`);
  const before = first.lines.filter((l) => l.startsWith("profile: coins=")).pop();
  await first.page.waitForTimeout(4000);  // the profile goes back to IndexedDB every few seconds
  await first.page.close();

  const second = await visit(context, `${url}index.html`, "reload");
  const m0 = /coins=(\d+) launches=(\d+)/.exec(before || "");
  const m1 = /coins=(\d+) launches=(\d+)/.exec(second.started || "");
  check(m0 && m1 && Number(m1[2]) === Number(m0[2]) + 1 && Number(m1[1]) >= Number(m0[1]),
        `the profile was kept across a reload (before: ${before}; after: ${second.started})`);
  await second.page.screenshot({ path: path.join(shotDir, "menu-phone.png") });
  await second.page.setViewportSize({ width: 1280, height: 720 });
  await second.page.waitForTimeout(1500);
  await second.page.screenshot({ path: path.join(shotDir, "menu-desktop.png") });
  console.log(`first frame after ${first.firstFrameMs} ms (profile line seen); shots in ${shotDir}`);
} catch (e) {
  check(false, `the page check ran: ${e.message}`);
} finally {
  if (context) await context.close();
  srv.kill();
  rmSync(userData, { recursive: true, force: true });
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
