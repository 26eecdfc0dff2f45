#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace nv::engine {

/// Key ids that no controller sends. The engine holds them down itself.
enum EngineKey : int { kLeftStickAiming = 114, kRightStickAiming = 115, kCursorClick = 117 };

/// A set of key ids from 0 to 127. Any other id is never a member.
class KeySet {
public:
    bool contains(int key) const { return isValid(key) && (words_[word(key)] & bit(key)) != 0; }

    void set(int key, bool member = true) {
        if (isValid(key)) {
            words_[word(key)] = member ? words_[word(key)] | bit(key) : words_[word(key)] & ~bit(key);
        }
    }

    /// Takes `from` out and puts `to` in, if `from` was a member.
    void replace(int from, int to) {
        if (contains(from)) {
            set(from, false);
            set(to);
        }
    }

    /// Visits the keys that are in just one of the two sets, in ascending order.
    template <typename Visitor>
    void forEachDifference(const KeySet& other, Visitor visit) const {
        for (std::size_t index = 0; index < words_.size(); ++index) {
            for (auto bits = words_[index] ^ other.words_[index]; bits != 0; bits &= bits - 1) {
                visit(static_cast<int>(index) * 64 + std::countr_zero(bits));
            }
        }
    }

private:
    static bool isValid(int key) { return key >= 0 && key < 128; }
    static std::size_t word(int key) { return static_cast<std::size_t>(key) / 64; }
    static std::uint64_t bit(int key) { return std::uint64_t{1} << (key % 64); }

    std::array<std::uint64_t, 2> words_{};
};

}  // namespace nv::engine
