#pragma once
#include <stdexcept>
#include <string>

namespace orv {

// A data table (shipped or downloaded) that does not parse or lacks a field. The message names
// the source and the field, for example: "RoomData.json: field 'Options.Online[0].Rooms[1].id'
// is missing".
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& source, const std::string& field, const std::string& problem)
      : std::runtime_error(source + ": " + (field.empty() ? problem : "field '" + field + "' " + problem)),
        source_(source), field_(field) {}
  const std::string& Source() const { return source_; }
  const std::string& Field() const { return field_; }

 private:
  std::string source_;
  std::string field_;
};

}  // namespace orv
