/*
 * Carries chat between nodes over Redis in both directions. What the hub reports becomes commands
 * in queue_, which one thread sends in order; what other nodes publish arrives through the
 * subscriber in onMessage and is applied to the hub. Lookups and private messages go over a
 * separate client and block their caller. mutex_ guards the queue, the flags and the two maps
 * about other nodes. It is not held during calls into the hub, because the hub may call in here
 * while holding its own lock, and the two could then wait for each other.
 */
#include "chat/ChatCluster.h"

#include <cstdlib>

#include <spdlog/spdlog.h>

#include "chat/ChatHub.h"
#include "chat/ChatProtocol.h"

namespace orv::server::chat {

namespace {
const std::string kWorld = "orv:chat:world", kPresence = "orv:chat:presence";
// Three refresh intervals long, so one refresh that fails or comes late does not make a player
// vanish.
constexpr auto kPresenceTtl = std::chrono::seconds(15);
constexpr auto kRefresh = std::chrono::seconds(5);
// Every node says it is alive this often; one not heard of for kSilence is taken for dead.
constexpr auto kBeat = std::chrono::seconds(1);
constexpr auto kSilence = std::chrono::seconds(4);
std::string presenceKey(const std::string& player) { return "orv:chat:presence:" + player; }
std::string nodeChannel(const std::string& node) { return "orv:chat:to:" + node; }
std::string ttlMs() { return std::to_string(std::chrono::milliseconds(kPresenceTtl).count()); }
// A player's presence key holds "NODE\nSTATUS"; a node removes only its own entry, since the
// player may be online on another node by now.
constexpr const char* kDropOwnPresence = R"lua(
local v = redis.call('GET', KEYS[1])
if v and string.sub(v, 1, #ARGV[1] + 1) == ARGV[1] .. '\n' then redis.call('DEL', KEYS[1]) end
return 1
)lua";
}  // namespace

ChatCluster::ChatCluster(redis::Address address, std::string node, ChatHub& hub, std::function<void(ChatMessage)> keep)
    : node_(std::move(node)), hub_(hub), keep_(std::move(keep)), redis_(address), publisher_(address) {
  subscriber_ = std::make_unique<redis::RedisSubscriber>(
      address, std::vector<std::string>{kWorld, kPresence, nodeChannel(node_)},
      [this](const std::string& c, const std::string& m) { onMessage(c, m); },
      [this] {
        // (Re)subscribed: Redis may have restarted empty, so this node's players are written again.
        {
          std::lock_guard lock(mutex_);
          resync_ = true;
        }
        wake_.notify_one();
      });
}

ChatCluster::~ChatCluster() { stop(); }

void ChatCluster::start() {
  thread_ = std::thread([this] { publishLoop(); });
  subscriber_->start();
}

// Does nothing when not started or already stopped, so the destructor may call it again. Commands
// still queued are dropped, as the loop looks at stopping_ before it takes them.
void ChatCluster::stop() {
  if (!thread_.joinable()) return;
  subscriber_->stop();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

// The node's name goes along because Redis hands the line back to this node too, where onMessage
// has to drop it.
void ChatCluster::worldLine(const nlohmann::json& line) {
  const nlohmann::json m = {{"node", node_}, {"line", line}};
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({"PUBLISH", kWorld, m.dump()});
  }
  wake_.notify_one();
}

// The key is changed before the notice goes out, so a node that looks the player up on hearing it
// finds the new state. Both commands are queued under one lock, which keeps them together.
void ChatCluster::presence(const std::string& player, int status) {
  const nlohmann::json m = {{"node", node_}, {"id", player}, {"status", status}};
  {
    std::lock_guard lock(mutex_);
    if (status == kOffline) {
      // The "1" tells Redis that one key follows; the node's name after it is the script's
      // argument.
      queue_.push_back({"EVAL", kDropOwnPresence, "1", presenceKey(player), node_});
    } else {
      queue_.push_back({"SET", presenceKey(player), node_ + "\n" + std::to_string(status), "PX", ttlMs()});
    }
    queue_.push_back({"PUBLISH", kPresence, m.dump()});
  }
  wake_.notify_one();
}

// Writes no key, as that is the work of presence(); the time goes along for the receiving node's
// hub, which gets it in replacedElsewhere.
void ChatCluster::attached(const std::string& player, std::int64_t at) {
  const nlohmann::json m = {{"node", node_}, {"id", player}, {"attached", true}, {"at", at}};
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({"PUBLISH", kPresence, m.dump()});
  }
  wake_.notify_one();
}

void ChatCluster::publishLoop() {
  auto nextRefresh = std::chrono::steady_clock::now() + kRefresh;
  auto nextBeat = std::chrono::steady_clock::now();
  for (;;) {
    std::vector<std::vector<std::string>> batch;
    bool refresh = false, announce = false;
    if (std::chrono::steady_clock::now() >= nextBeat) {
      nextBeat = std::chrono::steady_clock::now() + kBeat;
      batch.push_back({"PUBLISH", kPresence, nlohmann::json{{"node", node_}, {"beat", true}}.dump()});
      for (const auto& player : playersOfSilentNodes()) hub_.statusFromCluster(player, kOffline);
    }
    {
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, std::min(nextRefresh, nextBeat), [&] { return stopping_ || resync_ || !queue_.empty(); });
      if (stopping_) break;
      batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
      queue_.clear();
      refresh = resync_ || std::chrono::steady_clock::now() >= nextRefresh;
      // Notices go out only after a (re)subscription; a regular refresh just rewrites the keys.
      announce = resync_;
      resync_ = false;
    }
    if (refresh) {
      nextRefresh = std::chrono::steady_clock::now() + kRefresh;
      // Read after the queue was taken: a change made later is queued for the next batch and so
      // overrides what is written here. Each SET also restarts the key's 15 seconds.
      for (const auto& [player, status] : hub_.statuses()) {
        batch.push_back({"SET", presenceKey(player), node_ + "\n" + std::to_string(status), "PX", ttlMs()});
        // After a lost subscription the other nodes may have taken this one for dead.
        if (announce)
          batch.push_back({"PUBLISH", kPresence, nlohmann::json{{"node", node_}, {"id", player}, {"status", status}}.dump()});
      }
    }
    if (batch.empty()) continue;
    // A Redis that is away loses these lines and notices; presence is written again at the
    // next refresh.
    if (!publisher_.pipeline(batch)) nextRefresh = std::min(nextRefresh, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
  }
}

// Forgets nodes with no presence message for 4 seconds and returns their players, each once, as
// both entries are erased; a later message enters them again. Returning a list lets the caller
// tell the hub without mutex_ held.
std::vector<std::string> ChatCluster::playersOfSilentNodes() {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  std::vector<std::string> gone;
  for (auto it = heard_.begin(); it != heard_.end();) {
    if (now - it->second < kSilence) {
      ++it;
      continue;
    }
    for (auto w = where_.begin(); w != where_.end();) {
      if (w->second == it->first) {
        gone.push_back(w->first);
        w = where_.erase(w);
      } else {
        ++w;
      }
    }
    it = heard_.erase(it);
  }
  return gone;
}

void ChatCluster::onMessage(const std::string& channel, const std::string& message) {
  const auto j = nlohmann::json::parse(message, nullptr, false);
  if (!j.is_object()) return;
  // A field of the wrong type makes value() throw; the message is then dropped with a warning and
  // the subscriber can go on to the next.
  try {
    if (channel == kWorld) {
      if (j.value("node", "") != node_ && j.contains("line")) hub_.publishFromCluster(j["line"]);
    } else if (channel == kPresence) {
      const auto node = j.value("node", "");
      if (node == node_) return;
      const auto id = j.value("id", "");
      {
        std::lock_guard lock(mutex_);
        heard_[node] = std::chrono::steady_clock::now();
        if (!id.empty()) {
          // An offline notice clears the entry only if it comes from the node recorded there: when
          // a player moves from A to B and A's notice arrives after B's, the player stays recorded
          // at B.
          if (j.value("attached", false) || j.value("status", kOffline) != kOffline) where_[id] = node;
          else if (auto w = where_.find(id); w != where_.end() && w->second == node) where_.erase(w);
        }
      }
      if (j.value("beat", false)) return;
      if (j.value("attached", false)) {
        if (auto old = hub_.replacedElsewhere(id, j.value("at", std::int64_t{0})))
          old->closeWith(ws_close::replaced, "signed in on another connection");
      } else {
        hub_.statusFromCluster(j.value("id", ""), j.value("status", kOffline));
      }
    } else {
      ChatMessage m;
      m.toPlayer = j.value("to", "");
      m.fromPlayer = j.value("from", "");
      m.fromName = j.value("fromName", "");
      m.kind = j.value("kind", "");
      m.body = j.value("body", "");
      if (j.contains("roomId") && j["roomId"].is_number_integer()) m.roomId = j["roomId"].get<std::int64_t>();
      m.createdAt = j.value("createdAt", std::int64_t{0});
      if (auto to = hub_.find(m.toPlayer)) {
        to->deliver(std::make_shared<const std::string>(
            privateFrame(0, m.fromPlayer, m.fromName, m.kind, m.body, m.roomId, m.createdAt, false)));
      } else if (keep_) {
        keep_(std::move(m));  // the receiver left this node meanwhile
      }
    }
  } catch (const nlohmann::json::exception& e) {
    spdlog::warn("chat cluster: a message on {} does not parse: {}", channel, e.what());
  }
}

// True means the other node's subscription took the message; that node then delivers or keeps it.
// False leaves it to the caller, also when Redis does not answer.
bool ChatCluster::deliverPrivate(const ChatMessage& m) {
  const auto at = redis_.command({"GET", presenceKey(m.toPlayer)});
  if (!at || at->type != redis::Reply::Type::String) return false;
  const auto node = at->str.substr(0, at->str.find('\n'));
  if (node == node_) return false;
  nlohmann::json j = {{"to", m.toPlayer},     {"from", m.fromPlayer}, {"fromName", m.fromName},
                      {"kind", m.kind},       {"body", m.body},       {"createdAt", m.createdAt}};
  if (m.roomId) j["roomId"] = *m.roomId;
  const auto sent = redis_.command({"PUBLISH", nodeChannel(node), j.dump()});
  // PUBLISH answers with the number of receivers. 0 means the node is not listening, although the
  // player's key, which can outlive it by up to 15 seconds, still names it.
  return sent && sent->type == redis::Reply::Type::Integer && sent->integer > 0;
}

std::vector<std::pair<std::string, int>> ChatCluster::remoteStatuses(const std::vector<std::string>& ids) {
  std::vector<std::pair<std::string, int>> out;
  // MGET without a key is an error in Redis.
  if (ids.empty()) return out;
  std::vector<std::string> args = {"MGET"};
  for (const auto& id : ids) args.push_back(presenceKey(id));
  const auto r = redis_.command(args);
  // Answers are matched to ids by position, so a reply of another length is discarded whole.
  if (!r || r->type != redis::Reply::Type::Array || r->elements.size() != ids.size()) return out;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto& v = r->elements[i].str;
    const auto nl = v.find('\n');
    if (r->elements[i].type != redis::Reply::Type::String || nl == std::string::npos || v.substr(0, nl) == node_)
      continue;
    out.emplace_back(ids[i], std::atoi(v.c_str() + nl + 1));
  }
  return out;
}

}  // namespace orv::server::chat
