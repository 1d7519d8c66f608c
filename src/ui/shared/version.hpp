#pragma once

namespace numeon {

// The version of this build: the newest entry of debian/changelog, written into a source
// file that CMake generates (numeon_add_version_object in this folder's CMakeLists.txt).
// The program links that object itself rather than through a library, so that a test can
// link the same windows with a version read from another changelog.
const char* programVersion();

}  // namespace numeon
