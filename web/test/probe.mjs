import { Browser, sleep } from './cdp.mjs';
import { serve } from '../serve.mjs';
import { writeFileSync } from 'node:fs';
const { server, url } = await serve('build/web');
const b = await Browser.launch();
const p = await b.newPage();
await p.goto(url + '?seed=7');
await p.waitFor('window.Module && Module._reefshot_state && Module.ccall("reefshot_state","string",[],[])', 'state', 60000);
for (let i = 0; i < 6; i++) { console.log(await p.eval('Module.ccall("reefshot_state","string",[],[])')); await sleep(500); }
console.log(await p.eval('Module.engFirstFrameMs'));
writeFileSync('/tmp/i26-probe.png', await p.screenshot());
console.log(p.errors, p.console.slice(0, 40));
await b.close(); server.close();
