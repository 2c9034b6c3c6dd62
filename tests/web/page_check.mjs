// Plays the browser build in headless Chromium: loads the page from a loopback server at a phone shape,
// taps to start the sound, lets the pilot play 60 s of game time, reads the summary from the console,
// saves a screenshot that must not be the loading screen, then reloads and checks the profile was kept.
// Then the social client: a zorvane-scores on loopback that allows the page's origin, named by a settings
// file beside the page; the pilot logs in through the page's own dialogs, the account survives a reload
// and the login reward is paid once (ZV_SCORES_BIN names the service, build/debug's by default).
// Then the online race: zorvane-rooms with its WebSocket endpoint and a headless desktop pilot on ENet;
// the page's pilot races it over WebSocket (ZV_WEB_RACE=0 skips this part; ZV_ROOMS_BIN and ZV_GAME_BIN
// name the programs, build/debug's by default).
// Usage: node page_check.mjs BUILD_DIR [SHOT_DIR]        (scripts/web --test runs it)
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, mkdirSync, existsSync, writeFileSync } from "node:fs";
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

// Starts a program and resolves with it and its output lines once a line matches re (null on timeout).
function startProgram(bin, args, env, re, ms) {
  return new Promise((resolve) => {
    const proc = spawn(bin, args, { env: { ...process.env, ...env } });
    const out = [];
    let done = false;
    const take = (d) => {
      for (const l of d.toString().split("\n")) if (l) out.push(l);
      if (!done && out.some((l) => re.test(l))) { done = true; resolve({ proc, out }); }
    };
    proc.stdout.on("data", take);
    proc.stderr.on("data", take);
    proc.on("exit", () => { if (!done) { done = true; resolve({ proc: null, out }); } });
    setTimeout(() => { if (!done) { done = true; resolve({ proc, out }); } }, ms);
  });
}

// The page's pilot races a desktop pilot: browser over WebSocket, desktop over ENet, one room service.
async function race(context, pageUrl) {
  const root = path.join(here, "..", "..");
  const roomsBin = process.env.ZV_ROOMS_BIN || path.join(root, "build", "debug", "server", "zorvane-rooms");
  const gameBin = process.env.ZV_GAME_BIN || path.join(root, "build", "debug", "zorvane");
  if (!existsSync(roomsBin) || !existsSync(gameBin)) {
    check(false, `the race needs ${roomsBin} and ${gameBin} (build the debug preset, or ZV_WEB_RACE=0)`);
    return;
  }
  const origin = new URL(pageUrl).origin;
  const rooms = await startProgram(roomsBin, ["--listen", "127.0.0.1:0", "--websocket", "127.0.0.1:0",
    "--allow-origin", origin], {}, /websocket on 127\.0\.0\.1:\d+/, 5000);
  const udp = /listening on 127\.0\.0\.1:(\d+)/.exec(rooms.out.join("\n"));
  const tcp = /websocket on 127\.0\.0\.1:(\d+)/.exec(rooms.out.join("\n"));
  check(rooms.proc && udp && tcp, `zorvane-rooms serves ENet and WebSocket (${rooms.out.join(" | ")})`);
  if (!rooms.proc || !udp || !tcp) return;
  const home = mkdtempSync(path.join(tmpdir(), "zv-racer-"));
  const seconds = Number(process.env.ZV_WEB_RACE_SECONDS || 45);
  let desktop = null, page = null;
  try {
    desktop = spawn(gameBin, ["--headless", "--autoplay", "--online", `127.0.0.1:${udp[1]}`,
      "--seconds", String(seconds + 15)], {
      env: { ...process.env, XDG_DATA_HOME: path.join(home, "data"), XDG_CONFIG_HOME: path.join(home, "config"),
        SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy", ALSOFT_DRIVERS: "null" } });
    const desktopOut = [];
    desktop.stdout.on("data", (d) => desktopOut.push(...d.toString().split("\n").filter(Boolean)));
    desktop.stderr.on("data", (d) => desktopOut.push(...d.toString().split("\n").filter(Boolean)));
    const visitRace = await visit(context, `${pageUrl}index.html?autoplay&seconds=${seconds}` +
      `&online=ws://127.0.0.1:${tcp[1]}`, "race");
    page = visitRace.page;
    await page.waitForTimeout(12000);
    await page.screenshot({ path: path.join(shotDir, "race-phone.png") });
    const line = await waitForLine(visitRace.lines, /^online: races=/, (seconds + 60) * 1000);
    const m = /races=(\d+)/.exec(line || "");
    check(m && Number(m[1]) >= 1, `the page raced the desktop pilot over WebSocket: ${line || "no online line"}`);
    const exited = await new Promise((resolve) => {
      if (desktop.exitCode !== null) return resolve(true);
      const t = setTimeout(() => resolve(false), 60000);
      desktop.on("exit", () => { clearTimeout(t); resolve(true); });
    });
    const dline = desktopOut.find((l) => /^online: races=/.test(l));
    const dm = /races=(\d+)/.exec(dline || "");
    check(exited && dm && Number(dm[1]) >= 1, `the desktop pilot raced the page over ENet: ${dline || "no online line"}`);
    if (!(m && Number(m[1]) >= 1)) console.log(visitRace.lines.slice(-30).join("\n"));
  } finally {
    if (page) await page.close();
    if (desktop && desktop.exitCode === null) desktop.kill();
    rooms.proc.kill("SIGTERM");
    rmSync(home, { recursive: true, force: true });
  }
}

// The page logs in against a real score service through its login dialog (the pilot's "invite" staging:
// INVITE, INVITE NOW, the login dialog, a name and a picture, OK, then the invite dialog with the code).
async function social(context, pageUrl) {
  const root = path.join(here, "..", "..");
  const scoresBin = process.env.ZV_SCORES_BIN || path.join(root, "build", "debug", "server", "zorvane-scores");
  if (!existsSync(scoresBin)) {
    check(false, `the social step needs ${scoresBin} (build the debug preset)`);
    return;
  }
  const origin = new URL(pageUrl).origin;
  const home = mkdtempSync(path.join(tmpdir(), "zv-scores-"));
  const scores = await startProgram(scoresBin, ["--listen", "127.0.0.1:0", "--db", path.join(home, "scores.sqlite"),
    "--allow-origin", origin, "--quiet"], {}, /http:\/\/127\.0\.0\.1:\d+/, 5000);
  const port = /http:\/\/127\.0\.0\.1:(\d+)/.exec(scores.out.join("\n"));
  check(scores.proc && port, `zorvane-scores serves the page's origin (${scores.out.join(" | ")})`);
  if (!scores.proc || !port) return;
  const service = `http://127.0.0.1:${port[1]}`;
  const settings = path.join(buildDir, "zorvane.toml");
  writeFileSync(settings, `[scores]\naddress = "${service}/"\n[social]\nbase_url = "${service}/social"\n`);
  const dir = "/home/web_user/.local/share/zorvane";
  // Waits for a write-back of the profile folder that starts now, so a reload finds what is there.
  const storeNow = (page) => page.evaluate(async () => {
    const until = (f) => new Promise((r) => { const t = () => (f() ? r() : setTimeout(t, 10)); t(); });
    await until(() => !Module.zvStoreBusy);
    const n = Module.zvStoreSaves;
    while (!Module.zvSave()) await new Promise((r) => setTimeout(r, 20));
    await until(() => Module.zvStoreSaves > n);
  });
  const numbers = (line) => {
    const m = /coins=(\d+).* social=(\w+) reward=(\w+)/.exec(line || "");
    return m ? { coins: Number(m[1]), social: m[2], reward: m[3] } : null;
  };
  let page = null;
  try {
    const first = await visit(context, `${pageUrl}index.html?pose=invite`, "login");
    page = first.page;
    const start = numbers(first.started);
    check(start && start.social === "out" && start.reward === "No", `the page starts logged out (${first.started})`);
    const ready = await waitForLine(first.lines, /^pose: invite ready/, 60000);
    const after = numbers(ready);
    check(start && after && after.social === "in" && after.reward === "Yes" && after.coins === start.coins + 10000,
          `the page logged in through its login dialog and was paid the reward (${ready || first.lines.slice(-15).join(" | ")})`);
    await page.waitForTimeout(800);
    await page.screenshot({ path: path.join(shotDir, "invite-phone.png") });
    const account = await page.evaluate((d) => {
      const FS = Module.FS, file = `${d}/account.json`;
      try { return { text: FS.readFile(file, { encoding: "utf8" }), mode: FS.stat(file).mode & 0o777 }; }
      catch (e) { return { text: "", mode: 0, error: String(e) }; }
    }, dir);
    let token = "", id = "";
    try { ({ token = "", id = "" } = JSON.parse(account.text)); } catch {}
    check(token.length === 43 && account.mode === 0o600,
          `the account is kept in the profile folder, readable by its user only (mode ${account.mode.toString(8)})`);
    check(token && !first.lines.some((l) => l.includes(token)), "the token never shows on the page's console");
    await storeNow(page);
    await page.close();
    page = null;

    const second = await visit(context, `${pageUrl}index.html?pose=invite`, "relogin");
    page = second.page;
    const back = numbers(second.started);
    const again = await waitForLine(second.lines, /^pose: invite ready/, 60000);
    const name = await waitForLine(second.lines, /^social: signed in as Mira$/, 15000);
    const end = numbers(again);
    const kept = await page.evaluate((d) => {
      try { return JSON.parse(Module.FS.readFile(`${d}/account.json`, { encoding: "utf8" })).id; } catch (e) { return ""; }
    }, dir);
    check(after && back && end && end.social === "in" && kept === id && end.coins === after.coins &&
          back.coins === after.coins,
          `the account survived a reload and the reward was not paid again (${second.started}; ${again}; ` +
          `same account: ${kept === id})`);
    check(name !== null, `the service knows the player after the reload (${name || second.lines.filter((l) => /^social:/.test(l)).join(" | ")})`);
    await page.close();
    page = null;

    // The share panel's two ways out, tapped as a player taps them: the link goes to the browser's
    // clipboard, the mail draft opens as a mailto: link (caught here, before it would leave the page).
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin });
    await context.addInitScript(() => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (this.href.startsWith("mailto:")) return void (window.zvMail = this.href);
        return click.call(this);
      };
    });
    const third = await visit(context, `${pageUrl}index.html?pose=share`, "share");
    page = third.page;
    const shareReady = await waitForLine(third.lines, /^pose: share ready/, 60000);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(shotDir, "share-phone.png") });
    // The panel's buttons at the phone shape (390 x 844): COPY LINK, then SEND BY MAIL below it.
    await page.touchscreen.tap(195, 510);
    await page.waitForTimeout(600);
    const copied = await page.evaluate(() => navigator.clipboard.readText().catch((e) => `refused: ${e}`));
    check(shareReady && copied === `${service}/Others/ChangeLink.php?index=0`,
          `"copy link" put the link on the browser's clipboard (${copied})`);
    await page.touchscreen.tap(195, 572);
    await page.waitForTimeout(600);
    const mail = await page.evaluate(() => window.zvMail || "");
    check(/^mailto:\?subject=[^&\s]+&body=[^&\s]+ChangeLink\.php%3Findex%3D0$/.test(mail),
          `"send by mail" opened a mail draft (${mail.slice(0, 100)})`);
  } finally {
    if (page) await page.close();
    rmSync(settings, { force: true });
    scores.proc.kill("SIGTERM");
    rmSync(home, { recursive: true, force: true });
  }
}

async function visit(context, url, label) {
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push(`pageerror: ${e.message}`));
  const t0 = Date.now();
  await page.goto(url);
  const started = await waitForLine(lines, /^profile: coins=/, 60000);
  return { page, lines, started, profileMs: Date.now() - t0, label };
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
  // The pilot keeps its coins, so the profile's coins only grow and a lost write shows as fewer.
  const first = await visit(context, `${url}index.html?autoplay&pilot-no-spend&seconds=${seconds}`, "phone");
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
  // The write-back stores the profile folder as it was at one instant: a write that lands while a
  // write-back is under way goes into the next one whole, never as a database without its WAL. Run right after one of the page's own write-backs, so none of them comes in between.
  const pair = await second.page.evaluate(async () => {
    const dir = "/home/web_user/.local/share/zorvane", FS = Module.FS;
    const until = (f) => new Promise((r) => { const t = () => (f() ? r() : setTimeout(t, 5)); t(); });
    const stored = () => new Promise((resolve, reject) => {
      const open = indexedDB.open(dir);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction(["FILE_DATA"]), st = tx.objectStore("FILE_DATA");
        const a = st.get(`${dir}/pair.db`), b = st.get(`${dir}/pair.db-wal`);
        tx.oncomplete = () => { open.result.close(); resolve([a.result, b.result].map((e) => (e ? new TextDecoder().decode(e.contents) : "none")).join("+")); };
      };
    });
    const saveNow = async () => {
      const n = Module.zvStoreSaves;
      if (!Module.zvSave()) return false;
      await until(() => Module.zvStoreSaves > n);
      return true;
    };
    const seen = [];
    const n0 = Module.zvStoreSaves;
    await until(() => Module.zvStoreSaves > n0 && !Module.zvStoreBusy);
    FS.writeFile(`${dir}/pair.db`, "db-1");
    const n = Module.zvStoreSaves;
    if (!Module.zvSave()) return "no write-back started";
    // A transaction lands while the write-back is under way: the database moves on and gets a WAL.
    FS.writeFile(`${dir}/pair.db`, "db-2");
    FS.writeFile(`${dir}/pair.db-wal`, "wal-2");
    await until(() => Module.zvStoreSaves > n);
    seen.push(await stored());
    await saveNow();
    seen.push(await stored());
    FS.unlink(`${dir}/pair.db`);
    FS.unlink(`${dir}/pair.db-wal`);
    await saveNow();
    seen.push(await stored());
    return seen.join(", ");
  });
  check(pair === "db-1+none, db-2+wal-2, none+none",
        `the write-back stores whole snapshots of the profile folder (${pair})`);
  await second.page.screenshot({ path: path.join(shotDir, "menu-phone.png") });
  await second.page.setViewportSize({ width: 1280, height: 720 });
  await second.page.waitForTimeout(1500);
  await second.page.screenshot({ path: path.join(shotDir, "menu-desktop.png") });
  // The page moves to a screen of another pixel density: the drawing buffer follows.
  const cdp = await context.newCDPSession(second.page);
  await cdp.send("Emulation.setDeviceMetricsOverride", { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
  await second.page.waitForTimeout(1500);
  const buffer = await second.page.evaluate(() => [canvas.width, canvas.height, window.devicePixelRatio].join("x"));
  check(buffer === "1280x720x1", `the drawing buffer follows a change of pixel density (${buffer}, wanted 1280x720x1)`);
  await second.page.screenshot({ path: path.join(shotDir, "menu-desktop-density1.png") });
  const firstFrame = first.lines.find((l) => l.startsWith("first frame:"));
  if (firstFrame) console.log(`page's ${firstFrame}`);
  console.log(`profile line (3 s of game time) after ${first.profileMs} ms; shots in ${shotDir}`);
  await second.page.close();
  await social(context, url);
  if (process.env.ZV_WEB_RACE !== "0") await race(context, url);
} catch (e) {
  check(false, `the page check ran: ${e.message}`);
} finally {
  if (context) await context.close();
  srv.kill();
  rmSync(userData, { recursive: true, force: true });
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
