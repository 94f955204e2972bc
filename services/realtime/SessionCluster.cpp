// The realtime connection's room requests on a node of a cluster. Redis is asked on the
// cluster's threads; the answer comes back to the connection's strand, which seats the player
// in a room of this node or sends it to the node that holds the room (Redirect).
#include <boost/asio/post.hpp>
#include <thread>

#include "realtime/ClusterRooms.h"
#include "realtime/RealtimeService.h"
#include "realtime/Session.h"

namespace orv::realtime {

namespace net = boost::asio;
using Where = ClusterRooms::Found::Kind;

namespace {
// A search is run again when the room it found filled by a named join in the meantime.
constexpr int kSearchAttempts = 3;

// A room is claimed in Redis before its node builds it, so a player sent to it can arrive in
// the moment between: the join waits a little for the room to appear.
Directory::Result joinBuilt(Directory& dir, const std::string& player, const std::string& name) {
  auto res = dir.join(player, name);
  for (int i = 0; i < 25 && res.outcome == Directory::Outcome::NotFound; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res = dir.join(player, name);
  }
  return res;
}
}  // namespace

void Session::viaCluster(RoomRequest q) {
  pending_ = true;
  auto* cluster = service_.cluster();
  cluster->post([self = shared_from_this(), q = std::move(q), cluster, player = player_]() mutable {
    auto& dir = self->service_.directory();
    Directory::Result res{Directory::Outcome::NoMatch, nullptr};
    std::optional<ClusterRooms::Found> elsewhere;
    if (q.kind == Kind::JoinRandom || (q.kind == Kind::CreateRoom && q.name.empty() && q.options.visible)) {
      const bool create = q.kind == Kind::CreateRoom;
      Props published;
      if (create)
        for (const auto& key : q.options.published)
          if (const auto* v = findProp(q.options.props, key)) published.emplace_back(key, *v);
      for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
        const auto fresh = create ? ClusterRooms::freshName() : std::string();
        const auto f = create ? cluster->search(player, published, fresh, &q.options) : cluster->search(player, q.expected);
        if (f.kind == Where::Unavailable) {
          // Redis is away: this node matches its own rooms, as a node alone does.
          res = create ? dir.create(player, "", q.options) : dir.joinRandom(player, q.expected);
          break;
        }
        if (f.kind == Where::None) break;
        if (f.kind == Where::Exists) continue;  // the fresh name was taken: another one
        if (f.kind == Where::There) {
          elsewhere = f;
          break;
        }
        res = create && f.name == fresh ? dir.create(player, fresh, q.options) : joinBuilt(dir, player, f.name);
        if (res.outcome == Directory::Outcome::Seated) break;
        cluster->release(f.name, player);
        res = {Directory::Outcome::NoMatch, nullptr};
      }
    } else if (q.kind == Kind::CreateRoom) {
      const auto name = q.name.empty() ? ClusterRooms::freshName() : q.name;
      if (dir.state(name)) {
        res = {Directory::Outcome::Exists, nullptr};
      } else {
        const auto f = cluster->claim(name);
        if (f.kind == Where::Exists) res = {Directory::Outcome::Exists, nullptr};
        else res = dir.create(player, name, q.options);  // claimed, or Redis away: this node alone
      }
    } else {
      // JoinRoom and RejoinRoom of a room this node does not hold.
      const auto f = cluster->locate(q.name);
      if (f.kind == Where::There) {
        elsewhere = f;
      } else {
        // Claimed by this node and being built: a searcher sent here may arrive first.
        res = f.kind == Where::Here ? joinBuilt(dir, player, q.name) : dir.join(player, q.name);
      }
    }
    net::post(self->ws_.get_executor(), [self, q = std::move(q), res = std::move(res), elsewhere]() mutable {
      if (elsewhere) {
        self->pending_ = false;
        self->send(frame(std::move(Writer(Kind::Redirect)
                                       .u32(q.req)
                                       .u8(static_cast<std::uint8_t>(q.kind))
                                       .str(elsewhere->address)
                                       .str(elsewhere->name))));
        return;
      }
      self->settle(q, std::move(res));
    });
  });
}

void Session::listViaCluster(std::uint32_t req) {
  service_.cluster()->post([self = shared_from_this(), req] {
    auto rooms = self->service_.cluster()->list(kMaxListedRooms);
    self->send(roomListFrame(req, rooms ? *rooms : self->service_.directory().list(kMaxListedRooms)));
  });
}

}  // namespace orv::realtime
