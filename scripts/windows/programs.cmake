# Included by the top-level CMakeLists.txt for the Windows cross-build
# (scripts/windows/build): only the folders that Unpacker.exe and
# QuorvaneToExe.exe are built from, with the Windows sibling files each folder
# chooses for WIN32. SDL2, libjpeg-turbo, zlib, pixman, libmpg123 and
# libsndfile come as static libraries from QV_WINDOWS_PREFIX.
if(NOT WIN32)
  message(FATAL_ERROR "QV_WINDOWS_BUILD needs the mingw-w64 toolchain (scripts/windows/toolchain.cmake)")
endif()
# No DLL of the C++ or GCC runtime, nor of winpthread, rides along.
add_link_options(-static -static-libgcc -static-libstdc++)
# Wide Windows functions; nothing older than Windows 10 is asked for.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
foreach(folder
    platform/windows platform/host platform/gdi platform/imaging platform/audio
    common transitions playback player stub)
  add_subdirectory(${folder})
endforeach()
