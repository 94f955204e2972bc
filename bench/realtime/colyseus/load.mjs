// Load for the comparison relay, the same workload as bench_realtime_load: P pairs in two-seat
// rooms, seat A sends a 40-byte message, seat B answers it; open loop at R a second per pair, or
// closed loop (R = 0: each answer triggers the next). Once its pairs have joined a process writes
// OUT.ready, waits for the --go file, measures for --seconds and writes its round-trip times to
// OUT as one JSON object, so every process measures the same window.
import { Client } from "@colyseus/sdk";
import { existsSync, writeFileSync } from "node:fs";

const arg = (k, d) => {
  const i = process.argv.indexOf(k);
  return i > 0 ? process.argv[i + 1] : d;
};
const port = Number(arg("--port")), pairs = Number(arg("--pairs", 10)), rate = Number(arg("--rate", 10));
const seconds = Number(arg("--seconds", 5)), go = arg("--go"), out = arg("--out");
const client = new Client(`ws://127.0.0.1:${port}`);
const rtt = [];
let measuring = false, stopped = false, joinErrors = 0;

const now = () => Number(process.hrtime.bigint()) / 1e6;
function payload() {
  const b = new Uint8Array(40);
  new DataView(b.buffer).setFloat64(0, now());
  return b;
}

const joined = [];
const t0 = now();
await Promise.all(Array.from({ length: pairs }, async () => {
  try {
    const a = await client.create("relay");
    const b = await client.joinById(a.roomId);
    b.onMessage("p", (m) => b.send("a", m));
    a.onMessage("a", (m) => {
      const bytes = m instanceof Uint8Array ? m : new Uint8Array(m);
      const sent = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getFloat64(0);
      if (measuring) rtt.push(now() - sent);
      if (rate <= 0 && !stopped) a.send("p", payload());
    });
    joined.push(a);
  } catch (e) {
    joinErrors++;
  }
}));
const joinSeconds = (now() - t0) / 1000;

joined.forEach((a, i) => {
  if (rate <= 0) return a.send("p", payload());
  setTimeout(() => {
    const timer = setInterval(() => (stopped ? clearInterval(timer) : a.send("p", payload())), 1000 / rate);
  }, (i / joined.length) * (1000 / rate));
});
const wait = (ms) => new Promise((r) => setTimeout(r, Math.max(0, ms)));
writeFileSync(out + ".ready", "");
for (let i = 0; i < 12000 && !existsSync(go); ++i) await wait(10);
measuring = true;
await wait(seconds * 1000);
measuring = false;
stopped = true;
writeFileSync(out, JSON.stringify({ pairsJoined: joined.length, joinSeconds, joinErrors, rtt }));
process.exit(0);
