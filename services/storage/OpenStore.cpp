/*
 * Picks the database engine from the prefix of an address and masks passwords before an address
 * reaches a message.
 */
#include "storage/OpenStore.h"

#include <regex>

#include "storage/PostgresDatabase.h"
#include "storage/SqliteDatabase.h"

namespace orv::server {

// 7 is the length of "sqlite:", so "sqlite:a.db" gives "a.db".
std::string sqlitePath(const std::string& url) { return url.rfind("sqlite:", 0) == 0 ? url.substr(7) : std::string(); }

std::unique_ptr<Database> openDatabase(const std::string& url, bool backgroundCheckpoints) {
  if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteDatabase>(url.substr(7), backgroundCheckpoints);
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresDatabase>(url);
  throw DatabaseError("unknown database address (use sqlite:PATH or postgresql://...): " + redactedUrl(url));
}

// Works in two passes: user:pw@host becomes user:***@host, then password=pw among the parameters
// becomes password=***.
std::string redactedUrl(const std::string& url) {
  static const std::regex userinfo(R"(^([a-z]+://[^:/@]*):[^@/]*@)");
  static const std::regex param(R"((password=)[^&\s]*)");
  return std::regex_replace(std::regex_replace(url, userinfo, "$1:***@"), param, "$1***");
}

}  // namespace orv::server
