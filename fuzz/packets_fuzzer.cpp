// A controller's packets, through the link protocol and the decoder into the engine.
//
// The first byte picks the controller's name. Each step then starts with a byte whose low five bits are the length of
// the packet that follows, and whose high three say how many ticks pass after it. The two shortest lengths stand for
// a lost link and for switching key capture.

#include "config/preferences.h"
#include "hub/link/link_protocol.h"
#include "hub/link/report_decoder.h"
#include "support/checked_engine.h"
#include "support/harness.h"

namespace nv::fuzz {
namespace {

constexpr const char* kNames[] = {"Norvik CRESTEL", "Norvik H2", "Norvik Tarsel2"};
constexpr int kTicks[] = {0, 1, 2, 3, 5, 9, 20, 70};
constexpr unsigned kLengthBits = 5;
enum Length : std::size_t { kLinkLost = 0, kSwitchCapture = 1 };

/// Every type of key, stick and macro, for each kind of controller.
const NVCFGEntityList& configurations() {
    static const NVCFGEntityList list =
        NVCFGIOCenter::readNVCByPath(NV_CORPUS "/configuration/every_record.json").value();
    return list;
}

class Link final : public HotKeyDelegate, private LinkProtocol::Listener {
public:
    explicit Link(const char* name)
        : peripheral_(std::make_shared<platform::Peripheral>(nullptr, platform::PeripheralInfo{.name = name})) {
        reconnect();
    }

    void reconnect() {
        engine_.dropInput();
        decoder_.reset();
        protocol_.emplace(peripheral_, static_cast<LinkProtocol::Listener&>(*this));
        load(ControllerKind::Gamepad);
    }

    void receive(std::string_view packet) {
        // A copy of its own, so that reading past its end is noticed.
        const platform::Bytes bytes(packet.begin(), packet.end());
        static_cast<platform::PeripheralDelegate&>(*protocol_).didUpdateValue(*peripheral_, {}, bytes);
    }

    void tick(int count) { engine_.tick(count); }

private:
    void load(ControllerKind kind) {
        preferences().setPeripheralType(kind);
        engine_.load(*preferences().library().getCurrentNVC());
    }

    void protocolDidReceiveReport(const InputReport& report) override {
        decoder_.decode(report);
        engine_.report(report.bytes);
    }

    void updatePeripheralType(ControllerKind kind) override {
        if (kind != preferences().peripheralType()) {
            load(kind);
        }
    }

    void protocolDidFindServices() override {}
    void protocolDidFailToWrite() override {}
    void protocolDidReceiveAddress(const std::string&) override {}
    void onSelecteButtonOn() override {}
    void onThumbLButtonOn() override {}

    std::shared_ptr<platform::Peripheral> peripheral_;
    std::optional<LinkProtocol> protocol_;
    ReportDecoder decoder_{*this};
    CheckedEngine engine_;
};

std::string_view take(std::string_view& input, std::size_t count) {
    const std::string_view head = input.substr(0, count);
    input.remove_prefix(head.size());
    return head;
}

std::size_t takeByte(std::string_view& input) {
    return input.empty() ? 0 : static_cast<std::uint8_t>(take(input, 1).front());
}

}  // namespace

void runInput(std::string_view input) {
    preferences().store().setCacheLocalCFG(configurations());
    preferences().keyEvents().setEnablePostKeyEvent(false);
    Link link(kNames[takeByte(input) % std::size(kNames)]);
    while (!input.empty()) {
        const std::size_t step = takeByte(input);
        const std::size_t length = step % (1U << kLengthBits);
        if (length == kLinkLost) {
            link.reconnect();
        } else if (length == kSwitchCapture) {
            KeyEvents& capture = preferences().keyEvents();
            capture.setEnablePostKeyEvent(!capture.enablePostKeyEvent());
        } else {
            link.receive(take(input, length));
        }
        link.tick(kTicks[step >> kLengthBits]);
    }
}

}  // namespace nv::fuzz
