#pragma once
// Small files of the game's own beside the preference store (the desktop
// stand-ins' records): read with a size bound, written so that a crash or a
// kill leaves either the old or the new contents, never a mix.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The whole file, or nothing (with the reason in `why`) when it is missing,
// unreadable or longer than `maxBytes`.
std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::size_t maxBytes,
                                        std::string* why = nullptr);

// Writes `text` to a temporary file beside `file`, flushes it to the disk and
// renames it over `file`. False (with the reason in `why`) when any step
// fails; `file` then keeps its previous contents.
bool WriteDataFileAtomically(const std::filesystem::path& file, std::string_view text, std::string* why = nullptr);

}  // namespace vt
