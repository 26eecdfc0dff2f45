#pragma once

// The file names of our libraries, as the build gives them. The launcher, the loader and the platform layer find one
// another by these names, and an installation keeps all of them in one folder.
namespace nv {

/// What a launcher preloads in place of our libraries. It loads the others only into a process that has Qt's GUI, so
/// that the programs on the way to the game and those that the game starts pay next to nothing for it.
inline constexpr const char* kLoaderLibrary = NV_LOADER_LIBRARY;
inline constexpr const char* kPlatformLibrary = NV_PLATFORM_LIBRARY;
inline constexpr const char* kProductLibrary = NV_PRODUCT_LIBRARY;

/// What the loader loads into the game from its own folder, each after the ones that it needs.
inline constexpr const char* kGameLibraries[] = {kPlatformLibrary, kProductLibrary};

}  // namespace nv
