/*
 * Reads one cell of a result row as text or as an integer, which is parsed up to the first
 * non-digit.
 */
#include "storage/Database.h"

#include <charconv>

namespace orv::server {

const std::string& SqlRow::text(std::size_t i) const {
  static const std::string empty;
  const auto& c = cells.at(i);
  return c ? *c : empty;
}

std::int64_t SqlRow::integer(std::size_t i) const {
  const auto& c = cells.at(i);
  if (!c) return 0;
  std::int64_t v = 0;
  std::from_chars(c->data(), c->data() + c->size(), v);
  return v;
}

}  // namespace orv::server
