#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/geometry.h"
#include "support/process.h"
#include "support/temporary_home.h"

namespace nv::test {

/// A headless Wayland desktop of the test's own: sway, which tiles every window, and a pointer to work it with.
class WaylandDesktop {
public:
    WaylandDesktop();

    /// Starts a program on this desktop, on Qt's Wayland platform, with a home folder that goes when the desktop does.
    std::unique_ptr<Process> start(const std::vector<std::string>& command, Process::Setup setup = {}) const;

    /// The screen's size, into which sway tiles the windows anew.
    void setScreenSize(platform::Size size) const;
    /// Where the window of the program with this application identifier shows its contents, below sway's title bar.
    /// Empty while there is none.
    platform::Rect frameOf(std::string_view application) const;
    /// Then leaves the pointer on sway's title bar, where no program sees it hover.
    void click(platform::Point point) const;

    /// What the screen shows, as 0xRRGGBB, row by row; empty if it cannot be read.
    std::vector<std::uint32_t> pixels(platform::Rect area) const;
    std::uint32_t pixel(platform::Point point) const;

private:
    /// Returns what it prints; fails the test if sway refuses.
    std::string ask(const std::vector<std::string>& command) const;
    void swaymsg(const std::string& command) const;

    TemporaryFolder home_;
    /// Sway's home, which must belong to its own user.
    TemporaryFolder runtime_;
    std::unique_ptr<Process> compositor_;
    std::string socket_;
    std::string commandSocket_;
    std::unique_ptr<Process> pointer_;
};

/// Debian's pentobi on a Wayland desktop.
class WaylandPentobi {
public:
    static constexpr const char* kApplication = "io.sourceforge.pentobi";

    /// Returns when the game has been drawn.
    explicit WaylandPentobi(const WaylandDesktop& desktop, Process::Setup setup = {});

    Process& process() { return *process_; }
    platform::Rect frame() const { return desktop_.frameOf(kApplication); }
    bool isMenuOpen() const;

private:
    const WaylandDesktop& desktop_;
    std::unique_ptr<Process> process_;
};

}  // namespace nv::test
