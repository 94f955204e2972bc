#pragma once
// The Lua scripts of the realtime cluster's Redis keys. Each runs atomically in Redis.
//   orv:rt:room:NAME  the room's node (the claim; PX time-to-live)
//   orv:rt:info:NAME  hash: node, max, n (seats), vis, p:KEY (published values), s:PLAYER,
//                     a:PLAYER (took a seat since the last write, maybe left again)
//   orv:rt:node:NODE  the node's public ws:// address (PX time-to-live)
//   orv:rt:resv:NAME  the player a search sent to the room, until it takes its seat
//   orv:rt:lobby, orv:rt:open  sorted sets of visible and of open rooms by creation time;
//                     members whose room key expired are removed when a script meets them
namespace orv::realtime::scripts {

// ARGV: node, ttl, name, score, visible, open, then the info hash's field/value pairs.
inline constexpr const char* kPublish = R"lua(
local name = ARGV[3]
local rk, ik = 'orv:rt:room:' .. name, 'orv:rt:info:' .. name
local owner = redis.call('GET', rk)
if owner and owner ~= ARGV[1] then return 0 end
redis.call('SET', rk, ARGV[1], 'PX', ARGV[2])
redis.call('DEL', ik)
redis.call('HSET', ik, unpack(ARGV, 7))
redis.call('PEXPIRE', ik, ARGV[2])
if ARGV[5] == '1' then redis.call('ZADD', 'orv:rt:lobby', ARGV[4], name) else redis.call('ZREM', 'orv:rt:lobby', name) end
if ARGV[6] == '1' then redis.call('ZADD', 'orv:rt:open', ARGV[4], name) else redis.call('ZREM', 'orv:rt:open', name) end
local rv = 'orv:rt:resv:' .. name
local waiting = redis.call('GET', rv)
if waiting and (redis.call('HEXISTS', ik, 's:' .. waiting) == 1 or redis.call('HEXISTS', ik, 'a:' .. waiting) == 1) then
  redis.call('DEL', rv)
end
return 1
)lua";

// ARGV: node, name.
inline constexpr const char* kDrop = R"lua(
local name = ARGV[2]
if redis.call('GET', 'orv:rt:room:' .. name) == ARGV[1] then
  redis.call('DEL', 'orv:rt:room:' .. name, 'orv:rt:info:' .. name, 'orv:rt:resv:' .. name)
  redis.call('ZREM', 'orv:rt:lobby', name)
  redis.call('ZREM', 'orv:rt:open', name)
end
return 1
)lua";

// ARGV: node, ttl, player, reserveMs, createName ('' to search only), score, n, then n pairs of
// (field, wanted value or 'n' for absent), then the new room's visible, open and info pairs.
inline constexpr const char* kSearch = R"lua(
local node, ttl, player, reserve, create, score = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6]
local n = tonumber(ARGV[7])
for _, name in ipairs(redis.call('ZRANGE', 'orv:rt:open', 0, -1)) do
  local ik = 'orv:rt:info:' .. name
  local owner = redis.call('GET', 'orv:rt:room:' .. name)
  local address = owner and redis.call('GET', 'orv:rt:node:' .. owner)
  if not owner or redis.call('EXISTS', ik) == 0 then
    redis.call('ZREM', 'orv:rt:open', name)
    redis.call('ZREM', 'orv:rt:lobby', name)
  elseif address and redis.call('EXISTS', 'orv:rt:resv:' .. name) == 0 and
         redis.call('HEXISTS', ik, 's:' .. player) == 0 then
    local ok = true
    for i = 0, n - 1 do
      local have = redis.call('HGET', ik, ARGV[8 + 2 * i])
      local want = ARGV[9 + 2 * i]
      if want == 'n' then
        if have then ok = false end
      elseif have ~= want then
        ok = false
      end
      if not ok then break end
    end
    if ok then
      redis.call('SET', 'orv:rt:resv:' .. name, player, 'PX', reserve)
      return {'found', name, owner, address}
    end
  end
end
if create == '' then return {'none'} end
local at = 8 + 2 * n
if not redis.call('SET', 'orv:rt:room:' .. create, node, 'NX', 'PX', ttl) then return {'exists'} end
local ik = 'orv:rt:info:' .. create
redis.call('HSET', ik, unpack(ARGV, at + 2))
redis.call('PEXPIRE', ik, ttl)
if ARGV[at] == '1' then redis.call('ZADD', 'orv:rt:lobby', score, create) end
if ARGV[at + 1] == '1' then redis.call('ZADD', 'orv:rt:open', score, create) end
return {'created', create, node}
)lua";

// ARGV: name, player.
inline constexpr const char* kRelease = R"lua(
if redis.call('GET', 'orv:rt:resv:' .. ARGV[1]) == ARGV[2] then redis.call('DEL', 'orv:rt:resv:' .. ARGV[1]) end
return 1
)lua";

// ARGV: name. Answers {node, address} ('' when the node is gone) or {}.
inline constexpr const char* kLocate = R"lua(
local owner = redis.call('GET', 'orv:rt:room:' .. ARGV[1])
if not owner then return {} end
return {owner, redis.call('GET', 'orv:rt:node:' .. owner) or ''}
)lua";

// ARGV: max. Answers {name, {info hash pairs}} per live visible room, oldest first.
inline constexpr const char* kList = R"lua(
local max = tonumber(ARGV[1])
local out = {}
for _, name in ipairs(redis.call('ZRANGE', 'orv:rt:lobby', 0, -1)) do
  if #out >= max then break end
  local h = redis.call('HGETALL', 'orv:rt:info:' .. name)
  if #h == 0 or redis.call('EXISTS', 'orv:rt:room:' .. name) == 0 then
    redis.call('ZREM', 'orv:rt:lobby', name)
    redis.call('ZREM', 'orv:rt:open', name)
  else
    out[#out + 1] = {name, h}
  end
end
return out
)lua";

}  // namespace orv::realtime::scripts
