#pragma once
// Claims the run's data folder before anything reads it: one game per
// folder, and a folder given with --data-dir must be able to hold the store.
#include <memory>
#include <optional>
#include <ostream>

#include "app/command_line.h"
#include "platform/prefs/data_folder.h"

namespace vt::app {

// Takes the folder's lock into `lock` (held for the process's life). The
// exit code, with one line on `err`, when the run must not go on: another
// copy uses the folder, or an explicit --data-dir cannot hold the store. A
// default folder that cannot be written goes on: the store reads it and
// says so in the window.
std::optional<int> ClaimDataFolder(const Options& options, std::unique_ptr<DataFolderLock>& lock, std::ostream& err);

}  // namespace vt::app
