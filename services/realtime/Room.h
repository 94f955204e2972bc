#pragma once
// One room of at most two seats. Everything a room does runs on its strand: what one sender
// sends (events, property changes, calls) reaches the other seat in the order it was sent.
// Each seat keeps a numbered log of the events and property notices sent to it, so a seat
// whose connection dropped gets what it missed, in order and once, when it rejoins.
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "realtime/Directory.h"
#include "realtime/Messages.h"
#include "realtime/RealtimeOptions.h"

namespace orv::realtime {

class Room;
class MatchBook;

// A connection as a room sees it. Every call is safe from any thread and calls made in one
// order reach the connection in that order.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void send(Frame f) = 0;
  virtual void bound(std::shared_ptr<Room> room, std::uint8_t actor) = 0;  // now seated
  virtual void unbound() = 0;                                              // left the room
  virtual void released() = 0;  // a room request ended without a seat
  virtual void replaced() = 0;  // another connection of the same player took the seat
};

class Room : public std::enable_shared_from_this<Room> {
 public:
  using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

  Room(boost::asio::io_context& io, std::string name, RoomOptions options, Directory& directory,
       const RealtimeOptions& config, std::function<std::uint32_t()> serverTime,
       std::shared_ptr<MatchBook> matches = nullptr);
  Strand& strand() { return strand_; }
  const std::string& name() const { return name_; }
  // The id of the match this room holds (its "MatchId" property); empty when no book follows it.
  const std::string& matchId() const { return matchId_; }

  // The rest runs on the strand only.
  void admit(std::shared_ptr<Peer> peer, std::string player, std::uint32_t req, Admission how);
  // lastSeq: the last numbered message the client holds; none: the last one the server wrote.
  void rejoin(std::shared_ptr<Peer> peer, std::string player, std::uint32_t req, std::optional<std::uint32_t> lastSeq);
  void dropped(const Peer* peer, std::uint8_t actor);
  void leave(const std::shared_ptr<Peer>& peer, std::uint8_t actor, std::uint32_t req, std::uint32_t keepSeatMs);
  void raise(const Peer* peer, std::uint8_t actor, std::uint8_t code, Cache cache, std::string payload);
  void rpc(const Peer* peer, std::uint8_t actor, const std::string& method, const std::string& args);
  // A coded voice frame, passed on undecoded to the other seat if it is active; never kept.
  void voice(const Peer* peer, std::uint8_t actor, std::uint16_t seq, const std::string& bytes);
  void setProperties(const Peer* peer, std::uint8_t actor, std::uint32_t req, const Props& changes,
                     const Props& expected);
  void setVisible(const Peer* peer, std::uint8_t actor, std::uint32_t req, bool visible);
  void ack(const Peer* peer, std::uint8_t actor, std::uint32_t seq);
  // Server shutdown: forget every seat and timer.
  void teardown();

 private:
  struct Seat {
    std::uint8_t actor = 0;
    std::string player;
    std::shared_ptr<Peer> peer;  // null while the seat is held for a dropped player
    std::deque<std::pair<std::uint32_t, Frame>> log;  // numbered messages not yet acknowledged
    std::uint32_t nextSeq = 1;
    std::uint32_t writtenSeq = 0;  // the last numbered message handed to a connection
    std::unique_ptr<boost::asio::steady_timer> ttl;
  };
  struct Cached {
    std::uint8_t sender, code;
    std::string payload;
  };

  Seat* seat(const Peer* peer, std::uint8_t actor);
  Seat* seatOfPlayer(const std::string& player);
  std::uint8_t activeCount() const;
  // Picks the master again when it is no longer active and tells the active seats but one.
  void updateMaster(std::uint8_t newcomer);
  void toOthers(std::uint8_t except, const Frame& f);
  void forEachSeat(std::uint8_t except, const std::function<void(Seat&)>& fn);  // active seats only, not numbered
  // Appends a numbered message to the seat's log and writes it when the seat is active.
  void deliver(Seat& s, const std::function<Frame(std::uint32_t seq)>& build);
  void deliverEvent(Seat& s, std::uint8_t sender, std::uint8_t code, const std::string& payload);
  void hold(Seat& s, std::uint32_t ttlMs);  // the seat's player is gone; keep it for ttlMs
  void giveUp(std::uint8_t actor);          // the seat is removed
  void armEmptyTimer();
  Frame joinedFrame(std::uint32_t req, Admission how, const Seat& s, std::uint32_t seq) const;
  Props published() const;

  Strand strand_;
  std::string name_;
  RoomOptions options_;
  Directory& directory_;
  const RealtimeOptions& config_;
  std::function<std::uint32_t()> serverTime_;
  std::vector<Seat> seats_;
  std::vector<Cached> cache_;
  std::uint8_t nextActor_ = 1;
  std::uint8_t master_ = 0;
  boost::asio::steady_timer emptyTimer_;
  bool closed_ = false;
  std::shared_ptr<MatchBook> matches_;  // follows the match of this room (re-simulation, record)
  std::string matchId_;
};

}  // namespace orv::realtime
