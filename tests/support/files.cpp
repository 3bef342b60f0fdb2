/*
 * Reads whole files and removes trees for tests; a failed removal is reported through gtest
 * instead of thrown.
 */
#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void removeTree(const std::string& path) {
    std::error_code error;
    // The error_code overload reports failure rather than throwing.
    std::filesystem::remove_all(path, error);
    if (error) ADD_FAILURE() << "cannot remove " << path << ": " << error.message();
}
