// A file's bytes, read whole: what the tests that write files compare against.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rf::test {

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace rf::test
