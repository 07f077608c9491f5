// Measures how long the page takes to its first frame: from navigation to the moment
// window.rivetfall.ready settles, over fresh browser contexts (nothing cached), on the phone's
// screen, with the CPU slowed 1× and 4×, and the main thread's task time by then (which a busy
// machine inflates less than the wall time). Not a test: it prints figures (medians and the
// slowest run, in ms; the files come from a server on this machine, so no network time).
//   node tests/web/first_frame.mjs [RUNS]   (the site from RIVETFALL_SITE or build-web/site)
import { serve } from './server.mjs';
import * as s from './support.mjs';

const runs = Number(process.argv[2] ?? 7);

// The time since navigation at which the first frame was drawn, as the page's own clock has it.
function watchReady() {
  const wait = () => {
    if (!window.rivetfall) return setTimeout(wait, 1);
    window.rivetfall.ready.then(() => { window.rivetfallReadyAt = performance.now(); });
  };
  wait();
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const server = await serve(s.site);
const browser = await s.launch();
const rows = [];
for (const rate of [1, 4]) {
  const times = [], tasks = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const page = await s.phonePage(context);
    await page.emulateCPUThrottling(rate);
    await page.evaluateOnNewDocument(watchReady);
    await s.openGame(page, server.url, '?seed=1');
    await page.waitForFunction(() => window.rivetfallReadyAt !== undefined);
    times.push(await page.evaluate(() => window.rivetfallReadyAt));
    tasks.push((await page.metrics()).TaskDuration * 1000);
    if (page.problems.length) throw new Error(page.problems.join('\n'));
    await context.close();
  }
  rows.push({ cpu: `${rate}x`, runs, first_frame_median_ms: +median(times).toFixed(1),
              first_frame_max_ms: +Math.max(...times).toFixed(1),
              main_thread_task_median_ms: +median(tasks).toFixed(1) });
}
await browser.close();
await server.close();
console.table(rows);
