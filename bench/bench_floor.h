#pragma once
// The floor of a save and of a load: the same work done in single library calls (one-pass
// level-9 deflate, CRC-32, AES-128-ECB), which the container and the directory are measured
// against.
#include <cstddef>
#include <string>

inline constexpr char BenchPassword[] = "bench master password";

// Text compressed, checked and encrypted under BenchPassword.
std::string FloorSave(const std::string &Text);
// A sealed file of BenchPassword back to its text of TextSize bytes.
std::string FloorLoad(const std::string &Sealed, std::size_t TextSize);
