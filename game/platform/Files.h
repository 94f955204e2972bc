#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orv {

// A file operation that failed: what() names the file and the reason.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// File storage in the game's per-application data folder, and read access to the data tables
// shipped with the game. Names are plain relative names inside those folders ("a.json",
// "sub/b.json"); anything absolute, with "..", a backslash or a NUL is refused with FileError.
class IFileStorage {
 public:
  virtual ~IFileStorage() = default;
  // Absolute path of the data folder, without a trailing separator.
  virtual std::string DataFolder() const = 0;
  // Whether the data folder holds this file.
  virtual bool Exists(std::string_view name) const = 0;
  // Whole content of a file in the data folder; nothing when it does not exist. FileError when
  // it exists but cannot be read.
  virtual std::optional<std::string> ReadText(std::string_view name) const = 0;
  // Replaces the file's content as one step (write beside it, then rename over it): a reader
  // or a crash sees the old content or the new, never a mix. FileError on failure, leaving the
  // old file as it was.
  virtual void WriteTextAtomic(std::string_view name, std::string_view content) = 0;
  // Deletes a file of the data folder; an absent file is ignored. FileError on failure.
  virtual void Remove(std::string_view name) = 0;
  // Whole content of a table shipped with the game (data/ in the source tree); nothing when absent.
  virtual std::optional<std::string> ReadShipped(std::string_view name) const = 0;
};

// Whether name is a plain relative name as IFileStorage accepts it.
bool IsSafeFileName(std::string_view name);
// Throws FileError naming the file when it is not a safe name.
void CheckSafeFileName(std::string_view name);

// Process-wide file storage installed by the host; Files() throws FileError when none is.
void SetFiles(IFileStorage* files);
IFileStorage& Files();

// Whole content of a table shipped with the game, through the installed storage: the one door
// by which the game, the tools and the tests read shipped data. FileError naming the table when
// it is not shipped (or no storage is installed).
std::string ReadShippedTable(std::string_view name);

}  // namespace orv
