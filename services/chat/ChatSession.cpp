/*
 * Runs one player's connection: checks the ticket at the upgrade, loads what was kept, then
 * handles client frames one at a time. onUpgrade() sets player_, onOpen() attaches to the hub and
 * sends the welcome, and reading begins after it. From then on onMessage() paces a frame, handle()
 * parses and dispatches it, and the next is read once this one is dealt with. Storage jobs go
 * through onWorker() and keep the session alive by a shared pointer; name_ and held_ change on the
 * session's executor.
 */
#include "chat/ChatSession.h"

#include <boost/asio/post.hpp>
#include <unordered_set>

#include <spdlog/spdlog.h>

#include "chat/ChatService.h"

namespace orv::server {

namespace net = boost::asio;
using nlohmann::json;
using namespace chat;

namespace {

// Frames held before the welcome is out; further ones are dropped.
constexpr std::size_t kMaxHeld = 1000;

// Puts the target without its query in path. The query comes before the header:
// "/chat?x=1&ticket=abc" gives "/chat" and "abc" whatever Authorization says, and after an empty
// "ticket=" the header is not tried.
std::string ticketOf(const UpgradeRequest& req, std::string& path) {
  const std::string target(req.target());
  const auto q = target.find('?');
  path = target.substr(0, q);
  if (q != std::string::npos) {
    const std::string query = target.substr(q + 1);
    for (std::size_t start = 0; start <= query.size();) {
      auto end = query.find('&', start);
      if (end == std::string::npos) end = query.size();
      const auto pair = query.substr(start, end - start);
      if (pair.rfind("ticket=", 0) == 0) return pair.substr(7);  // tickets need no unescaping
      start = end + 1;
    }
  }
  const std::string auth(req[boost::beast::http::field::authorization]);
  constexpr std::string_view bearer = "Bearer ";
  return auth.rfind(bearer, 0) == 0 ? auth.substr(bearer.size()) : std::string();
}

}  // namespace

ChatSession::ChatSession(net::ip::tcp::socket socket, ChatService& service)
    : WsSession(std::move(socket), service.config.ws),
      service_(service),
      tokens_(service.config.burst),
      refilled_(std::chrono::steady_clock::now()),
      pace_(executor()) {}

std::optional<WsSession::Refusal> ChatSession::onUpgrade(const UpgradeRequest& req) {
  std::string path;
  const auto ticket = ticketOf(req, path);
  if (path != "/chat") return Refusal{404, "the chat service is at /chat"};
  if (ticket.empty()) return Refusal{401, "a session ticket is required (Authorization: Bearer, or ?ticket=)"};
  auto player = service_.signer.verify(ticket, service_.clock.now());
  if (!player) return Refusal{401, "the ticket is not valid or has expired"};
  // Set before the connection opens, as the hub files the session under this id.
  player_ = std::move(*player);
  return std::nullopt;
}

// The job runs on a pool thread and posts back to the executor to change session state. When the
// pool refuses the job or the job throws, failed runs on the executor; if a client frame is
// waiting, it has to answer and call readNext() itself.
void ChatSession::onWorker(std::function<void(Store&)> job, std::function<void()> failed) {
  auto me = self();
  auto onFail = [me, failed] { net::post(me->executor(), failed); };
  const bool queued = service_.pool.post([me, job = std::move(job), onFail](Store& store) {
    try {
      job(store);
    } catch (const std::exception& e) {
      spdlog::error("chat {}: {}", me->player_, e.what());
      onFail();
    }
  });
  if (!queued) onFail();
}

void ChatSession::onOpen() {
  // Attached first, so a message sent while this connection loads is either kept (and taken
  // below) or delivered live (and held until the welcome is out).
  if (auto old = service_.hub.attach(self())) old->closeWith(ws_close::replaced, "signed in on another connection");
  const auto now = service_.clock.now();
  const auto invitesFrom = now - service_.config.inviteLifetimeSeconds;
  auto me = self();
  onWorker(
      [me, now, invitesFrom](Store& store) {
        auto account = store.account(me->player_);
        if (!account) {
          me->close(ws_close::notAllowed, "no such player");
          return;
        }
        auto kept = store.takeChatMessages(me->player_, invitesFrom);
        auto pushes = store.takePushes(me->player_, now);
        // Back on the executor, where held_ and name_ belong. The welcome goes first, then kept
        // messages and pushes, then the live frames that came meanwhile.
        net::post(me->executor(), [me, name = account->displayName, kept = std::move(kept),
                                   pushes = std::move(pushes)] {
          me->name_ = name;
          const auto& cfg = me->service_.config;
          me->send(json{{"type", "welcome"},
                        {"playerId", me->player_},
                        {"displayName", name},
                        {"limits",
                         {{"maxTextChars", cfg.maxTextChars},
                          {"maxMessageBytes", cfg.ws.maxMessageBytes},
                          {"ratePerSecond", cfg.ratePerSecond},
                          {"burst", cfg.burst},
                          {"inviteLifetimeSeconds", cfg.inviteLifetimeSeconds}}}}
                       .dump());
          for (const auto& m : kept)
            me->send(privateFrame(m.id, m.fromPlayer, m.fromName, m.kind, m.body, m.roomId, m.createdAt, true));
          for (const auto& p : pushes) me->send(pushFrame(p.id, p.fromPlayer, p.subject, p.body, p.createdAt));
          for (auto& f : me->held_) me->send(std::move(f));
          me->held_.clear();
          // Set after held_ is emptied, or a live frame could overtake those held. Reading begins
          // here too, so no command runs before name_ is known.
          me->ready_ = true;
          me->readNext();
        });
      },
      [me] { me->close(ws_close::goingAway, "the server is busy; connect again"); });
}

void ChatSession::deliver(WsFrame frame) {
  if (ready_) {
    send(std::move(frame));
    return;
  }
  // Checked again on the executor, since the welcome may have gone out between the first check and
  // this step.
  net::post(executor(), [me = self(), frame = std::move(frame)]() mutable {
    if (me->ready_) me->send(std::move(frame));
    else if (me->held_.size() < kMaxHeld) me->held_.push_back(std::move(frame));
  });
}

// Used by a sender's job when this player connected while a message was being stored. Going
// through deliver() keeps the messages behind the welcome. The failure handler is empty because no
// client frame waits for an answer.
void ChatSession::fetchKept() {
  const auto invitesFrom = service_.clock.now() - service_.config.inviteLifetimeSeconds;
  auto me = self();
  onWorker(
      [me, invitesFrom](Store& store) {
        for (const auto& m : store.takeChatMessages(me->player_, invitesFrom))
          me->deliver(std::make_shared<const std::string>(
              privateFrame(m.id, m.fromPlayer, m.fromName, m.kind, m.body, m.roomId, m.createdAt, true)));
      },
      [] {});
}

void ChatSession::onMessage(std::string text) {
  const double rate = service_.config.ratePerSecond;
  if (rate <= 0) {
    handle(std::move(text));
    return;
  }
  // The bucket may go below zero: the frame waits until it would have refilled to zero, and
  // nothing more is read from this client meanwhile.
  const auto now = std::chrono::steady_clock::now();
  // With rate 5 and burst 10, ten frames pass at once; the eleventh brings tokens_ to -1 and waits
  // 1/5 s, that is 200 ms. The cap at burst keeps a long pause from saving up more.
  tokens_ = std::min(service_.config.burst, tokens_ + std::chrono::duration<double>(now - refilled_).count() * rate);
  refilled_ = now;
  tokens_ -= 1;
  if (tokens_ >= 0) {
    handle(std::move(text));
    return;
  }
  pace_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(-tokens_ / rate)));
  pace_.async_wait([me = self(), text = std::move(text)](boost::system::error_code ec) mutable {
    if (!ec) me->handle(std::move(text));
  });
}

void ChatSession::onBinary() { close(ws_close::unsupportedData, "text frames only"); }

void ChatSession::onClosed() {
  // Ends the wait of a paced frame, which holds a shared pointer to this session. detach() leaves
  // the player online if a newer connection has taken over.
  pace_.cancel();
  service_.hub.detach(this);
}

// Answers only; the caller still has to see that readNext() is called.
void ChatSession::refuse(const std::string& ref, const std::string& code, const std::string& message) {
  send(errorFrame(ref, code, message));
}

void ChatSession::handle(std::string text) {
  auto parsed = parseClientFrame(text);
  if (auto* bad = std::get_if<ProtocolError>(&parsed)) {
    spdlog::debug("chat {} from {}: {}", player_, remoteAddress(), bad->reason);
    close(ws_close::policy, bad->reason);
    return;
  }
  auto& frame = std::get<ClientFrame>(parsed);
  // The overload is chosen by the command's type. Each has to reach readNext() on every path,
  // including the busy one, or this client is not read again.
  std::visit([&](const auto& c) { handle(frame.ref, c); }, frame.command);
}

// Gives an error code, or an empty string when the text may be sent. The count is in code points,
// so with a limit of 200, 200 two-byte letters pass.
std::string ChatSession::checkText(const std::string& text) const {
  std::size_t chars = 0;
  if (!isShowableText(text, chars)) return "invalid_text";
  if (chars == 0) return "empty";
  if (chars > service_.config.maxTextChars) return "too_long";
  return {};
}

void ChatSession::handle(const std::string& ref, const Subscribe& c) {
  if (c.channel != kWorldChannel) {
    refuse(ref, "no_such_channel", "the only channel is GlobalChat");
  } else if (c.on) {
    // The history frame is itself the answer, so it is sent even without a ref; it is parsed back
    // so that a ref can be added.
    auto frame = json::parse(messagesFrame(service_.hub.subscribe(self()), true));
    if (!ref.empty()) frame["ref"] = ref;
    send(frame.dump());
  } else {
    service_.hub.unsubscribe(this);
    if (!ref.empty()) send(okFrame(ref));
  }
  readNext();
}

void ChatSession::handle(const std::string& ref, const Publish& c) {
  if (c.channel != kWorldChannel) {
    refuse(ref, "no_such_channel", "the only channel is GlobalChat");
    readNext();
    return;
  }
  if (c.text) {
    publishText(ref, *c.text);
    readNext();
    return;
  }
  // For name_ "abc" the message "abc__nsl__hi" publishes "hi"; publishText() puts the name back in
  // front.
  const std::string prefix = name_ + std::string(kNameSeparator);
  if (c.message->rfind(prefix, 0) == 0) {
    publishText(ref, c.message->substr(prefix.size()));
    readNext();
    return;
  }
  // The name may have changed since this connection opened: ask the account once more.
  auto me = self();
  onWorker(
      [me, ref, message = *c.message](Store& store) {
        auto account = store.account(me->player_);
        net::post(me->executor(), [me, ref, message, name = account ? account->displayName : std::string()] {
          const std::string own = name + std::string(kNameSeparator);
          // Without an account the name is empty and own is the bare separator, which a message
          // could begin with; hence the check for an empty name.
          if (!name.empty() && message.rfind(own, 0) == 0) {
            me->name_ = name;
            me->publishText(ref, message.substr(own.size()));
          } else {
            me->refuse(ref, "sender_mismatch", "a message is sent under the sender's own display name");
          }
          me->readNext();
        });
      },
      [me, ref] {
        me->refuse(ref, "busy", "the server is busy; try again");
        me->readNext();
      });
}

// Does not read on; the callers do. The sender sees the text as a world line only when subscribed.
void ChatSession::publishText(const std::string& ref, const std::string& text) {
  if (auto bad = checkText(text); !bad.empty()) {
    refuse(ref, bad, "a text has 1 to " + std::to_string(service_.config.maxTextChars) + " characters, none of them control characters");
    return;
  }
  service_.hub.publish(worldLine(player_, name_, text, service_.clock.now()));
  if (!ref.empty()) send(okFrame(ref));
}

void ChatSession::handle(const std::string& ref, const Private& c) {
  if (c.to == player_) {
    refuse(ref, "invalid_receiver", "a player cannot message themselves");
    readNext();
    return;
  }
  if (c.kind == "text") {
    if (auto bad = checkText(c.text); !bad.empty()) {
      refuse(ref, bad, "a text has 1 to " + std::to_string(service_.config.maxTextChars) + " characters, none of them control characters");
      readNext();
      return;
    }
  }
  auto me = self();
  const auto roomId = c.kind == "invite" ? std::optional<std::int64_t>(c.roomId) : std::nullopt;
  // Built here because name_ belongs to the executor. The id is 0 as the message is not stored
  // yet, and the body is already the text the receiver shows.
  ChatMessage m{0, c.to, player_, name_, c.kind, noticeText(c.kind, name_, c.text, c.roomId), roomId,
                service_.clock.now()};
  onWorker(
      [me, ref, m = std::move(m)](Store& store) {
        // A request notice follows this player's request; everything else goes to friends.
        const auto tag = store.friendTag(m.fromPlayer, m.toPlayer);
        const char* needed = m.kind == "request" ? "sent" : "accepted";
        if (!tag || *tag != needed) {
          me->refuse(ref, "not_friends",
                     m.kind == "request" ? "a request notice follows a friend request to that player"
                                         : "that player is not a friend");
        } else if (auto to = me->service_.hub.find(m.toPlayer)) {
          // Tried in order: a connection here, another node, then the inbox. A message delivered
          // here goes out with id 0 and kept false.
          to->deliver(std::make_shared<const std::string>(
              privateFrame(0, m.fromPlayer, m.fromName, m.kind, m.body, m.roomId, m.createdAt, false)));
          if (!ref.empty()) me->send(okFrame(ref, {{"delivered", "online"}}));
        } else if (me->service_.cluster && me->service_.cluster->deliverPrivate(m)) {
          // Online on another node of the cluster.
          if (!ref.empty()) me->send(okFrame(ref, {{"delivered", "online"}}));
        } else if (!store.keepChatMessage(m, me->service_.config.maxKeptPerPlayer)) {
          me->refuse(ref, "inbox_full", "that player has too many messages waiting");
        } else {
          if (!ref.empty()) me->send(okFrame(ref, {{"delivered", "kept"}}));
          // The receiver may have connected while the message was being kept.
          if (auto late = me->service_.hub.find(m.toPlayer)) static_cast<ChatSession*>(late.get())->fetchKept();
        }
        me->readNext();
      },
      [me, ref] {
        me->refuse(ref, "busy", "the server is busy; try again");
        me->readNext();
      });
}

void ChatSession::handle(const std::string& ref, const SetPresence& c) {
  // The connection stays attached: a player shown as offline still gets private messages live, as
  // ChatHub::find() does not look at the status.
  service_.hub.setStatus(player_, c.status);
  if (!ref.empty()) send(okFrame(ref));
  readNext();
}

// Runs on the pool because both the friend list and, in a cluster, the hub's question to other
// nodes may block.
void ChatSession::handle(const std::string& ref, const WatchPresence& c) {
  auto me = self();
  onWorker(
      [me, ref, ids = c.ids](Store& store) {
        // Presence is shown for the players on this player's friend list only.
        std::unordered_set<std::string> friends;
        for (const auto& f : store.friends(me->player_)) friends.insert(f.playerId);
        std::vector<std::string> allowed, refused;
        for (const auto& id : ids) (friends.count(id) ? allowed : refused).push_back(id);
        // The refused list already holds the ids that are not friends; watch() adds those past
        // maxWatched, and the client gets both in one list.
        const auto statuses = me->service_.hub.watch(me->player_, allowed, me->service_.config.maxWatched, refused);
        me->send(presenceFrame(statuses, ref, refused));
        me->readNext();
      },
      [me, ref] {
        me->refuse(ref, "busy", "the server is busy; try again");
        me->readNext();
      });
}

}  // namespace orv::server
