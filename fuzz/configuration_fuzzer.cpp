// The input is local.nvc: read at the start, played, written and read again.

#include "config/preferences.h"
#include "host/deployment.h"
#include "support/checked_engine.h"
#include "support/harness.h"

namespace nv::fuzz {
namespace {

/// For a special game the reader changes what it reads.
void setSpecialGame(bool special) {
    Deployment settings = deployment();
    settings.games.fairPlay = settings.games.edgeReset = {special ? "com.example" : ""};
    overrideDeployment(settings);
}

/// Stores what was read, starts again, and returns the file.
std::string rewrite() {
    NVCFGIOCenter& store = preferences().store();
    require(store.writeNVC(ConfigFile::Local, *store.cacheLocalCFG()), "whatever was read can be written");
    restartLibrary();
    return platform::readFile(NVCFGIOCenter::pathOf(ConfigFile::Local)).value();
}

}  // namespace

void runInput(std::string_view input) {
    startAfresh();
    setSpecialGame(input.size() % 2 != 0);
    putFile("Documents/cfg/local.nvc", input);
    restartLibrary();
    play(*preferences().store().cacheLocalCFG());

    setSpecialGame(false);
    const std::string written = rewrite();
    require(rewrite() == written, "a file of our own is written again as it was");
}

}  // namespace nv::fuzz
