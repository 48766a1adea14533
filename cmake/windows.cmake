# What the Windows build stands on instead of the Linux libraries: the Win32 API, header-only
# Boost (Regex, Beast, Asio) and GoogleTest built from Debian's sources. Statically linked, so
# that the programs need no DLL beside them.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
add_link_options(-static)
# GCC 12's -Wrestrict misreads short string assignments once inlined (GCC bug 105329); only the
# cross build's inlining meets it.
add_compile_options(-Wno-restrict)

# Boost through a folder that holds only a link to its headers, so that the cross compiler never
# sees the other Linux headers of /usr/include.
if(NOT EXISTS /usr/include/boost/regex.hpp OR NOT EXISTS /usr/include/boost/beast.hpp)
  message(FATAL_ERROR "The Windows build needs the Boost.Regex, Beast and Asio headers in "
                      "/usr/include/boost, which were not found: install libboost1.81-dev "
                      "(scripts/setup windows does).")
endif()
set(QORAVEL_BOOST_INCLUDE ${CMAKE_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${QORAVEL_BOOST_INCLUDE})
file(CREATE_LINK /usr/include/boost ${QORAVEL_BOOST_INCLUDE}/boost SYMBOLIC)
add_library(qoravel_boost INTERFACE)
target_include_directories(qoravel_boost SYSTEM INTERFACE ${QORAVEL_BOOST_INCLUDE})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Every test binary lands in tests/ and joins windows_tests; scripts/windows-tests runs them all
# under Wine.
add_custom_target(windows_tests)
