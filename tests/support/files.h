// Reading and removing files in tests.
#pragma once
#include <string>

// The whole file as bytes; empty when it cannot be read.
std::string slurp(const std::string& path);
// Removes a file or a directory with everything in it; a failure fails the test.
void removeTree(const std::string& path);
