// Put into each of our libraries. The linker gathers allocated note sections into a segment of notes, which a
// launcher finds through the program headers even in a stripped file.

#include "libraries.h"

namespace {

// Notes lie one after another in words, where the compiler would align an object of this size further.
[[gnu::used, gnu::section(".note.NVKeymappingHelper")]] alignas(4) const nv::IdentityNote identity = nv::identityNote();

}  // namespace
