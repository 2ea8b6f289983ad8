#pragma once
// The last step of a file replaced whole: making it last. Each platform says how (see
// durable_store_desktop.cpp and durable_store_web.cpp); the promise is the same: once this
// returns true the new file survives a crash, a power cut or a closed page, and until then
// the old one does.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// `file` has just been renamed into place with `contents`.
bool make_replacement_durable(const std::filesystem::path& file, std::string_view contents, std::string& error);

}  // namespace engine
