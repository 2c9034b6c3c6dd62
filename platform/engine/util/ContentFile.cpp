/*
 * Loads a whole file into a string after checking its type and size, and reports failure through a
 * short reason. The contents of out are discarded at the start, so a failed read leaves it empty.
 */
#include "engine/util/ContentFile.h"

#include <filesystem>
#include <fstream>

namespace zv {

bool ReadContentFile(const std::string& path, std::string& out, std::string& error, std::uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    out.clear();
    if (!fs::is_regular_file(path, ec)) {
        error = fs::exists(path, ec) ? "not a regular file" : "cannot be read";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > maxBytes) {
        error = "is " + std::to_string(size) + " bytes, above the limit of " + std::to_string(maxBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    // Read one byte past the size found, so a file that grows while it is read is refused.
    out.resize(static_cast<size_t>(size) + 1);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    const auto got = static_cast<size_t>(in.gcount());
    // Asking for one byte extra normally hits the end of the file and sets the fail bit, so only
    // bad() signals a real error here.
    if (in.bad()) {
        error = "cannot be read";
        out.clear();
        return false;
    }
    out.resize(got);
    // For a 10-byte file, 11 are requested: getting 10 passes, getting 11 means it grew.
    if (got > size) {
        error = "changed while it was read";
        out.clear();
        return false;
    }
    return true;
}

}  // namespace zv
