# Included by the top-level CMakeLists.txt inside the Debian 11 root: only the
# folders that Unpacker.exe and QuorvaneToExe.exe are built from. SDL2,
# libmpg123 and libsndfile come as static libraries from /opt/quorvane.
# No run-time search path: CMake would record /opt/quorvane/lib (SDL's link
# folder), where the player on another computer must not look for anything.
set(CMAKE_SKIP_BUILD_RPATH ON)
foreach(folder
    platform/host platform/gdi platform/imaging platform/audio
    common transitions playback player stub)
  add_subdirectory(${folder})
endforeach()

# The decoders' digest tool of tests/portable, for comparing with the native build.
add_executable(qv-sound-digest ${CMAKE_SOURCE_DIR}/tests/portable/sound_digest.cpp)
target_link_libraries(qv-sound-digest PRIVATE qv_audio)
target_link_options(qv-sound-digest PRIVATE -static-libstdc++ -static-libgcc)
