#pragma once

#include <cstdint>
#include <string_view>

namespace nv::platform {

inline constexpr int kMaxPropertyListDepth = 32;

/// Shared references let a small file describe a huge tree, so whoever follows them pays for every value.
class ExpansionBudget {
public:
    /// Pays for one value with a content of this length. False from the first that is too much.
    bool spend(std::uint64_t length = 0) {
        constexpr std::uint64_t kBytesPerValue = 64;
        left_ = left_ > length && left_ - length > kBytesPerValue ? left_ - length - kBytesPerValue : 0;
        return left_ > 0;
    }

private:
    std::uint64_t left_ = 4 << 20;
};

/// Whether libplist may be given these bytes. It recurses as deep as a file nests and copies a shared value for each
/// reference, without a limit to either, and it aborts on a text that holds a NUL.
bool isSafePropertyList(std::string_view bytes);

}  // namespace nv::platform
