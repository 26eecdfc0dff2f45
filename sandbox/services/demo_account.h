#pragma once

/// The one account that the local services know. It opens nothing but them.
namespace nv::sandbox {

inline constexpr const char* kDemoUserId = "1024";
inline constexpr const char* kDemoEmail = "player@example.com";
inline constexpr const char* kDemoPassword = "demo&+%1234";

}  // namespace nv::sandbox
