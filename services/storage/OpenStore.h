#pragma once
// Opens a database from its address: "sqlite:PATH" or "postgresql://..." (also "postgres://").
#include <memory>
#include <string>

#include "storage/SqlStore.h"

namespace orv::server {

std::unique_ptr<Database> openDatabase(const std::string& url);
// The address with any password replaced, for logs.
std::string redactedUrl(const std::string& url);

}  // namespace orv::server
