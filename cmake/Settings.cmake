# Compiler, linker and output settings that every target shares.

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "The kind of build" FORCE)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(NV_BUNDLE_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/NVKeymappingHelper.bundle)

# Tables name only the fields that differ from the defaults, hence the one warning that is off.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# GCC 12 sees overlapping copies in optimized std::string code where there are none.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# The engine's touch stream must not depend on whether the processor can fuse a multiply and an add.
add_compile_options(-ffp-contract=off -fno-semantic-interposition -fvisibility-inlines-hidden)
add_compile_definitions(QT_NO_KEYWORDS)

if(NV_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers})
endif()

# Where the system's loader looks last, as Debian's and others' loaders do for this machine.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(NV_SYSTEM_LIBRARY_FOLDERS /lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /lib /usr/lib)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(NV_SYSTEM_LIBRARY_FOLDERS /lib64 /usr/lib64)
else()
    set(NV_SYSTEM_LIBRARY_FOLDERS /lib /usr/lib)
endif()
list(JOIN NV_SYSTEM_LIBRARY_FOLDERS ":" NV_SYSTEM_LIBRARY_FOLDERS)

# nv_glob(VARIABLE FOLDER...): the sources in and below the folders.
function(nv_glob variable)
    list(TRANSFORM ARGN APPEND "/*.cpp")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# nv_install(TARGET FOLDER): a file of the product, which finds its libraries from its own place in the build tree too.
# CMake would otherwise pad the search path there with empty entries, and those mean the game's working folder.
function(nv_install target folder)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib" BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${target} DESTINATION ${folder})
endfunction()

# nv_export(TARGET SCRIPT): the library lives in a game's process, so it exports only what the version script lists.
function(nv_export target script)
    target_link_options(${target} PRIVATE "LINKER:--version-script=${CMAKE_CURRENT_SOURCE_DIR}/${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${script})
    if(NOT NV_SANITIZE)
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
endfunction()
