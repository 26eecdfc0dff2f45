#pragma once

/// What a toast says when a configuration file lets the player down.
namespace nv {

inline constexpr char kFileMissing[] = "配置文件不存在";
inline constexpr char kFileDamaged[] = "配置文件内容错误";
inline constexpr char kNotSaved[] = "配置保存失败";

}  // namespace nv
