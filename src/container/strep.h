#pragma once
#include <string>
#include <string_view>

// Every occurrence of Pattern in S replaced by Replacement, left to right, byte-exact and
// case-sensitive; the inserted text is not searched again. An empty Pattern changes nothing.
std::string StrReplace(std::string_view S, std::string_view Pattern, std::string_view Replacement);
