// The web tier's hands on a browser: one page in Chromium (over the DevTools protocol) or in
// Firefox (over WebDriver BiDi), both driven with puppeteer-core and the browsers installed on
// the machine. browser.py starts it and talks to it over its standard streams, one JSON
// object a line each way: {"id", "op", ...} in, {"id", "value"} or {"id", "error"} out.
//
// What the page writes to the console and every URL it asks for are recorded from the start;
// input goes in as the browser's own input events: the mouse, keys and touches.
//
//   SKETCH_NODE_MODULES   the folder puppeteer-core was installed into (its node_modules)
import { createRequire } from 'node:module';
import path from 'node:path';
import readline from 'node:readline';

const require = createRequire(path.join(process.env.SKETCH_NODE_MODULES || '.', 'noop.js'));
const puppeteer = require('puppeteer-core');

let browser, page, cdp;
const consoleLines = [], requests = [], touches = new Map();
let nextTouch = 1, mouseAt = null;

async function launch(o) {
  if (o.engine == 'firefox') {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: o.executable, headless: !process.env.DISPLAY, userDataDir: o.profile,
      extraPrefsFirefox: {'browser.shell.checkDefaultBrowser': false, 'toolkit.startup.max_resumed_crashes': -1,
                          ...o.prefs},
      protocolTimeout: o.timeout});
  } else {
    browser = await puppeteer.launch({
      executablePath: o.executable, headless: true, userDataDir: o.profile, protocolTimeout: o.timeout,
      args: [...(process.getuid() == 0 ? ['--no-sandbox'] : []),  // Chromium refuses root without it
             '--enable-unsafe-swiftshader', `--window-size=${o.width},${o.height}`, '--disable-quic', ...o.flags]});
  }
  [page] = await browser.pages();
  if (!page) page = await browser.newPage();
  page.setDefaultTimeout(o.timeout);
  page.on('console', m => consoleLines.push([m.type(), m.text()]));
  page.on('request', r => requests.push(r.url()));
  if (o.engine != 'firefox') cdp = await page.createCDPSession();
  await viewport(o);
  if (o.beforeLoad) await page.evaluateOnNewDocument(o.beforeLoad);
  return {pid: browser.process().pid, version: await browser.version()};
}

function viewport(o) {
  return page.setViewport({width: o.width, height: o.height, deviceScaleFactor: o.scale, isMobile: !!o.mobile,
                           hasTouch: !!o.mobile});
}

const BUTTONS = {left: 1, right: 2, middle: 4, back: 8, forward: 16};

// A press and release at (x, y) of the viewport. Chromium gets them with no pointer motion
// before, so that a press can only land where its own event says; WebDriver moves the
// pointer there first.
async function press(o) {
  if (cdp) {
    for (const [type, buttons] of [['mousePressed', BUTTONS[o.button]], ['mouseReleased', 0]])
      await cdp.send('Input.dispatchMouseEvent',
                     {type, x: o.x, y: o.y, button: o.button, buttons, clickCount: 1});
    return;
  }
  await page.mouse.move(o.x, o.y);
  await page.mouse.down({button: o.button});
  await page.mouse.up({button: o.button});
}

const ops = {
  launch,
  viewport,
  async goto(o) {
    await page.goto(o.url, {waitUntil: 'load'});
  },
  async evaluate(o) {
    return await page.evaluate(o.expression);
  },
  console() { return consoleLines; },
  requests() { return requests; },
  press,
  async mouse(o) {  // a single move, down or up, for presses held across others
    if (o.kind == 'move') {
      await page.mouse.move(o.x, o.y);
      mouseAt = [o.x, o.y];
    } else {
      if (!mouseAt || mouseAt[0] != o.x || mouseAt[1] != o.y) await ops.mouse({kind: 'move', x: o.x, y: o.y});
      await page.mouse[o.kind]({button: o.button});
    }
  },
  async key(o) {
    await page.keyboard[o.kind](o.key);
  },
  async touchStart(o) {
    const id = nextTouch++;
    touches.set(id, await page.touchscreen.touchStart(o.x, o.y));
    return id;
  },
  async touchMove(o) {
    await touches.get(o.touch).move(o.x, o.y);
  },
  async touchEnd(o) {
    await touches.get(o.touch).end();
    touches.delete(o.touch);
  },
  async screenshot() {
    return await page.screenshot({encoding: 'base64', captureBeyondViewport: false});
  },
  async close() {
    if (browser) await browser.close();
    setImmediate(() => process.exit(0));
  },
};

const lines = readline.createInterface({input: process.stdin});
let queue = Promise.resolve();
lines.on('line', line => {
  const o = JSON.parse(line);
  queue = queue.then(async () => {
    let reply;
    try {
      const value = await ops[o.op](o);
      reply = {id: o.id, value: value === undefined ? null : value};
    } catch (e) {
      reply = {id: o.id, error: String(e && e.stack || e)};
    }
    process.stdout.write(JSON.stringify(reply) + '\n');
  });
});
// browser.py gone: the browser goes with it.
lines.on('close', () => queue.then(() => browser && browser.close()).finally(() => process.exit(0)));
