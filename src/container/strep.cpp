/*
 * Copies each stretch before a match and then the replacement, resuming the search just past the
 * match.
 */
#include "container/strep.h"

std::string StrReplace(std::string_view S, std::string_view Pattern, std::string_view Replacement) {
    // An empty pattern would match at every position.
    if (Pattern.empty())
        return std::string(S);
    std::string Result;
    Result.reserve(S.size());
    std::size_t From = 0;
    for (std::size_t At; (At = S.find(Pattern, From)) != std::string_view::npos;
         From = At + Pattern.size()) {
        Result.append(S.substr(From, At - From));
        Result.append(Replacement);
    }
    Result.append(S.substr(From));
    return Result;
}
