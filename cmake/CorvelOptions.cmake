# One interface target carries the language level, warnings and sanitizers for every Corvel target.
add_library(corvel_options INTERFACE)
target_compile_features(corvel_options INTERFACE cxx_std_20)
target_compile_options(corvel_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports false overlaps in optimised std::string concatenation (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(corvel_options INTERFACE -Wno-restrict)
endif()
if(CORVEL_WERROR)
  target_compile_options(corvel_options INTERFACE -Werror)
endif()
if(CORVEL_SANITIZE)
  target_compile_options(corvel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(corvel_options INTERFACE -fsanitize=address,undefined)
endif()

# Settings that only the Qt targets carry.
add_library(corvel_qt_options INTERFACE)
target_link_libraries(corvel_qt_options INTERFACE corvel_options)
target_compile_definitions(corvel_qt_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

find_package(PkgConfig REQUIRED)
find_package(SQLiteCpp REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(HEIF REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavutil)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(SECCOMP REQUIRED IMPORTED_TARGET libseccomp)
