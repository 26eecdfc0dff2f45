#include "support/wayland_desktop.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QRgb>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "support/desktop.h"

namespace nv::test {
namespace {

using platform::Point;
using platform::Rect;

constexpr std::size_t kBytesPerPixel = 3;
/// Sway will not run as root, and then runs as this user.
constexpr const char* kCompositorUser = "nobody";
constexpr const char* kCompositorGroup = "nogroup";
constexpr const char* kConfiguration = "sway.config";
/// The game stays on Wayland, and sway need look for no X server of its own.
constexpr const char* kConfigurationText =
    "output HEADLESS-1 resolution {}x{}\n"
    "xwayland disable\n";

/// The first entry of the folder whose name starts so and does not end so; empty if there is none.
std::string entryOf(const platform::Path& folder, std::string_view start, std::string_view notEnd) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename();
        if (name.starts_with(start) && !name.ends_with(notEnd)) {
            return entry.path();
        }
    }
    return {};
}

Rect rectOf(const nlohmann::json& rect) {
    return {rect.at("x").get<double>(), rect.at("y").get<double>(), rect.at("width").get<double>(),
            rect.at("height").get<double>()};
}

/// A window's contents lie at its place in its container. Sway lists the floating windows apart.
Rect frameIn(const nlohmann::json& node, std::string_view application) {
    if (node.value("app_id", nlohmann::json()).is_string() && node.at("app_id").get<std::string>() == application) {
        const Rect container = rectOf(node.at("rect"));
        const Rect contents = rectOf(node.at("window_rect"));
        return Rect::at(container.origin() + contents.origin(), contents.size());
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const auto& child : node.value(children, nlohmann::json::array())) {
            if (const Rect frame = frameIn(child, application); !frame.isEmpty()) {
                return frame;
            }
        }
    }
    return {};
}

}  // namespace

WaylandDesktop::WaylandDesktop() {
    runtime_.write(kConfiguration, fmt::format(kConfigurationText, kScreenWidth, kScreenHeight));
    std::vector<std::string> command{"sway", "-c", runtime_.path() / kConfiguration};
    // A player who is not root runs sway as themselves, in a folder that is theirs already. Root hands the folder,
    // which must be sway's own, only its own, as Wayland asks, to the other user.
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kCompositorUser);
        EXPECT_TRUE(user && chown(runtime_.path().c_str(), user->pw_uid, user->pw_gid) == 0)
            << "cannot hand " << runtime_.path() << " to " << kCompositorUser;
        command.insert(command.begin(), {"setpriv", std::string("--reuid=") + kCompositorUser,
                                         std::string("--regid=") + kCompositorGroup, "--clear-groups"});
    }
    Process::Setup setup;
    setup.environment = {{"WLR_BACKENDS", "headless"}, {"WLR_RENDERER", "pixman"}, {"WLR_LIBINPUT_NO_DEVICES", "1"}};
    compositor_ = std::make_unique<Process>(command, onDesktopOfItsOwn(std::move(setup), runtime_.path()));
    // Without sway every step of the test would wait in vain, so a sway that ends before it opens its sockets ends the
    // test at once.
    const bool listens = eventually([&] {
        socket_ = entryOf(runtime_.path(), "wayland-", ".lock");
        commandSocket_ = entryOf(runtime_.path(), "sway-ipc.", ".lock");
        return (!socket_.empty() && !commandSocket_.empty()) || compositor_->hasEnded();
    });
    if (!listens || compositor_->hasEnded()) {
        throw std::runtime_error("sway has not started: " + compositor_->log());
    }

    pointer_ = start({NV_WAYLAND_POINTER_PROGRAM});
    EXPECT_TRUE(eventually([&] { return pointer_->output() == "ready\n"; })) << pointer_->log() << compositor_->log();
}

std::unique_ptr<Process> WaylandDesktop::start(const std::vector<std::string>& command, Process::Setup setup) const {
    // The socket's full path lets a program of another user keep a runtime folder of its own.
    setup.environment.insert(
        {{"WAYLAND_DISPLAY", socket_}, {"SWAYSOCK", commandSocket_}, {"QT_QPA_PLATFORM", "wayland"}});
    return std::make_unique<Process>(command, onDesktopOfItsOwn(std::move(setup), home_.path()));
}

std::string WaylandDesktop::ask(const std::vector<std::string>& command) const {
    const auto process = start(command);
    EXPECT_EQ(process->wait(), 0) << command.front() << ": " << process->log();
    return process->output();
}

void WaylandDesktop::swaymsg(const std::string& command) const {
    ask({"swaymsg", command});
}

void WaylandDesktop::setScreenSize(platform::Size size) const {
    swaymsg("output HEADLESS-1 resolution " + whole(size.width) + 'x' + whole(size.height));
}

Rect WaylandDesktop::frameOf(std::string_view application) const {
    const auto tree = nlohmann::json::parse(ask({"swaymsg", "--raw", "-t", "get_tree"}), nullptr, false);
    return tree.is_discarded() ? Rect{} : frameIn(tree, application);
}

void WaylandDesktop::click(Point point) const {
    swaymsg("seat - cursor set " + whole(point.x) + ' ' + whole(point.y));
    swaymsg("seat - cursor press button1");
    swaymsg("seat - cursor release button1");
    swaymsg("seat - cursor set 0 0");
}

std::vector<std::uint32_t> WaylandDesktop::pixels(Rect area) const {
    // A binary pixmap: "P6", its width, its height and its largest value, then red, green and blue bytes.
    const std::string picture =
        ask({"grim", "-t", "ppm", "-g",
             whole(area.x) + ',' + whole(area.y) + ' ' + whole(area.width) + 'x' + whole(area.height), "-"});
    std::istringstream stream(picture);
    std::string magic;
    std::size_t width = 0;
    std::size_t height = 0;
    int largest = 0;
    stream >> magic >> width >> height >> largest;
    stream.get();
    const auto start = static_cast<std::size_t>(stream.tellg());
    if (!stream || magic != "P6" || picture.size() < start + width * height * kBytesPerPixel) {
        return {};
    }
    std::vector<std::uint32_t> pixels(width * height);
    for (std::size_t index = 0; index < pixels.size(); ++index) {
        const auto* rgb = reinterpret_cast<const unsigned char*>(picture.data() + start + index * kBytesPerPixel);
        pixels[index] = qRgb(rgb[0], rgb[1], rgb[2]) & kColorBits;
    }
    return pixels;
}

std::uint32_t WaylandDesktop::pixel(Point point) const {
    const auto pixels = this->pixels(Rect::at(point, {1, 1}));
    return pixels.empty() ? 0 : pixels.front();
}

WaylandPentobi::WaylandPentobi(const WaylandDesktop& desktop, Process::Setup setup) : desktop_(desktop) {
    process_ = desktop.start({Pentobi::kProgram}, std::move(setup));
    const auto isDrawn = [&] {
        const Rect window = frame();
        if (window.isEmpty()) {
            return false;
        }
        const auto button =
            desktop.pixels(Rect::around(window.origin() + Pentobi::menuButton(window.size()), {16, 16}));
        return !button.empty() && std::ranges::min(button) != std::ranges::max(button);
    };
    EXPECT_TRUE(eventually(isDrawn)) << process_->log();
}

bool WaylandPentobi::isMenuOpen() const {
    // Between the tool bar and the pieces lies a blank strip, where the menu's first entry has its arrow.
    const Rect window = frame();
    const auto strip = desktop_.pixels({window.right() - 40, window.y + 40, 36, 14});
    return !strip.empty() && std::ranges::min(strip) != std::ranges::max(strip);
}

}  // namespace nv::test
