/*
 * Tests kXMLReader's tag scanner through ReadAll, which lists each element name with its
 * attributes until ReadElement returns an empty name. The cases cover the declaration,
 * self-closing and closing tags, and attributes without a value, read as "true". They also cover
 * quoting with double, single or no quotes, and texts that end inside a tag. The reader finds
 * tags, not a tree: text between tags is skipped and a '/' stays part of the name.
 */
#include "container/kxml.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
struct TElement {
    std::string Name;
    TAttributeList Attributes;
};

// Attributes() is taken right after each ReadElement. An empty name ends the list, which is also
// what the reader returns once the text is used up.
std::vector<TElement> ReadAll(const std::string &Text) {
    kXMLReader R;
    R.CreateFromData(Text);
    std::vector<TElement> Elements;
    for (std::string Name; !(Name = R.ReadElement()).empty();)
        Elements.push_back({Name, R.Attributes()});
    return Elements;
}

bool operator==(const TElement &A, const TElement &B) {
    return A.Name == B.Name && A.Attributes == B.Attributes;
}
void PrintTo(const TElement &E, std::ostream *Out) {
    *Out << "<" << E.Name;
    for (const auto &[N, V] : E.Attributes)
        *Out << " [" << N << "]=[" << V << "]";
    *Out << ">";
}
} // namespace

// Entities are decoded in one pass and only &quot; and &amp; change: "&amp;quot;" gives "&quot;",
// and "&lt;" stays as written. A tab does not end a name, so "<Y\tA=\"1\">" is one name with no
// attributes. A comma ends an unquoted value, and spaces around '=' are allowed.
TEST(kXMLReader, ElementsAndAttributes) {
    struct Case {
        std::string Text;
        std::vector<TElement> Expected;
    } Cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n",
         {{"?xml", {{"version", "1.0"}, {"encoding", "windows-1251"}}}}},
        {"\t<Form Left=\"10\" Top=\"20\" />\r\n</Keyfold>",
         {{"Form", {{"Left", "10"}, {"Top", "20"}}}, {"/Keyfold", {}}}},
        {"<X flag other=\"1\">", {{"X", {{"flag", "true"}, {"other", "1"}}}}},
        {"<X a>", {{"X", {{"a", "true"}}}}},
        {"<X A=\"\">", {{"X", {{"A", ""}}}}},
        {"<X v=\"&amp;quot;\" w=\"&quot;&amp;&lt;\">",
         {{"X", {{"v", "&quot;"}, {"w", "\"&&lt;"}}}}},
        {"<X v=\"a\r\n<b='c'\tx=y\">", {{"X", {{"v", "a\r\n<b='c'\tx=y"}}}}},
        {"<X v='a b' w=abc z=1,q = \"2\">",
         {{"X", {{"v", "a b"}, {"w", "abc"}, {"z", "1"}, {"q", "2"}}}}},
        {"<X/><Y\tA=\"1\">", {{"X/", {}}, {"Y\tA=\"1\"", {}}}},
        // Only ASCII letters, digits and '_' make names; a stray byte before '=' is skipped.
        {"<\xC0\xC1 \xC2=\"1\" _b=2>", {{"\xC0\xC1", {{"1", "true"}, {"_b", "2"}}}}},
        // A '>' inside a double-quoted value stays in the value.
        {"<X v=\"a>b\" w=\"c\">\r\n<Y>", {{"X", {{"v", "a>b"}, {"w", "c"}}}, {"Y", {}}}},
        // A double quote inside a value breaks the quoting as it always did.
        {"<X a=\"x\"y\">\r\n<Y b=\"1\">",
         {{"X", {{"a", "x"}, {"y", "true"}}}, {"Y", {{"b", "1"}}}}},
        // A value whose quote never closes ends at the tag's first '>'.
        {"<X v=\"a>\r\n<Y>", {{"X", {{"v", "a"}}}, {"Y", {}}}},
        {"text <A> more text </A>", {{"A", {}}, {"/A", {}}}},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(ReadAll(C.Text), C.Expected) << C.Text;
}

// Lookup matches the exact name and returns the first match. An absent name gives an empty string,
// the same as an empty value, while Attributes() keeps all three entries.
TEST(kXMLReader, GetAttributeIsCaseSensitiveAndTakesTheFirst) {
    kXMLReader R;
    R.CreateFromData("<X a=\"1\" A=\"2\" a=\"3\">");
    ASSERT_EQ(R.ReadElement(), "X");
    EXPECT_EQ(R.ElementName(), "X");
    EXPECT_EQ(R.GetAttribute("a"), "1");
    EXPECT_EQ(R.GetAttribute("A"), "2");
    EXPECT_EQ(R.GetAttribute("aa"), "");
    EXPECT_EQ(R.Attributes().size(), 3u);
}

// Once the text is used up, repeated reads keep returning an empty name without moving Position,
// and ElementName and Attributes come back empty. The expected positions are 1 for an empty text,
// 12 for a 12-byte text without '<', and the text's length when it ends inside a tag.
TEST(kXMLReader, EndOfText) {
    struct Case {
        std::string Text;
        std::vector<std::string> Names;
        int FinalPosition;
    } Cases[] = {
        {"", {}, 1},
        {"no tags here", {}, 12},
        {"<A>", {"A"}, 4},              // ends right after '>': one past the end, no read beyond
        {"<A>\r\n<B x=\"1", {"A"}, 12}, // ends inside a tag: that tag is never returned
        {"<A>\r\n<B x=1", {"A"}, 11},
        {"<A><", {"A"}, 4},
    };
    for (const auto &C : Cases) {
        kXMLReader R;
        R.CreateFromData(C.Text);
        EXPECT_EQ(R.Size(), static_cast<int>(C.Text.size()));
        for (const auto &Name : C.Names)
            EXPECT_EQ(R.ReadElement(), Name) << C.Text;
        for (int Again = 0; Again < 3; ++Again) {
            EXPECT_EQ(R.ReadElement(), "") << C.Text;
            EXPECT_EQ(R.Position(), C.FinalPosition) << C.Text;
        }
        EXPECT_EQ(R.ElementName(), "");
        EXPECT_TRUE(R.Attributes().empty());
    }
}

// The writer stores values without escaping, so the written "&amp;" is decoded by the reader to
// "&". '<', '>', quotes and CRLF survive inside the double-quoted value.
TEST(kXMLReader, WriterTextReadsBackIntact) {
    kXMLWriter W;
    W.Create("windows-1251");
    W.OpenElement("Keyfold", false);
    W.AddAttribute("Name", "a > b < c\r\n'q' &amp; =");
    W.AddAttribute("Expanded", "-1");
    W.OpenElement("PasswordGroup", false);
    W.CloseElement("PasswordGroup");
    W.CloseElement("Keyfold");
    kXMLReader R;
    R.CreateFromData(W.Text);
    EXPECT_EQ(R.ReadElement(), "?xml");
    EXPECT_EQ(R.ReadElement(), "Keyfold");
    EXPECT_EQ(R.ReadElement(), "PasswordGroup");
    EXPECT_EQ(R.GetAttribute("Name"), "a > b < c\r\n'q' & =");
    EXPECT_EQ(R.GetAttribute("Expanded"), "-1");
    EXPECT_EQ(R.ReadElement(), "/PasswordGroup");
    EXPECT_EQ(R.ReadElement(), "/Keyfold");
    EXPECT_EQ(R.ReadElement(), "");
}
