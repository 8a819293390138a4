/*
 * Pins kXMLWriter's exact output: CRLF line ends, tab indentation by depth, and attributes
 * gathered until the next OpenElement. Depth changes only through open and close calls, with no
 * check that names match.
 */
#include "container/kxml.h"
#include <gtest/gtest.h>

TEST(kXMLWriter, FourLineExample) {
    kXMLWriter W;
    W.Create("windows-1251");
    W.OpenElement("Keyfold", false);
    W.AddAttribute("Left", "10");
    W.AddAttribute("Top", "20");
    W.OpenElement("Form", true);
    W.CloseElement("Keyfold");
    EXPECT_EQ(W.Text, "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n"
                      "<Keyfold>\r\n"
                      "\t<Form Left=\"10\" Top=\"20\" />\r\n"
                      "</Keyfold>\r\n");
    EXPECT_EQ(W.Text.find("\r\n"), 46u);
    EXPECT_EQ(W.Depth, 0);
    EXPECT_TRUE(W.PendingAttributes.empty());
}

TEST(kXMLWriter, IndentationFollowsTheCallsOnly) {
    kXMLWriter W;
    W.Text.clear();
    // Closing A first takes Depth to -1. Each open indents by the depth before it and then adds
    // one, so B and C get no tab and D and E one. Both n attributes, duplicate and raw quote
    // included, go to E, the next element opened after them.
    W.CloseElement("A"); // depth -1 indents like 0
    EXPECT_EQ(W.Depth, -1);
    EXPECT_EQ(W.Indent(), "");
    W.OpenElement("B", false);
    W.OpenElement("C", false);
    W.OpenElement("D", true);
    W.AddAttribute("n", "v\r\n\"");
    W.AddAttribute("n", "w");
    W.OpenElement("E", false);
    EXPECT_EQ(W.Text, "</A>\r\n<B>\r\n<C>\r\n\t<D />\r\n\t<E n=\"v\r\n\"\" n=\"w\">\r\n");
    EXPECT_EQ(W.Indent(), "\t\t");
}
