// The demo's main form file (demo/Unit1.form) as the tests read it: the build names the file
// in KADRANT_DEMO_FORM, so the tests check the very form the program is built with.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#ifndef KADRANT_DEMO_FORM
#error "KADRANT_DEMO_FORM names the demo's form file; link the kadrant_test_headers target"
#endif

namespace KadrantTest {

inline const char* DemoFormPath() {
    return KADRANT_DEMO_FORM;
}

// The file's text; empty when it cannot be read.
inline std::string DemoFormText() {
    std::ifstream In(KADRANT_DEMO_FORM, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

}  // namespace KadrantTest
