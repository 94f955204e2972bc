/*
 * Turns private message kinds into names and back; parsing compares against the naming function's
 * own output, so both directions agree.
 */
#include "game/platform/Chat.h"

namespace orv {

const char* PrivateKindName(PrivateKind kind) {
  switch (kind) {
    case PrivateKind::Invite: return "invite";
    case PrivateKind::Request: return "request";
    case PrivateKind::Accepted: return "accepted";
    case PrivateKind::Text: break;
  }
  return "text";
}

bool ParsePrivateKind(const std::string& name, PrivateKind& kind) {
  for (PrivateKind k : {PrivateKind::Text, PrivateKind::Invite, PrivateKind::Request, PrivateKind::Accepted})
    if (name == PrivateKindName(k)) {
      // Written only on a match, so an unknown name leaves the caller's value alone.
      kind = k;
      return true;
    }
  return false;
}

}  // namespace orv
