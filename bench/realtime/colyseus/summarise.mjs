// Merges the load processes' files into one result line of the harness's fields.
import { readFileSync } from "node:fs";

const [seconds, serverCpu, rssMb, ...files] = process.argv.slice(2);
let rtt = [], pairs = 0, joinErrors = 0, joinSeconds = 0;
for (const f of files) {
  const r = JSON.parse(readFileSync(f, "utf8"));
  rtt = rtt.concat(r.rtt);
  pairs += r.pairsJoined;
  joinErrors += r.joinErrors;
  joinSeconds = Math.max(joinSeconds, r.joinSeconds);
}
rtt.sort((a, b) => a - b);
const pct = (p) => (rtt.length ? rtt[Math.min(rtt.length - 1, Math.floor(p * rtt.length))] : 0);
const cores = Number(serverCpu) / Number(seconds), rtps = rtt.length / Number(seconds);
console.log(JSON.stringify({
  pairsJoined: pairs, joinsPerSecond: Math.round(pairs / Math.max(joinSeconds, 1e-6)), joinErrors,
  roundTrips: rtt.length, roundTripsPerSecond: Math.round(rtps), p50Ms: +pct(0.5).toFixed(3), p99Ms: +pct(0.99).toFixed(3),
  serverCores: +cores.toFixed(3), roundTripsPerServerCore: cores > 0 ? Math.round(rtps / cores) : 0,
  serverCpuUsPerRoundTrip: rtt.length ? +((Number(serverCpu) * 1e6) / rtt.length).toFixed(2) : 0, rssMb: Number(rssMb),
}));
