// The comparison relay for bench/realtime/run.sh: a two-seat room on @colyseus/core that passes
// every message on to the other seat unchanged, the same job orvanel-server realtime does.
import { Server, Room } from "@colyseus/core";
import { WebSocketTransport } from "@colyseus/ws-transport";

class RelayRoom extends Room {
  maxClients = 2;
  onCreate() {
    this.onMessage("*", (client, type, message) => {
      for (const c of this.clients) if (c !== client) c.send(type, message);
    });
  }
}

const port = Number(process.argv[2] || 0);
const server = new Server({ transport: new WebSocketTransport() });
server.define("relay", RelayRoom);
await server.listen(port, "127.0.0.1");
console.log("listening " + port);
