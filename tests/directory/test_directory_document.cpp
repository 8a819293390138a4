/*
 * Checks the layer that turns a TDirectoryModel plus window geometry into XML text and back.
 * WriteText drives WriteDirectory through a kXMLWriter, and ReadText feeds text to ReadDirectory
 * through a kXMLReader. The tests compare the exact text written, Picture strings of the tree read
 * back, and the exceptions thrown. Cases cover the layout, defaults, the legacy dialect, accepted
 * Expanded and integer spellings, damaged and stray input, a cap on tree size, progress calls and
 * very deep nesting.
 */
#include "directory/directory_document.h"
#include "directory/directory_file.h"
#include "directory/document_encoding.h"
#include "directory_helpers.h"
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

std::string WriteText(const TDirectoryModel &M, const TWindowGeometry &G = {},
                      IProgress *Progress = nullptr) {
    kXMLWriter Writer;
    // Only the declaration names windows-1251; the returned text is compared as UTF-8, and the
    // DocumentBytes checks below show that the file bytes are this text converted afterwards.
    Writer.Create("windows-1251");
    WriteDirectory(Writer, M, G, Progress);
    return Writer.Text;
}

// Reads a UTF-8 document text into M.
std::optional<TWindowGeometry> ReadText(const std::string &Text, TDirectoryModel &M,
                                        IProgress *Progress = nullptr) {
    kXMLReader Reader;
    Reader.CreateFromData(Text);
    return ReadDirectory(Reader, M, Progress);
}

// Head, Form, Document and Group build small texts in the writer's own layout, with CRLF line ends
// and tab indents, so a case differs from valid input only where it means to.
const std::string Head = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<Keyfold>\r\n";
const std::string Form =
    "\t<Form Left=\"1\" Top=\"2\" Width=\"400\" Height=\"500\" TreeHeight=\"200\" />\r\n";

std::string Document(const std::string &Body, bool WithForm = true) {
    return Head + (WithForm ? Form : "") + Body + "</Keyfold>\r\n";
}

// Expanded is pasted raw into the attribute, so a test can feed any spelling, including invalid
// ones.
std::string Group(const std::string &Expanded, const std::string &Body = {}) {
    return "\t<PasswordGroup Name=\"g\" Expanded=\"" + Expanded + "\">\r\n" + Body +
           "\t</PasswordGroup>\r\n";
}

// Records every IProgress call so the tests can check Begin's maximum, the Step count when
// writing, the positions reported when reading, and that End comes exactly once.
struct TRecordingProgress : IProgress {
    int Maximum = -1, Steps = 0, Ends = 0;
    std::vector<int> Positions;
    void Begin(int M) override { Maximum = M; }
    void Step() override { ++Steps; }
    void SetPosition(int P) override { Positions.push_back(P); }
    void End() override { ++Ends; }
};

} // namespace

TEST(DirectoryDocument, ExampleDocumentByteForByte) {
    TDirectoryModel M;
    const QModelIndex Mail = M.AddGroup({}, "Mail");
    auto Box = std::make_unique<TPasswordRecord>();
    Box->Title = "Example mailbox";
    Box->Login = "example";
    M.AddRecord(Mail, std::move(Box));
    M.SetExpanded(Mail, true);
    M.AddGroup(M.AddGroup({}, "Work"), "Servers");
    TRecordingProgress Progress;

    // The braced geometry fills Left, Top, Width, Height and TreeHeight in that order, as the
    // expected Form line shows.
    const std::string Text = WriteText(M, {120, 80, 350, 438, 150}, &Progress);
    EXPECT_EQ(Text, "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n"
                    "<Keyfold>\r\n"
                    "\t<Form Left=\"120\" Top=\"80\" Width=\"350\" Height=\"438\" "
                    "TreeHeight=\"150\" />\r\n"
                    "\t<PasswordGroup Name=\"Mail\" Expanded=\"-1\">\r\n"
                    "\t\t<PasswordRecord Title=\"Example mailbox\" Link=\"http://\" "
                    "Login=\"example\" Password=\"\" Comment=\"\" />\r\n"
                    "\t</PasswordGroup>\r\n"
                    "\t<PasswordGroup Name=\"Work\" Expanded=\"0\">\r\n"
                    "\t\t<PasswordGroup Name=\"Servers\" Expanded=\"0\">\r\n"
                    "\t\t</PasswordGroup>\r\n"
                    "\t</PasswordGroup>\r\n"
                    "</Keyfold>\r\n");
    // Four nodes are written (Mail, its record, Work, Servers), so both the maximum and the step
    // count are 4.
    EXPECT_EQ(Progress.Maximum, 4);
    EXPECT_EQ(Progress.Steps, 4);
    EXPECT_EQ(Progress.Ends, 1);

    TDirectoryModel Back;
    const auto Geometry = ReadText(Text, Back);
    ASSERT_TRUE(Geometry);
    EXPECT_EQ(Geometry->Left, 120);
    EXPECT_EQ(Geometry->TreeHeight, 150);
    EXPECT_EQ(Picture(Back), "Mail+{Example mailbox} Work{Servers{}}");
    // Writing what was read, with the same geometry, must give the same bytes, so a read loses
    // nothing the writer emits.
    EXPECT_EQ(WriteText(Back, *Geometry), Text);
}

TEST(DirectoryDocument, EmptyDirectoryAndDefaults) {
    TDirectoryModel M;
    const std::string Text = WriteText(M);
    // A default geometry writes Left and Top as 0, but Width, Height and TreeHeight as 350, 438
    // and 150.
    EXPECT_EQ(Text, Head + "\t<Form Left=\"0\" Top=\"0\" Width=\"350\" Height=\"438\" "
                           "TreeHeight=\"150\" />\r\n</Keyfold>\r\n");
    TDirectoryModel Back;
    EXPECT_TRUE(ReadText(Text, Back));
    EXPECT_EQ(Back.rowCount(), 0);
}

TEST(DirectoryDocument, TrickyValuesSurviveWriteAndRead) {
    std::string Ascii;
    // Every printable ASCII character, which includes the double quote, ampersand and angle
    // brackets.
    for (char C = 0x20; C < 0x7F; ++C)
        Ascii += C;
    // Adds CRLF, a tab, Cyrillic, accented Latin, a character outside the BMP, CJK, and text that
    // looks like entity references, so escaping must neither lose characters nor decode twice.
    const QString Tricky = QString::fromStdString(Ascii) +
                           "\r\nВторая строка\tü é 😀 中文 &quot; &amp; &#252; &#1025; \"x\" a>b";
    TDirectoryModel M;
    QModelIndex Level;
    // Five nesting levels, records at each, an unsorted order of groups, an empty group.
    for (int Depth = 0; Depth < 5; ++Depth) {
        // A Cyrillic group first and "Б" last leave the top level out of alphabetical order; the
        // round trip must keep that order.
        if (Depth == 0)
            M.AddGroup({}, "Я последний по алфавиту");
        Level = M.AddGroup(Level, Tricky + QString::number(Depth));
        // Depths 0, 2 and 4 are expanded, and 1 and 3 are collapsed.
        M.SetExpanded(Level, Depth % 2 == 0);
        auto R = std::make_unique<TPasswordRecord>();
        R->Title = R->Link = R->Login = R->Password = R->Comment = Tricky;
        // One more double quote at the end, so a value that ends in the attribute delimiter is
        // covered.
        R->Password += "\"";
        M.AddRecord(Level, std::move(R));
        M.AddGroup(Level, "");
    }
    M.AddGroup({}, "Б");
    const std::string Text = WriteText(M);

    TDirectoryModel Back;
    ReadText(Text, Back);
    EXPECT_EQ(Picture(Back), Picture(M));
    EXPECT_EQ(WriteText(Back), Text);
    // Top-level row 1 is the first chain group, because row 0 holds the group added before the
    // loop.
    QModelIndex Deepest = Back.index(1, 0); // rows: record, empty group, next level
    for (int Depth = 1; Depth < 5; ++Depth)
        Deepest = Back.index(2, 0, Deepest);
    EXPECT_EQ(Deepest.data().toString(), Tricky + "4");
    // Depth 4 is even, so the deepest group was saved as expanded.
    EXPECT_TRUE(Back.IsExpanded(Deepest));
    Deepest = Back.index(0, 0, Deepest);
    ASSERT_TRUE(Back.IsRecord(Deepest));
    const TPasswordRecord &R = *Back.Record(Deepest);
    EXPECT_EQ(R.Password, Tricky + "\"");
    EXPECT_EQ(R.Comment, Tricky);
    EXPECT_EQ(R.Link, Tricky);

    // A broken character at the end of one value never reaches into the next.
    TDirectoryModel Broken;
    auto Lone = std::make_unique<TPasswordRecord>();
    // A lone high surrogate at the end of the title is an incomplete character; whatever the
    // encoder does with it, the next attribute, Link, must still read back as "ok".
    Lone->Title = QString("a") + QChar(0xD83D);
    Lone->Link = "ok";
    Broken.AddRecord(Broken.AddGroup({}, "g"), std::move(Lone));
    TDirectoryModel BrokenBack;
    ReadText(WriteText(Broken), BrokenBack);

    // The file's form built directly is the UTF-8 text converted at the boundary.
    EXPECT_EQ(DocumentBytes(M, {}), ToWindows1251(Text));
    EXPECT_EQ(DocumentBytes(Broken, {}), ToWindows1251(WriteText(Broken)));
    // Group at top-level row 0, its record at row 0.
    EXPECT_EQ(BrokenBack.Record(BrokenBack.index(0, 0, BrokenBack.index(0, 0)))->Link, "ok");
}

TEST(DirectoryDocument, LegacyDocumentReadsAsTheDialectSays) {
    // A text written by the original program: apostrophes for double quotes, raw "&", no
    // escapes, a record as a start tag, attributes in any order, names matched exactly.
    const std::string Legacy = Cp1251(
        "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<Keyfold>\r\n"
        "\t<Form Left=\"-8\" Top=\"+3\" Width=\"350\" Height=\"438\" TreeHeight=\"150\" />\r\n"
        "\t<PasswordGroup Expanded=\"True\" Name=\"Почта & 'друзья'\" extra=\"1\">\r\n"
        "\t\t<PasswordRecord Title=\"a &amp; b\" Link=\"&quot;q&quot;\" Login=\"&amp;quot;\" "
        "Password=\"it's\" comment=\"ignored\">\r\n"
        "\t\t<PasswordGroup Name=\"in\" Expanded=\"1\">\r\n"
        "\t\t</PasswordGroup>\r\n"
        "\t</PasswordGroup>\r\n"
        "\t<PasswordGroup Name=\"x\" Expanded=\"false\">\r\n"
        "\t</PasswordGroup>\r\n"
        "</Keyfold>\r\n");
    TDirectoryModel M;
    kXMLReader Reader;
    // The legacy literal goes through FromWindows1251 before reading, as bytes stored in a file
    // would.
    Reader.CreateFromData(FromWindows1251(Legacy));
    const auto Geometry = ReadDirectory(Reader, M);
    ASSERT_TRUE(Geometry);
    // Signed integers are accepted: "-8" reads as -8 and "+3" as 3.
    EXPECT_EQ(Geometry->Left, -8);
    EXPECT_EQ(Geometry->Top, 3);
    // "True" and "1" both expand. The raw "&" and the apostrophes stay as written, and the unknown
    // extra attribute is skipped. The record written as a start tag does not take in the group
    // after it, so "in" becomes the record's sibling.
    EXPECT_EQ(Picture(M), "Почта & 'друзья'+{a & b in+{}} x{}");
    const TPasswordRecord &R = *M.Record(Find(M, "Почта & 'друзья'/a & b"));
    EXPECT_EQ(R.Link, "\"q\"");
    // Entities are decoded once: &amp;quot; gives the literal text &quot;.
    EXPECT_EQ(R.Login, "&quot;");
    EXPECT_EQ(R.Password, "it's");
    // The attribute is spelled comment in lower case, and names match exactly, so Comment stays
    // empty.
    EXPECT_EQ(R.Comment, "");
}

TEST(DirectoryDocument, ExpandedAndGeometryValues) {
    struct Case {
        const char *Expanded;
        bool Result;
    } Accepted[] = {{"True", true},   {"tRUE", true}, {"1", true},   {"-1", true},  {"0", false},
                    {"False", false}, {"+0", false},  {"2.5", true}, {"0.0", false}};
    for (const Case &C : Accepted) {
        TDirectoryModel M;
        ReadText(Document(Group(C.Expanded)), M);
        EXPECT_EQ(M.IsExpanded(M.index(0, 0)), C.Result) << C.Expanded;
    }
    // An empty value, a word, a leading blank or trailing junk each throw EConvertError, with the
    // bad text quoted in the message.
    for (const char *Bad : {"", "yes", " 1", "1x"}) {
        TDirectoryModel M;
        try {
            ReadText(Document(Group(Bad)), M);
            ADD_FAILURE() << "accepted '" << Bad << "'";
        } catch (const EConvertError &E) {
            EXPECT_EQ(E.what(), "'" + std::string(Bad) + "' is not a valid boolean value");
        }
        // The document holds one group, and it stays in the model although its Expanded value
        // failed.
        EXPECT_EQ(M.rowCount(), 1) << "the group read before the error stays";
    }
    {
        TDirectoryModel M;
        EXPECT_THROW(
            try {
                // Expanded is missing, so it reads as an empty string and the boolean error is
                // thrown before the cut-off text could cause a document error.
                ReadText(Head + "\t<PasswordGroup Name=\"g\">\r\n", M);
            } catch (const EConvertError &E) {
                EXPECT_STREQ(E.what(), "'' is not a valid boolean value");
                throw;
            },
            EConvertError);
    }
    // Width's "400" is replaced by each bad value: empty, a word, trailing junk, a doubled sign, a
    // number above the int range, and hex notation.
    for (const char *Bad : {"", "abc", "5x", "--1", "99999999999", "0x10"}) {
        TDirectoryModel M;
        std::string Text = Document("");
        Text.replace(Text.find("\"400\""), 5, "\"" + std::string(Bad) + "\"");
        try {
            ReadText(Text, M);
            ADD_FAILURE() << "accepted '" << Bad << "'";
        } catch (const EConvertError &E) {
            EXPECT_EQ(E.what(), "'" + std::string(Bad) + "' is not a valid integer value");
        }
    }
    // No Form: the groups load and no geometry comes back.
    TDirectoryModel M;
    // With WithForm false there is no Form line; ReadText returns no geometry, yet the group still
    // loads.
    EXPECT_FALSE(ReadText(Document(Group("0"), false), M));
    EXPECT_EQ(Picture(M), "g{}");
}

TEST(DirectoryDocument, DamagedDocumentsAreRefusedKeepingWhatWasRead) {
    struct Case {
        const char *What;
        std::string Text;
        const char *Picture;
    } Cases[] = {
        {"no root", "<?xml version=\"1.0\" ?>\r\n<Other>\r\n", ""},
        {"ends after Form", Head + Form, ""},
        {"ends mid-group",
         Head + Form + "\t<PasswordGroup Name=\"a\" Expanded=\"0\">\r\n" +
             "\t\t<PasswordRecord Title=\"r\" />\r\n" +
             "\t\t<PasswordGroup Name=\"b\" Expanded=\"0\">\r\n",
         "a{r b{}}"},
        {"ends after a group", Head + Form + Group("0"), "g{}"},
        {"ends inside a tag", Head + Form + "\t<PasswordGroup Name=\"a\" Expanded=\"0\">\r\n<Pass",
         "a{}"},
    };
    // Each foreign or cut-off text throws EDocumentError, and the nodes read before the cut stay
    // in the model; a wrong root keeps nothing.
    for (const Case &C : Cases) {
        TDirectoryModel M;
        EXPECT_THROW(ReadText(C.Text, M), EDocumentError) << C.What;
        EXPECT_EQ(Picture(M), C.Picture) << C.What;
    }
}

// Records outside any group, and whatever follows the root's end, are kept in groups named
// for them; elements that carry nothing of the directory are passed over.
TEST(DirectoryDocument, NothingOutsideTheGroupsIsDroppedInSilence) {
    const std::string R = "\t<PasswordRecord Title=\"r\" />\r\n";
    const struct {
        const char *What;
        std::string Text;
        const char *Picture;
    } Cases[] = {
        {"records at the root",
         Head + Form + R + Group("0") + "\t<Other />\r\n" + R + "\t</PasswordGroup>\r\n" +
             "</Keyfold>\r\n",
         "Записи вне групп+{r r} g{}"},
        {"a second root",
         Document(Group("0")) + Head + Form + Group("-1", R) + R + "</Keyfold>\r\n",
         "g{} Найдено после конца каталога+{g+{r} r}"},
        {"groups and a record after the root", Document(Group("0")) + Group("0") + R,
         "g{} Найдено после конца каталога+{g{} r}"},
        {"only blanks and markup after the root", Document(Group("0")) + "\r\n<!-- x -->\r\n",
         "g{}"},
    };
    // Records found at the root gather in one expanded group placed first. Content after the
    // root's end gathers in one expanded group appended last. Blanks and comments alone add no
    // group.
    for (const auto &C : Cases) {
        TDirectoryModel M;
        ReadText(C.Text, M);
        EXPECT_EQ(Picture(M), C.Picture) << C.What;
    }
}

// A tree costs at most 4 times its text: bare tags (empty records in a few bytes each) are
// refused, the same records as the program writes them are read.
TEST(DirectoryDocument, ATreeCostsAtMostFourTimesItsText) {
    constexpr int Records = 50000;
    std::string Bare;
    // Each <a> is three bytes of text yet would become a node, so a tree built from these would
    // cost far more than its text and is refused.
    for (int I = 0; I < Records; ++I)
        Bare += "<a>";
    TDirectoryModel Refused;
    EXPECT_THROW(ReadText(Document(Group("0", Bare)), Refused), ETooLargeError);

    TDirectoryModel Written;
    const QModelIndex G = Written.AddGroup({}, "g");
    Written.AddGroup({}, "");
    for (int I = 0; I < Records; ++I) {
        Written.AddRecord(G, std::make_unique<TPasswordRecord>()); // a new record's texts
        Written.AddRecord(G,
                          std::make_unique<TPasswordRecord>(TPasswordRecord{"", "", "", "", ""}));
    }
    TDirectoryModel Back;
    ReadText(WriteText(Written), Back);
    EXPECT_EQ(Back.NodeCount(), 2 * Records + 2);
}

TEST(DirectoryDocument, ReadProgressFollowsTheReaderOncePerGroup) {
    const std::string Text =
        Document(Group("0", "\t\t<PasswordGroup Name=\"in\" Expanded=\"0\">\r\n"
                            "\t\t</PasswordGroup>\r\n") +
                 Group("0"));
    TDirectoryModel M;
    TRecordingProgress Progress;
    ReadText(Text, M, &Progress);
    // The maximum is the text length in bytes.
    EXPECT_EQ(Progress.Maximum, static_cast<int>(Text.size()));
    // A position is reported once per group read: outer, inner, then the second top-level group,
    // in increasing order.
    ASSERT_EQ(Progress.Positions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(Progress.Positions.begin(), Progress.Positions.end()));
    EXPECT_EQ(Progress.Ends, 1);
}

// Nested groups with one record at the bottom, as the writer lays them out (Indent) or
// without any indentation.
std::string NestedBody(int Depth, bool Indent) {
    const auto Tabs = [Indent](int Level) {
        // Level is the nesting depth, and the record sits one level below the deepest group.
        return Indent ? std::string(static_cast<std::size_t>(Level), '\t') : std::string();
    };
    std::string Body;
    for (int I = 1; I <= Depth; ++I)
        Body += Tabs(I) + "<PasswordGroup Name=\"g\" Expanded=\"0\">\r\n";
    Body += Tabs(Depth + 1) +
            "<PasswordRecord Title=\"bottom\" Link=\"\" Login=\"\" Password=\"\" Comment=\"\" "
            "/>\r\n";
    for (int I = Depth; I >= 1; --I)
        Body += Tabs(I) + "</PasswordGroup>\r\n";
    return Body;
}

TEST(DirectoryDocument, HundredThousandLevelsLoad) {
    constexpr int Depth = 100000;
    TDirectoryModel M;
    ReadText(Document(NestedBody(Depth, false)), M);
    // One group per level plus the single record at the bottom.
    EXPECT_EQ(M.NodeCount(), Depth + 1);
}

TEST(DirectoryDocument, DeepTreeWritesAndReadsOnASmallStack) {
    // 4 000 levels in 128 KiB of stack: a walk that recursed per level would overflow it.
    constexpr int Depth = 4000;
    const std::string Text = Document(NestedBody(Depth, true));
    TDirectoryModel M;
    std::string Written;
    // Reading and writing both run inside the small-stack thread, so neither may recurse once per
    // level.
    RunOnSmallStack(128 * 1024, [&] {
        ReadText(Text, M);
        Written = WriteText(M, {1, 2, 400, 500, 200});
    });
    EXPECT_EQ(M.NodeCount(), Depth + 1);
    // With indentation, NestedBody matches the writer's layout, and the geometry matches Form, so
    // the written text must equal the input exactly.
    EXPECT_TRUE(Written == Text);
}
