/*
 * Checks that StrReplace replaces every occurrence of a pattern in one pass over the input.
 */
#include "container/strep.h"
#include <gtest/gtest.h>

TEST(StrReplace, ReplacesEveryOccurrenceWithoutRescanning) {
    struct Case {
        const char *s, *pattern, *replacement, *expected;
    } cases[] = {
        {"a\"b\"\"", "\"", "'", "a'b''"},
        {"abc", "x", "y", "abc"},
        {"", "x", "y", ""},
        {"abc", "", "y", "abc"},
        {"&quot;", "&quot;", "\"", "\""},
        {"aaa", "a", "aa", "aaaaaa"},
    };
    // An empty pattern leaves the text unchanged, and "a" to "aa" on "aaa" gives six letters with
    // no endless loop, because inserted text is never searched again.
    for (const auto &c : cases)
        EXPECT_EQ(StrReplace(c.s, c.pattern, c.replacement), c.expected) << c.s;
}
